#include "app/StartupSequence.h"
#include "app/frmMyMDI.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

namespace {

// For the start-up benchmark: quit once the first activation has run, something has painted
// since, and the event queue is empty.
class IdleQuitter : public QObject {
public:
    explicit IdleQuitter(frmMyMDI& window) : window(window) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !armed && window.state().FirstActivationDone) {
            armed = true;
            QTimer::singleShot(0, qApp, [] {
                QCoreApplication::processEvents();
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            });
        }
        return false;
    }
    frmMyMDI& window;
    bool armed = false;
};

void quitWhenIdle(frmMyMDI& window) {
    static IdleQuitter quitter(window);
    qApp->installEventFilter(&quitter);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scrivlet"));
    QApplication::setApplicationDisplayName(QStringLiteral("Veltrix Text and HTML Scrivlet"));

    QStringList args = QApplication::arguments();
    args.removeFirst();
    frmMyMDI window({StartupSequence::commandLinePath(args, QDir::currentPath()), true});
    window.show();
    if (qEnvironmentVariableIsSet("SCRIVLET_EXIT_WHEN_IDLE")) quitWhenIdle(window);
    return QApplication::exec();
}
