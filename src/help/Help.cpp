#include "help/Help.h"

#include "help/About.h"
#include "help/HelpFiles.h"
#include "help/HelpPopup.h"
#include "help/HelpWindow.h"
#include "help/frmHelpCheck.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/SystemLauncher.h"

#include <QApplication>
#include <QFileInfo>
#include <QHelpEngine>
#include <QHelpEngineCore>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

namespace Help {

namespace {

const char ContextProperty[] = "helpContextId";

QString& folderSetting() {
    static QString folder;
    return folder;
}

QPointer<HelpWindow>& window() {
    static QPointer<HelpWindow> w;
    return w;
}

QPointer<QWidget>& popupWindow() {
    static QPointer<QWidget> p;
    return p;
}

bool hasManual(QHelpEngineCore& engine) {
    return engine.registeredDocumentations().contains(QStringLiteral("org.scrivlet.manual"));
}

// An updated program brings its own help; the user's copy follows it quietly. A missing copy is
// left to the notice, which tells the user.
void refreshIfOutdated(const QString& folder) {
    if (HelpFiles::present(folder) && HelpFiles::outdated(HelpFiles::shippedHelpDir(), folder))
        HelpFiles::reinstall(HelpFiles::shippedHelpDir(), folder);
}

// The help window, made on first use from the program folder's collection; nullptr when the
// collection is missing or cannot be read.
HelpWindow* ensureViewer() {
    if (window()) return window();
    const QString folder = programFolder();
    refreshIfOutdated(folder);
    if (!HelpFiles::present(folder)) return nullptr;
    auto* engine = new QHelpEngine(HelpFiles::collectionPath(folder));
    if (!engine->setupData() || !hasManual(*engine)) {
        delete engine;
        return nullptr;
    }
    window() = new HelpWindow(engine);
    static bool cleanupConnected = false;
    if (!cleanupConnected) {
        cleanupConnected = true;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { closeViewerWindows(); });
    }
    return window();
}

// Shows the help window in front, usable even while the owner is a modal dialog: a modal
// dialog lets its own child windows take input.
bool showInViewer(QWidget* owner, const QUrl& url) {
    HelpWindow* w = ensureViewer();
    if (!w || !w->showPage(url)) return false;
    QWidget* top = owner ? owner->window() : nullptr;
    if (top != w->parentWidget() && top && top->isModal()) {
        const QRect geometry = w->geometry();
        w->setParent(top, Qt::Window);
        w->setGeometry(geometry);
    }
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

int contextOfChain(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (const int context = helpContext(w)) return context;
    return 0;
}

class ContextHelpKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        int context = 0;
        QWidget* owner = nullptr;
        if (QWidget* popup = QApplication::activePopupWidget()) {
            // An open menu: its highlighted item's number, its own, or the number of the
            // menu it hangs from.
            if (auto* menu = qobject_cast<QMenu*>(popup))
                context = helpContext(menu->activeAction());
            if (!context) context = contextOfChain(popup);
            owner = popup->window()->parentWidget() ? popup->window()->parentWidget()->window()
                                                    : nullptr;
            while (QWidget* open = QApplication::activePopupWidget())
                open->close();
        } else {
            // The key goes to the focused widget; its chain of parents holds the context.
            auto* focus = static_cast<QWidget*>(watched);
            context = contextOfChain(focus);
            owner = focus->window();
        }
        ShowHelpTopic(owner, context);
        return true;
    }
};

} // namespace

void setProgramFolder(const QString& folder) {
    if (folder != folderSetting()) closeViewerWindows();
    folderSetting() = folder;
}

QString programFolder() {
    return folderSetting().isEmpty() ? AppPaths::userDataDir() : folderSetting();
}

bool ShowHelpTopic(QWidget* owner, int context) {
    return showInViewer(owner, HelpFiles::topicUrl(context));
}

void ShowHelpPopup(QWidget* owner, int x, int y, int popup) {
    const QUrl url = HelpFiles::popupUrl(popup);
    const QString folder = programFolder();
    if (url.isEmpty() || !HelpFiles::present(folder)) return;
    QHelpEngineCore engine(HelpFiles::collectionPath(folder));
    if (!engine.setupData()) return;
    const QByteArray html = engine.fileData(url);
    if (html.isEmpty()) return;

    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QPoint local(HelpFiles::twipsToPixels(x, screen->logicalDotsPerInchX()),
                       HelpFiles::twipsToPixels(y, screen->logicalDotsPerInchY()));
    if (popupWindow()) popupWindow()->close();
    auto* p = new HelpPopup(QString::fromUtf8(html), owner);
    p->move(owner ? owner->mapToGlobal(local) : local);
    p->show();
    popupWindow() = p;
}

void mnuUserManual_Click(QWidget* owner) {
    if (!showInViewer(owner, HelpFiles::startPage())) showNotice(owner);
}

void mnuHTMLTagRef_Click(QWidget* owner) {
    // The program's own help window shows the reference as it is meant to look (the desktop's
    // handler for HTML may be a text editor); it offers the browser from there.
    if (showInViewer(owner, HelpFiles::tagReferenceStart())) return;
    refreshIfOutdated(programFolder());
    const QString page = HelpFiles::tagReferencePath(programFolder());
    // A missing page counts as a failed launch: the browser would only show an error.
    if (!QFileInfo(page).isReadable() ||
        SystemLauncher::open(page) != SystemLauncher::OpenResult::Opened)
        showNotice(owner);
}

void mnuAbout_Click(QWidget*) {
    Dialogs::exec(&About::instance());
}

void showNotice(QWidget*) {
    frmHelpCheck& notice = frmHelpCheck::instance();
    notice.Label1->setText(HelpFiles::noticeText(programFolder(), HelpFiles::shippedHelpDir()));
    Dialogs::exec(&notice);
}

QString reinstallHelpFiles() {
    // The help window holds the collection open; it goes before its files are replaced.
    closeViewerWindows();
    return HelpFiles::reinstall(HelpFiles::shippedHelpDir(), programFolder());
}

HelpWindow* viewer() {
    return window();
}

QWidget* currentPopup() {
    return popupWindow();
}

void closeViewerWindows() {
    if (popupWindow()) popupWindow()->close();
    delete window().data();
}

void setHelpContext(QObject* target, int context) {
    if (target) target->setProperty(ContextProperty, context);
}

int helpContext(const QObject* target) {
    return target ? target->property(ContextProperty).toInt() : 0;
}

void assignMenuContexts(QMenuBar* bar) {
    for (QAction* action : bar->actions()) {
        QMenu* menu = action->menu();
        if (!menu) continue;
        if (const int context = HelpFiles::menuContext(menu->objectName()))
            setHelpContext(menu, context);
        for (QAction* item : menu->actions())
            if (const int context = HelpFiles::menuContext(item->objectName()))
                setHelpContext(item, context);
    }
}

void installContextHelp() {
    static QPointer<ContextHelpKey> filter;
    if (filter) return;
    filter = new ContextHelpKey(qApp);
    qApp->installEventFilter(filter);
}

} // namespace Help
