#include "rummager/CommandLine.h"
#include "rummager/RummagerWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (rummager::wantsCommandLine(argc, argv)) return rummager::runCommandLine(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rummager"));
    QApplication::setApplicationDisplayName(QStringLiteral("Disk Search & Replace"));
    QApplication::setDesktopFileName(QStringLiteral("org.veltrix.Rummager"));
    rummager::RummagerWindow window(rummager::startFolder(app.arguments().mid(1)));
    window.show();
    return app.exec();
}
