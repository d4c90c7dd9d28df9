/*
 * Reads the lock keys through the X server's named keyboard indicators, using the display
 * connection Qt already has. When Qt does not run on xcb, the caller's three values stay
 * untouched.
 */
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

// An indicator the server does not know counts as off, and read() still returns true.
bool indicator(Display* display, Atom atom) {
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return false;
    return on;
}

} // namespace
#endif

bool LockKeys::read(bool& caps, bool& num, bool& scroll) {
#if defined(SCRIVLET_HAVE_X11)
    if (Display* display = x11Display()) {
        // One display for the program's life, so the names are looked up once.
        static const Atom capsAtom = XInternAtom(display, "Caps Lock", False);
        static const Atom numAtom = XInternAtom(display, "Num Lock", False);
        static const Atom scrollAtom = XInternAtom(display, "Scroll Lock", False);
        caps = indicator(display, capsAtom);
        num = indicator(display, numAtom);
        scroll = indicator(display, scrollAtom);
        return true;
    }
#endif
    // Reached when no display was found or X11 support is not compiled in; the macros keep the
    // latter build free of unused-parameter warnings.
    Q_UNUSED(caps);
    Q_UNUSED(num);
    Q_UNUSED(scroll);
    return false;
}
