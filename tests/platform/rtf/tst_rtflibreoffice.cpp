// The writer against LibreOffice: every corpus document we write is opened by LibreOffice and
// saved as RTF again; reading that back must give our text and formatting.
#include "LibreOffice.h"
#include "Prerequisite.h"
#include "platform/rtf/Rtf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {

// One character of a document with its formatting folded into a key, so that two documents can be
// compared place by place however their text is split into fragments.
struct Char {
    QChar c;
    QString format; // what we compare, as one string
};

// Walks the blocks in order and puts a line feed between two of them, so paragraphs "a" and "b"
// give a, line feed, b. The line feed has an empty key because it has no formatting to compare.
std::vector<Char> flatten(const QTextDocument& doc) {
    std::vector<Char> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin()) out.push_back({QLatin1Char('\n'), QString()});
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // pictures, and the anchors of groups kept for saving (LibreOffice keeps its own)
            if (f.isImageFormat() || f.objectType() == rtf::KeptObjectType) continue;
            // Bold 12 point Arial without colour gives "1|0|0|0|Arial|12|#000000|0|", the last
            // field being the empty link. A missing foreground counts as black, so that text with
            // explicit black equals text with the default colour. Superscript, subscript and a
            // shifted baseline share one flag: the key tells raised or lowered text from normal
            // text, but not one from the other.
            const QString key =
                QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                    .arg(f.fontWeight() >= QFont::DemiBold)
                    .arg(f.fontItalic())
                    .arg(f.fontUnderline())
                    .arg(f.fontStrikeOut())
                    .arg(f.fontFamilies().toStringList().value(0))
                    .arg(f.fontPointSize())
                    .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name()
                                                                     : QStringLiteral("#000000"))
                    .arg(f.verticalAlignment() != QTextCharFormat::AlignNormal ||
                         f.baselineOffset() != 0)
                    .arg(f.anchorHref());
            // A line break within a paragraph becomes a line feed as well, so it compares equal to
            // a paragraph break in the text.
            for (QChar c : it.fragment().text())
                out.push_back({c == QChar::LineSeparator ? QLatin1Char('\n') : c, key});
        }
    }
    return out;
}

} // namespace

class TestRtfLibreOffice : public QObject {
    Q_OBJECT
private slots:
    void writtenFilesOpenInLibreOffice();
    void libreOfficeReadsTheSameAfterOurRoundTrip();
    void libreOfficeSeesTheSameStructureAfterOurSave();
};

