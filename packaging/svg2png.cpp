// Build-time tool: renders the program's SVG icon as square PNGs for the icon theme folders.
//   svg2png IN.svg OUT_DIR SIZE...   writes OUT_DIR/SIZExSIZE.png for each size

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Parses the SVG once, then draws it into a fresh transparent image for each requested size and
// saves that image before starting the next. The offscreen platform is chosen before the
// application object exists, so no display is needed. Bad usage returns 2; an unreadable SVG or a
// failed save returns 1, and PNGs already written stay on disk.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: svg2png IN.svg OUT_DIR SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "svg2png: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);
    for (int i = 3; i < argc; ++i) {
        // Text that is not a number gives 0, hence a null image whose save below fails.
        const int size = QByteArray(argv[i]).toInt();
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        const QString out = QStringLiteral("%1/%2x%2.png").arg(outDir).arg(size);
        if (!image.save(out)) {
            std::fprintf(stderr, "svg2png: cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}
