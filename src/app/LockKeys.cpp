#include "app/LockKeys.h"

#include <QGuiApplication>

#if defined(SCRIVLET_HAVE_X11)
#include <X11/XKBlib.h>

namespace {

Display* x11Display() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

bool indicator(Display* display, const char* name) {
    Bool on = False;
    const Atom atom = XInternAtom(display, name, False);
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return false;
    return on;
}

} // namespace
#endif

bool LockKeys::read(bool& caps, bool& num, bool& scroll) {
#if defined(SCRIVLET_HAVE_X11)
    if (Display* display = x11Display()) {
        caps = indicator(display, "Caps Lock");
        num = indicator(display, "Num Lock");
        scroll = indicator(display, "Scroll Lock");
        return true;
    }
#endif
    Q_UNUSED(caps);
    Q_UNUSED(num);
    Q_UNUSED(scroll);
    return false;
}