void TestRtfLibreOffice::writtenFilesOpenInLibreOffice() {
    SCRIVLET_REQUIRE("libreoffice", !libreoffice::program().isEmpty(),
                     "LibreOffice (soffice, Debian's libreoffice-writer-nogui)");
    QDir corpus(QStringLiteral(SCRIVLET_RTF_CORPUS_DIR));
    // The sorted list is the common index for the documents and the output files: names[i],
    // docs[i] and the file of that name in "out" belong together.
    QStringList names = corpus.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    // Leaves out files whose names begin with "large".
    names = names.filter(QRegularExpression(QStringLiteral("^(?!large)")));
    SCRIVLET_REQUIRE("corpus", !names.isEmpty(), "the RTF corpus in ../shared/rtf-corpus");

    QTemporaryDir tmp;
    // Input and output need separate folders, since converting RTF to RTF keeps the file name and
    // the result would otherwise land on its source.
    QDir(tmp.path()).mkdir(QStringLiteral("in"));
    QDir(tmp.path()).mkdir(QStringLiteral("out"));
    // The documents stay in memory for the comparison after the conversion. They are held by
    // pointer because a QTextDocument can't be copied or moved into a vector.
    std::vector<std::unique_ptr<QTextDocument>> docs;
    QStringList inputs;
    for (const QString& n : names) {
        QFile f(corpus.filePath(n));
        QVERIFY(f.open(QIODevice::ReadOnly));
        auto doc = std::make_unique<QTextDocument>();
        rtf::read(f.readAll(), *doc);
        QFile out(tmp.path() + QStringLiteral("/in/") + n);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Writes the document as we read it, not the corpus bytes, so the test covers our writer.
        // The file is closed at the end of the pass, before LibreOffice opens it.
        out.write(rtf::write(*doc));
        inputs << out.fileName();
        docs.push_back(std::move(doc));
    }
    QVERIFY(libreoffice::convert(inputs, QStringLiteral("rtf:Rich Text Format"),
                                 tmp.path() + QStringLiteral("/out"), tmp.path()));

    int chars = 0, agree = 0;
    for (size_t i = 0; i < docs.size(); ++i) {
        QFile f(tmp.path() + QStringLiteral("/out/") + names[int(i)]);
        // Names the corpus file that has no output, even when the conversion as a whole reported
        // success.
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(names[int(i)]));
        QTextDocument back;
        rtf::read(f.readAll(), back);
        const std::vector<Char> a = flatten(*docs[i]), b = flatten(back);
        QString ta, tb;
        for (const Char& c : a)
            ta += c.c;
        for (const Char& c : b)
            tb += c.c;
        // LibreOffice ends a document with an empty paragraph of its own.
        while (tb.endsWith(QLatin1Char('\n')) && !ta.endsWith(QLatin1Char('\n')))
            tb.chop(1);
        // The text has to agree exactly, unlike the formatting, which is judged by percentage at
        // the end. QFAIL leaves the test at the first file that differs.
        if (tb != ta) {
            // Finds the first place where the texts part. The message shows 80 characters starting
            // 30 before it, so a difference at 100 prints from 70 to 149.
            int d = 0;
            while (d < ta.size() && d < tb.size() && ta[d] == tb[d])
                ++d;
            QFAIL(qPrintable(QStringLiteral("%1 differs at %2:\nours: %3\nLibreOffice: %4")
                                 .arg(names[int(i)])
                                 .arg(d)
                                 .arg(ta.mid(qMax(0, d - 30), 80), tb.mid(qMax(0, d - 30), 80))));
        }
        // Paragraphs keep their alignment, indents and list. (LibreOffice writes the indents
        // of list items relative to its list levels: those are left out.)
        for (QTextBlock x = docs[i]->begin(), y = back.begin(); x.isValid() && y.isValid();
             x = x.next(), y = y.next()) {
            const QTextBlockFormat fx = x.blockFormat(), fy = y.blockFormat();
            // 0 stands for no list, which can't be mistaken for a real one because Qt's list
            // styles are negative numbers.
            const auto list = [](const QTextBlock& blk) {
                return blk.textList() ? int(blk.textList()->format().style()) : 0;
            };
            // Margins are compared as whole numbers, since lengths pass through RTF's own units
            // and may come back with a small fraction. The mask drops vertical alignment flags,
            // which play no part here.
            QVERIFY2((fx.alignment() & Qt::AlignHorizontal_Mask) ==
                             (fy.alignment() & Qt::AlignHorizontal_Mask) &&
                         (x.textList() || (qRound(fx.leftMargin()) == qRound(fy.leftMargin()) &&
                                           qRound(fx.textIndent()) == qRound(fy.textIndent()))) &&
                         list(x) == list(y),
                     qPrintable(QStringLiteral("%1: paragraph \"%2\" changed")
                                    .arg(names[int(i)], x.text().left(30))));
        }
        // The index is valid for b too: the texts were equal once trailing line feeds had been cut
        // from tb, so b is at least as long as a.
        for (size_t k = 0; k < a.size(); ++k) {
            // Paragraph breaks have an empty key on both sides and would raise the percentage
            // without saying anything about formatting.
            if (a[k].c == QLatin1Char('\n')) continue;
            ++chars;
            if (a[k].format == b[k].format)
                ++agree;
            else if (qEnvironmentVariableIsSet("RTF_CORPUS_VERBOSE"))
                qInfo().noquote() << names[int(i)] << k << a[k].format << "/" << b[k].format;
        }
    }
    // qMax avoids dividing by zero. A corpus without any text gives 0 percent and fails, instead
    // of passing unnoticed.
    const double pct = 100.0 * agree / qMax(1, chars);
    qInfo().noquote() << QStringLiteral("LibreOffice keeps the formatting of %1 of %2 characters "
                                        "we wrote (%3%)")
                             .arg(agree)
                             .arg(chars)
                             .arg(pct, 0, 'f', 2);
    // Some loss is accepted: 980 of 1000 characters pass, 979 do not. Set RTF_CORPUS_VERBOSE to
    // see the keys of those that differ.
    QVERIFY(pct >= 98.0);
}

