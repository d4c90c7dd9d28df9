// Reading and writing RTF of many formatted paragraphs: prints seconds per size, to show
// that both are linear in the input. Build in Release for figures worth quoting.

#include "BenchRtf.h"
#include "platform/rtf/Rtf.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>
#include <sys/resource.h>

namespace {

// A word processor's tables and notes: rows of four cells, a footnote and a bookmark per row
// (groups the reader keeps as they are).
QByteArray makeTablesRtf(qint64 bytes) {
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                     "\\paperw11906\\paperh16838\\margl1134\\margr1134\r\n";
    out.reserve(bytes + 4096);
    for (int n = 0; out.size() < bytes; ++n) {
        out += "\\trowd\\trgaph108";
        for (int c = 1; c <= 4; ++c)
            out += "\\clbrdrt\\brdrs\\brdrw10\\cellx" + QByteArray::number(c * 2000);
        out += "\\pard\\intbl Row " + QByteArray::number(n) + "\\cell {\\b bold}\\cell ";
        out += "{\\*\\bkmkstart r" + QByteArray::number(n) + "}text{\\*\\bkmkend r" +
               QByteArray::number(n) +
               "}\\cell a note{\\super\\chftn}{\\footnote\\pard "
               "{\\super\\chftn} The note.}\\cell\\row\r\n";
        if (n % 50 == 49) out += "\\pard Between the tables.\\par\r\n";
    }
    out += "}";
    return out;
}

long peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

void measure(const char* label, const QByteArray& rtf) {
    double readBest = 1e9, writeBest = 1e9;
    qint64 outSize = 0;
    for (int round = 0; round < 3; ++round) {
        QTextDocument doc;
        QElapsedTimer t;
        t.start();
        rtf::read(rtf, doc);
        readBest = qMin(readBest, t.nsecsElapsed() / 1e9);
        t.restart();
        const QByteArray out = rtf::write(doc);
        writeBest = qMin(writeBest, t.nsecsElapsed() / 1e9);
        outSize = out.size();
    }
    std::printf("%-28s %7.2f MB  read %6.3f s (%5.1f MB/s)  write %6.3f s (%6.2f MB out)  "
                "peak RSS %ld MB\n",
                label, rtf.size() / 1e6, readBest, rtf.size() / 1e6 / readBest, writeBest,
                outSize / 1e6, peakRssMb());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Hostile input first, while the peak memory still shows what it costs.
    {
        const QByteArray deep =
            "{\\rtf1 a" + QByteArray(1000000, '{') + "b" + QByteArray(1000000, '}') + "}";
        measure("1,000,000 nested groups", deep);
        QByteArray pict = "{\\rtf1 a{\\pict\\pngblip ";
        pict += QByteArray(50 * 1000 * 1000, 'f');
        pict += "}b}";
        measure("50 MB of picture data", pict);
    }
    for (int mb : {1, 5, 20}) {
        const QByteArray rtf = makeRtf(qint64(mb) * 1000 * 1000);
        measure(qPrintable(QStringLiteral("generated %1 MB").arg(mb)), rtf);
    }
    measure("generated tables 5 MB", makeTablesRtf(5 * 1000 * 1000));
    // The corpus beside the checkout, or where SCRIVLET_RTF_CORPUS names it.
    QString corpus = qEnvironmentVariable("SCRIVLET_RTF_CORPUS");
    if (corpus.isEmpty())
        corpus = QStringLiteral(SCRIVLET_SOURCE_DATA_DIR "/../../shared/rtf-corpus");
    for (const char* name : {"large.libreoffice.rtf", "large.abiword.rtf", "large.pandoc.rtf"}) {
        QFile f(corpus + QLatin1Char('/') + QLatin1String(name));
        if (f.open(QIODevice::ReadOnly)) measure(name, f.readAll());
    }
    return 0;
}
