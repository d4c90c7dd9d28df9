// The window's program, rummager-window: the rummager command starts it (in its place) when
// it is not asked for a command-line search, so that search never loads the widget libraries.

#include "rummager/CommandLine.h"
#include "rummager/RummagerWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rummager"));
    QApplication::setApplicationDisplayName(QStringLiteral("Disk Search & Replace"));
    QApplication::setDesktopFileName(QStringLiteral("org.veltrix.Rummager"));
    rummager::RummagerWindow window(rummager::startFolder(app.arguments().mid(1)));
    window.show();
    return app.exec();
}