namespace {

// The text of LibreOffice's HTML export (which shows footnotes, headers and fields).
QString htmlText(QString html) {
    // Removed with its content, before the tags: otherwise the title and the style rules would be
    // left over as text.
    html.remove(QRegularExpression(QStringLiteral("<head>.*</head>"),
                                   QRegularExpression::DotMatchesEverythingOption));
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    // U+2006 is a narrow space. It must go before simplified(), which would turn it into an
    // ordinary blank and so report a difference.
    html.remove(QChar(0x2006));
    html.replace(QLatin1String("&lt;"), QLatin1String("<"));
    html.replace(QLatin1String("&gt;"), QLatin1String(">"));
    html.replace(QLatin1String("&quot;"), QLatin1String("\""));
    // Has to come last. An escaped "&amp;lt;" stands for the text "&lt;"; with the ampersand
    // decoded first, the next step would turn it into "<".
    html.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return html.simplified();
}

} // namespace

// Every corpus file, read and written by us, reads in LibreOffice as the original does.
void TestRtfLibreOffice::libreOfficeReadsTheSameAfterOurRoundTrip() {
    SCRIVLET_REQUIRE("libreoffice", !libreoffice::program().isEmpty(),
                     "LibreOffice (soffice, Debian's libreoffice-writer-nogui)");
    QDir corpus(QStringLiteral(SCRIVLET_RTF_CORPUS_DIR));
    QStringList names = corpus.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    names = names.filter(QRegularExpression(QStringLiteral("^(?!large)")));
    QVERIFY2(!names.isEmpty(), "no RTF corpus beside the sources");
    QTemporaryDir tmp;
    QStringList inputs;
    for (const QString& n : names) {
        QFile f(corpus.filePath(n));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTextDocument doc;
        rtf::read(f.readAll(), doc);
        QFile out(tmp.filePath(n));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(rtf::write(doc));
        inputs << out.fileName();
    }
    // The HTML goes into a folder of its own, so that our files and the exports stay apart.
    QVERIFY(libreoffice::convert(inputs, QStringLiteral("html"),
                                 tmp.filePath(QStringLiteral("html")), tmp.path()));
    // Collects the names instead of failing at the first one, so a single run reports all the
    // files that changed.
    QStringList changed;
    for (const QString& n : names) {
        // The reference is an export stored beside the corpus file: for "a.rtf", chopped(4) leaves
        // "a", giving "a.lo.html" here and "html/a.html" for ours. A new corpus file needs such an
        // export too, or the next check fails.
        QFile ref(corpus.filePath(n.chopped(4) + QStringLiteral(".lo.html")));
        QFile ours(tmp.filePath(QStringLiteral("html/") + n.chopped(4) + QStringLiteral(".html")));
        QVERIFY2(ref.open(QIODevice::ReadOnly) && ours.open(QIODevice::ReadOnly), qPrintable(n));
        // Tags are gone by now, so a change in formatting alone goes unnoticed here; the first
        // test covers that.
        if (htmlText(QString::fromUtf8(ref.readAll())) !=
            htmlText(QString::fromUtf8(ours.readAll())))
            changed << n;
    }
    qInfo().noquote() << QStringLiteral("LibreOffice reads %1 of %2 corpus files differently "
                                        "after our round trip: %3")
                             .arg(changed.size())
                             .arg(names.size())
                             .arg(changed.join(QLatin1String(", ")));
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1String(", "))));
}

namespace {

// What LibreOffice's HTML reading of a file holds, as one line: tables (and those nested in
// others), list items, headings and header cells, hidden spans, pictures and objects, and the
// text it raises or lowers.
QString structureOf(const QString& html) {
    static const QRegularExpression tag(
        QStringLiteral(R"(<(/?)(table|li|h[1-6]|th|img|object|sup|sub)\b([^>]*)>)"));
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    int tables = 0, nested = 0, depth = 0, items = 0, headings = 0, hidden = 0, pictures = 0;
    QString raised;
    int scriptFrom = -1;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool close = !m.captured(1).isEmpty();
        const QString name = m.captured(2);
        if (name == QLatin1String("table")) {
            depth += close ? -1 : 1;
            if (!close && ++tables && depth > 1) ++nested;
        } else if (close) {
            if ((name == QLatin1String("sup") || name == QLatin1String("sub")) && scriptFrom >= 0) {
                QString inner = html.mid(scriptFrom, m.capturedStart() - scriptFrom);
                raised += inner.remove(markup).simplified() + QLatin1Char('|');
                scriptFrom = -1;
            }
        } else if (name == QLatin1String("li")) {
            ++items;
        } else if (name.startsWith(QLatin1Char('h')) || name == QLatin1String("th")) {
            ++headings;
        } else if (name == QLatin1String("img") || name == QLatin1String("object")) {
            ++pictures;
        } else {
            scriptFrom = m.capturedEnd();
        }
    }
    hidden = int(html.count(QLatin1String("display: none")));
    return QStringLiteral("tables %1 (nested %2), items %3, headings %4, hidden %5, pictures %6, "
                          "raised/lowered \"%7\"")
        .arg(tables)
        .arg(nested)
        .arg(items)
        .arg(headings)
        .arg(hidden)
        .arg(pictures)
        .arg(raised);
}

} // namespace

// Corpus files and the files of word processors' features that saves used to break or lose:
// LibreOffice opens what we save, and finds the same structure in it as in the original.
void TestRtfLibreOffice::libreOfficeSeesTheSameStructureAfterOurSave() {
    SCRIVLET_REQUIRE("libreoffice", !libreoffice::program().isEmpty(),
                     "LibreOffice (soffice, Debian's libreoffice-writer-nogui)");
    QStringList paths;
    QDir corpus(QStringLiteral(SCRIVLET_RTF_CORPUS_DIR));
    for (const QString& n : corpus.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name))
        if (!n.startsWith(QLatin1String("large"))) paths << corpus.filePath(n);
    QDir fixtures(QStringLiteral(SCRIVLET_TEST_DATA_DIR "/platform/rtf"));
    for (const QString& n : fixtures.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name))
        paths << fixtures.filePath(n);
    QTemporaryDir tmp;
    QDir(tmp.path()).mkdir(QStringLiteral("in"));
    QStringList inputs;
    for (const QString& path : paths) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        const QString base = QFileInfo(path).completeBaseName();
        QFile copy(tmp.filePath(QStringLiteral("in/") + base + QStringLiteral(".rtf")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(original);
        QTextDocument doc;
        rtf::read(original, doc);
        QFile saved(tmp.filePath(QStringLiteral("in/") + base + QStringLiteral(".saved.rtf")));
        QVERIFY(saved.open(QIODevice::WriteOnly));
        saved.write(rtf::write(doc));
        inputs << copy.fileName() << saved.fileName();
    }
    QVERIFY(libreoffice::convert(inputs, QStringLiteral("html"),
                                 tmp.filePath(QStringLiteral("out")), tmp.path()));
    QStringList changed;
    for (const QString& path : paths) {
        const QString base = QFileInfo(path).completeBaseName();
        QFile a(tmp.filePath(QStringLiteral("out/") + base + QStringLiteral(".html")));
        QFile b(tmp.filePath(QStringLiteral("out/") + base + QStringLiteral(".saved.html")));
        QVERIFY2(a.open(QIODevice::ReadOnly), qPrintable(base));
        QVERIFY2(b.open(QIODevice::ReadOnly), qPrintable(base + " as we saved it"));
        const QString was = structureOf(QString::fromUtf8(a.readAll()));
        const QString is = structureOf(QString::fromUtf8(b.readAll()));
        if (qEnvironmentVariableIsSet("RTF_CORPUS_VERBOSE")) qInfo().noquote() << base << was;
        if (was != is)
            changed << base + QStringLiteral(":\n  was ") + was + QStringLiteral("\n  is  ") + is;
    }
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestRtfLibreOffice)
#include "tst_rtflibreoffice.moc"
