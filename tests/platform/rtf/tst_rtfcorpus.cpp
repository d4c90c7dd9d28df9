// Reads every file of the RTF corpus and compares the text and formatting runs with what
// LibreOffice reads from the same file; then writes each document and reads it back.
#include "Prerequisite.h"
#include "platform/rtf/Rtf.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>

namespace {

// Prefers the "public" subdirectory when there is one and otherwise uses the configured directory
// itself, so both layouts work without a setting.
QString corpusDir() {
    QDir d(QStringLiteral(SCRIVLET_RTF_CORPUS_DIR));
    if (d.exists(QStringLiteral("public"))) d.cd(QStringLiteral("public"));
    return d.absolutePath();
}

// The plain file wins over its .gz twin. A file that exists in neither form gives an empty array,
// not an error, so callers must decide what empty means: reading() rejects an empty JSON object,
// while a missing text export only removes the allowance for leading blanks.
QByteArray readMaybeGzip(const QString& path) {
    if (QFile::exists(path)) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    if (!QFile::exists(path + QStringLiteral(".gz"))) return QByteArray();
    QProcess gz;
    // The path goes in as a separate argument without a shell, so spaces in it need no quoting.
    gz.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path + QStringLiteral(".gz")});
    gz.waitForFinished(60000);
    return gz.readAllStandardOutput();
}

// One character's formatting as the comparison sees it.
struct Attr {
    bool bold = false, italic = false, underline = false, strike = false;
    int valign = 0; // 1 up, -1 down
    QString font;
    qreal size = 0;
    // Colours are names such as "#ff0000". Empty means the document sets none, which compareRun
    // treats differently from an explicit colour.
    QString color, bg, link;
};

// A document flattened for comparison. text and attrs have the same length, so attrs[i] describes
// text[i], and starts and paragraphs run in parallel. Paragraphs "ab" and "c" give text "ab\nc",
// four attrs and starts 0 and 3.
struct Reading {
    QString text; // paragraphs joined by '\n', line breaks as '\n', no pictures
    std::vector<Attr> attrs;
    QList<QSize> images; // in document order
    QStringList paragraphs;
    QList<int> starts; // offset of each paragraph in text
};

// Walks the blocks and their fragments once. Both tests use it: reading() compares the result with
// the reference, and roundTrip() compares two such results with each other.
Reading ours(const QTextDocument& doc) {
    Reading r;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin()) {
            // A paragraph's text is complete only when the next block begins, so it is cut out
            // here; the last one is cut out after the loop.
            r.paragraphs << r.text.mid(r.starts.last());
            r.text += QLatin1Char('\n');
            // The separator gets a default Attr of its own. Without it, the formatting after the
            // first paragraph would be one character off.
            r.attrs.emplace_back();
        }
        r.starts << int(r.text.size());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            if (cf.isImageFormat()) {
                const QTextImageFormat img = cf.toImageFormat();
                // Qt merges neighbouring characters of equal format into one fragment, so the same
                // picture twice in a row arrives as one fragment of length 2 and must count twice.
                for (int i = 0; i < f.length(); ++i)
                    r.images << QSize(qRound(img.width()), qRound(img.height()));
                continue;
            }
            Attr a;
            a.bold = cf.fontWeight() >= QFont::DemiBold;
            a.italic = cf.fontItalic();
            a.underline = cf.fontUnderline();
            a.strike = cf.fontStrikeOut();
            // Raised or lowered text may be expressed as a vertical alignment or as a baseline
            // offset. Both become 1 or -1, with the alignment deciding first.
            a.valign = cf.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
                       : cf.verticalAlignment() == QTextCharFormat::AlignSubScript ? -1
                       : cf.baselineOffset() > 0                                   ? 1
                       : cf.baselineOffset() < 0                                   ? -1
                                                                                   : 0;
            const QStringList fam = cf.fontFamilies().toStringList();
            a.font = fam.value(0);
            a.size = cf.fontPointSize();
            // Without this check an unset brush would report black, and unset could no longer be
            // told from an explicit black.
            if (cf.hasProperty(QTextFormat::ForegroundBrush))
                a.color = cf.foreground().color().name();
            if (cf.hasProperty(QTextFormat::BackgroundBrush)) a.bg = cf.background().color().name();
            if (cf.isAnchor()) a.link = cf.anchorHref();
            QString t = f.text();
            // Replaces one character by one, so the text stays in step with the formatting.
            t.replace(QChar::LineSeparator, QLatin1Char('\n'));
            for (QChar c : t) {
                // U+FFFC is the placeholder Qt stores for an inline object. It is no readable
                // text, and keeping it would shift the offsets against the reference.
                if (c.unicode() == 0xFFFC) continue;
                r.text += c;
                r.attrs.push_back(a);
            }
        }
    }
    // A QTextDocument has at least one block, so starts is not empty here even for an empty
    // document.
    r.paragraphs << r.text.mid(r.starts.last());
    return r;
}

// The groups kept for saving: the document's header groups, then the anchors in order.
QList<QByteArray> keptGroups(const QTextDocument& doc) {
    // The header entry is present even when the property is unset, as an empty array. The anchors
    // therefore start at index 1 in both lists being compared.
    QList<QByteArray> out{
        doc.rootFrame()->frameFormat().property(rtf::KeptHeaderProperty).toByteArray()};
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().objectType() == rtf::KeptObjectType)
                out << rtf::keptRtf(it.fragment().charFormat());
    return out;
}

// Normalises what LibreOffice's export adds: U+2006 before spaces of a space run.
QString normalise(QString s) {
    s.remove(QChar(0x2006));
    return s;
}

// Looks for the property under the tag's ".western" rule first, then under the plain tag. The
// fallback works per property: a "p.western" rule that sets only the font still lets the size come
// from "p". Empty means neither sets it.
QString cssValue(const QJsonObject& css, const QString& tag, const QString& prop) {
    for (const QString& sel : {tag + QStringLiteral(".western"), tag}) {
        const QJsonValue v = css.value(sel).toObject().value(prop);
        if (v.isString()) return v.toString();
    }
    return QString();
}

// Reduces a CSS family list to its first name without quotes: "'Liberation Serif', serif" becomes
// Liberation Serif.
QString firstFamily(QString f) {
    f = f.section(QLatin1Char(','), 0, 0).trimmed();
    f.remove(QLatin1Char('"'));
    f.remove(QLatin1Char('\''));
    return f;
}

// Tests UTF-16 units, so a surrogate stands for any character beyond U+FFFF, emoji included. An
// accented Latin letter such as U+00E9 stays below both ranges and does not count.
bool hasWideScript(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x2E80 || c.isSurrogate() ||
            (c.unicode() >= 0x0590 && c.unicode() < 0x0900))
            return true;
    return false;
}

// Results over the whole corpus. A run excused as a reference limit is counted in referenceLimits
// and not in runs, so it does not affect the percentage. The limits list also takes notes about
// paragraphs and may be longer than that counter.
struct Tally {
    int runs = 0, agree = 0, referenceLimits = 0;
    int smallRuns = 0, smallAgree = 0; // without the large.* files, which weigh most
    QStringList disagreements, limits;
};

// Compares one expected run with our characters [from, to).
void compareRun(QJsonObject run, const QString& tag, const QJsonObject& css, const Reading& r,
                int from, int to, const QString& file, Tally& t) {
    // diffs collects real disagreements, limits the ones blamed on the reference. Each property
    // adds at most one entry, for the first character that is off, so a long run is not reported
    // once per character.
    QStringList diffs, limits;
    const QString runText = run.value(QStringLiteral("text")).toString();
    auto expectBool = [&](const char* key, const char* cssProp, const char* cssOn,
                          bool Attr::*field) {
        bool want = run.value(QLatin1String(key)).toBool();
        // A key in the run wins, even when it says false. Only when it is absent does the style
        // sheet's rule for the tag decide.
        if (!run.contains(QLatin1String(key)))
            want = cssValue(css, tag, QLatin1String(cssProp)).contains(QLatin1String(cssOn));
        // The comma expression records the property and leaves the void lambda in one statement.
        for (int i = from; i < to; ++i)
            if (r.attrs[size_t(i)].*field != want) return diffs << QLatin1String(key), void();
    };
    // Must come before the bold check below. It changes only this function's own copy of the run.
    if (tag == QLatin1String("th") && !run.contains(QLatin1String("bold")))
        run.insert(QStringLiteral("bold"), true); // HTML header cells are bold
    expectBool("bold", "font-weight", "bold", &Attr::bold);
    expectBool("italic", "font-style", "italic", &Attr::italic);
    expectBool("underline", "text-decoration", "underline", &Attr::underline);
    expectBool("strike", "text-decoration", "line-through", &Attr::strike);

    const QString valign = run.value(QStringLiteral("valign")).toString();
    const int wantV = valign == QLatin1String("sup") ? 1 : valign == QLatin1String("sub") ? -1 : 0;
    for (int i = from; i < to; ++i)
        if (r.attrs[size_t(i)].valign != wantV) {
            diffs << QStringLiteral("valign");
            break;
        }

    QString font = run.value(QStringLiteral("font")).toString();
    if (font.isEmpty()) font = firstFamily(cssValue(css, tag, QStringLiteral("font-family")));
    // If neither the run nor the style sheet names a font, there is nothing to compare and the
    // property is skipped.
    if (!font.isEmpty()) {
        for (int i = from; i < to; ++i)
            if (r.attrs[size_t(i)].font.compare(font, Qt::CaseInsensitive) != 0) {
                if (hasWideScript(runText))
                    limits << QStringLiteral("font %1 for CJK/emoji/CTL text").arg(font);
                else
                    diffs << QStringLiteral("font %1/%2").arg(font, r.attrs[size_t(i)].font);
                break;
            }
    }
    QString size = run.value(QStringLiteral("size")).toString();
    if (size.isEmpty()) size = cssValue(css, tag, QStringLiteral("font-size"));
    // Only sizes in points are compared; any other unit, or no size at all, is passed over.
    if (size.endsWith(QLatin1String("pt"))) {
        const qreal want = size.chopped(2).toDouble();
        // Both sides are cut to whole points, so 10.5 agrees with 10 but not with 11.
        for (int i = from; i < to; ++i)
            if (int(r.attrs[size_t(i)].size) != int(want)) {
                diffs << QStringLiteral("size %1/%2").arg(size).arg(r.attrs[size_t(i)].size);
                break;
            }
    }
    auto expectColour = [&](const char* key, QString Attr::*field, const QString& dflt) {
        const QString want = run.value(QLatin1String(key)).toString();
        for (int i = from; i < to; ++i) {
            QString have = r.attrs[size_t(i)].*field;
            if (have.isEmpty()) have = dflt;
            // Without an expected colour ours must equal the default; with one, the names must
            // match apart from case. For the background the default is empty, so an unexpected
            // background counts as a difference.
            if (want.isEmpty() ? have != dflt : have.compare(want, Qt::CaseInsensitive) != 0) {
                diffs << QStringLiteral("%1 %2/%3").arg(QLatin1String(key), want, have);
                return;
            }
        }
    };
    // A run without a colour is in the automatic colour, which LibreOffice shows black.
    const QString wantColor = run.value(QStringLiteral("color")).toString();
    {
        const QString want = wantColor.isEmpty() ? QStringLiteral("#000000") : wantColor;
        // Unset counts as black on both sides, so an explicit "#000000" agrees with no colour at
        // all.
        for (int i = from; i < to; ++i) {
            QString have = r.attrs[size_t(i)].color;
            if (have.isEmpty()) have = QStringLiteral("#000000");
            if (have.compare(want, Qt::CaseInsensitive) != 0) {
                diffs << QStringLiteral("color %1/%2").arg(want, have);
                break;
            }
        }
    }
    expectColour("bg", &Attr::bg, QString());
    const QString link = run.value(QStringLiteral("link")).toString();
    // An empty expected link means that no character of the run may be a link. The comparison is
    // exact, including case.
    for (int i = from; i < to; ++i)
        if (r.attrs[size_t(i)].link != link) {
            diffs << QStringLiteral("link %1/%2").arg(link, r.attrs[size_t(i)].link);
            break;
        }

    // A run is excused only if the reference limit is its sole problem. With any other difference
    // it counts as an ordinary disagreement, and the limit is not reported.
    if (!limits.isEmpty() && diffs.isEmpty()) {
        ++t.referenceLimits;
        t.limits << QStringLiteral("%1 \"%2\": %3")
                        .arg(file, runText.left(30), limits.join(QLatin1String(", ")));
        return;
    }
    ++t.runs;
    const bool small = !file.startsWith(QLatin1String("large."));
    // Adds 1 or 0, so runs from the large files count in the main sum but not in this one.
    t.smallRuns += small;
    if (diffs.isEmpty()) {
        ++t.agree;
        t.smallAgree += small;
    } else
        t.disagreements << QStringLiteral("%1 \"%2\": %3")
                               .arg(file, runText.left(40), diffs.join(QLatin1String(", ")));
}

// Filled by reading(), one data row after another, and read by agreement(). It has to outlive the
// single test functions, and nothing resets it between rows.
Tally total;

} // namespace

class TestRtfCorpus : public QObject {
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
    void roundTrip_data() { reading_data(); }
    void roundTrip();
    // Must stay declared after reading(): Qt Test runs the slots in the order of declaration, and
    // this one evaluates the sum the other has filled.
    void agreement();
};

void TestRtfCorpus::reading_data() {
    QTest::addColumn<QString>("name");
    const QStringList files =
        QDir(corpusDir()).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    SCRIVLET_REQUIRE("corpus", !files.isEmpty(), "the RTF corpus in ../shared/rtf-corpus");
    for (const QString& f : files)
        QTest::newRow(qPrintable(f)) << f.chopped(4);
}

void TestRtfCorpus::reading() {
    QFETCH(QString, name);
    QVERIFY2(!name.isEmpty(), "no RTF corpus beside the sources");
    const QString base = corpusDir() + QLatin1Char('/') + name;
    QFile f(base + QStringLiteral(".rtf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    const QJsonObject expected =
        QJsonDocument::fromJson(readMaybeGzip(base + QStringLiteral(".expected.json"))).object();
    // A missing file, a failed unpacking and invalid JSON all end as an empty object, so this one
    // check covers them.
    QVERIFY(!expected.isEmpty());

    QTextDocument doc;
    rtf::read(data, doc);
    const Reading r = ours(doc);

    // Text: LibreOffice's paragraphs, in order. Its summary drops tabs that open a
    // paragraph (they read as source indentation); its text export keeps them.
    const QString loText = QString::fromUtf8(readMaybeGzip(base + QStringLiteral(".lo.txt")));
    QList<QSize> wantImages;
    const QJsonArray paras = expected.value(QStringLiteral("paragraphs")).toArray();
    // Has to hold before the loops below, which index our paragraphs and starts by the reference's
    // paragraph number.
    QCOMPARE(r.paragraphs.size(), paras.size());
    QList<int> shift; // leading characters of ours the summary lacks
    for (int i = 0; i < paras.size(); ++i) {
        const QString want =
            normalise(paras[i].toObject().value(QStringLiteral("text")).toString());
        const QString& have = r.paragraphs[i];
        int lead = 0;
        if (have != want) {
            while (lead < have.size() &&
                   (have[lead] == QLatin1Char('\t') || have[lead] == QLatin1Char(' ')))
                ++lead;
            // Leading blanks are forgiven only if the rest matches and the text export contains
            // the paragraph with them. For our "\tIntro" against "Intro", lead is 1. Any other
            // difference fails the test at once.
            if (lead > 0 && have.mid(lead) == want && loText.contains(have)) {
                total.limits << QStringLiteral(
                                    "%1 paragraph %2: leading blanks dropped by the summary")
                                    .arg(name)
                                    .arg(i);
            } else {
                QFAIL(qPrintable(QStringLiteral("paragraph %1 differs:\nours: %2\nref:  %3")
                                     .arg(i)
                                     .arg(have, want)));
            }
        }
        // Stays 0 for a paragraph that matched outright, even if it begins with blanks, because
        // the reference has those too.
        shift << lead;
    }

    // Runs.
    const QJsonObject css = expected.value(QStringLiteral("css")).toObject();
    for (int i = 0; i < paras.size(); ++i) {
        const QJsonObject p = paras[i].toObject();
        QString tag = p.value(QStringLiteral("tag")).toString();
        if (p.value(QStringLiteral("table")).toObject().value(QStringLiteral("cell")).toString() ==
            QLatin1String("th"))
            tag = QStringLiteral("th");
        // Start of the paragraph plus the blanks the reference lacks. With start 10, shift 1 and
        // runs of 2 and 3 characters, the runs cover [11, 13) and [13, 16).
        int pos = r.starts[i] + shift[i];
        for (const QJsonValue rv : p.value(QStringLiteral("runs")).toArray()) {
            const QJsonObject run = rv.toObject();
            if (run.contains(QStringLiteral("image"))) {
                const QJsonObject img = run.value(QStringLiteral("image")).toObject();
                wantImages << QSize(img.value(QStringLiteral("width")).toString().toInt(),
                                    img.value(QStringLiteral("height")).toString().toInt());
                // Pictures are not part of our text, so they must not move pos.
                continue;
            }
            // Measured after normalising, since our text has no U+2006; the raw length would push
            // the later runs too far along.
            const int len = int(normalise(run.value(QStringLiteral("text")).toString()).size());
            // Keeps the range inside the paragraph, and so inside attrs. Empty runs are left out
            // as well, as they have no character to compare.
            if (len > 0 && pos + len <= r.starts[i] + r.paragraphs[i].size())
                compareRun(run, tag, css, r, pos, pos + len, name, total);
            // Advances even when the run was not compared, so the following runs keep their
            // places.
            pos += len;
        }
    }
    // Pictures: same number, same displayed size (LibreOffice rounds to whole pixels).
    QCOMPARE(r.images.size(), wantImages.size());
    for (int i = 0; i < wantImages.size(); ++i) {
        QVERIFY2(qAbs(r.images[i].width() - wantImages[i].width()) <= 1 &&
                     qAbs(r.images[i].height() - wantImages[i].height()) <= 1,
                 qPrintable(QStringLiteral("picture %1: %2x%3, expected %4x%5")
                                .arg(i)
                                .arg(r.images[i].width())
                                .arg(r.images[i].height())
                                .arg(wantImages[i].width())
                                .arg(wantImages[i].height())));
    }
}

void TestRtfCorpus::roundTrip() {
    QFETCH(QString, name);
    QVERIFY2(!name.isEmpty(), "no RTF corpus beside the sources");
    QFile f(corpusDir() + QLatin1Char('/') + name + QStringLiteral(".rtf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QTextDocument first;
    rtf::read(f.readAll(), first);
    // From here our own reader is compared with itself, not with LibreOffice, so the checks are
    // exact where reading() allows some tolerance.
    const QByteArray written = rtf::write(first);
    QTextDocument second;
    rtf::read(written, second);
    const Reading a = ours(first), b = ours(second);
    // Equal text also means equally long attrs, which the loop below needs to index both readings
    // with one i.
    QCOMPARE(b.text, a.text);
    // What we keep without showing comes back byte for byte.
    QCOMPARE(keptGroups(second), keptGroups(first));
    QCOMPARE(b.images, a.images);
    for (size_t i = 0; i < a.attrs.size(); ++i) {
        const Attr &x = a.attrs[i], &y = b.attrs[i];
        if (x.bold != y.bold || x.italic != y.italic || x.underline != y.underline ||
            x.strike != y.strike || x.valign != y.valign || x.font != y.font || x.size != y.size ||
            x.color != y.color || x.bg != y.bg || x.link != y.link)
            QFAIL(qPrintable(QStringLiteral("formatting changed at %1 (\"%2\")")
                                 .arg(i)
                                 .arg(a.text.mid(int(i), 20))));
    }
    // Paragraph formats and lists survive too.
    QCOMPARE(second.blockCount(), first.blockCount());
    // The equal block counts checked above let both documents be walked together while only x is
    // tested for the end.
    for (QTextBlock x = first.begin(), y = second.begin(); x.isValid();
         x = x.next(), y = y.next()) {
        const QTextBlockFormat fx = x.blockFormat(), fy = y.blockFormat();
        QCOMPARE(fy.alignment(), fx.alignment());
        // Rounding to fifteenths absorbs small floating-point drift: 48 and 48.01 both give 720,
        // while 48 and 48.1 give 720 and 722.
        QCOMPARE(qRound(fy.leftMargin() * 15), qRound(fx.leftMargin() * 15));
        QCOMPARE(qRound(fy.textIndent() * 15), qRound(fx.textIndent() * 15));
        QCOMPARE(qRound(fy.rightMargin() * 15), qRound(fx.rightMargin() * 15));
        // Compares only the number of tab stops, not their positions.
        QCOMPARE(fy.tabPositions().size(), fx.tabPositions().size());
        QCOMPARE(bool(y.textList()), bool(x.textList()));
        // Reached only if both blocks agree on having a list, because a failed QCOMPARE returns
        // from the function. y.textList() is therefore not null here.
        if (x.textList()) QCOMPARE(y.textList()->format().style(), x.textList()->format().style());
    }
}

void TestRtfCorpus::agreement() {
    SCRIVLET_REQUIRE("corpus", !QDir(corpusDir()).entryList({QStringLiteral("*.rtf")}).isEmpty(),
                     "the RTF corpus in ../shared/rtf-corpus");
    // Also guards the division below. The sum is empty when this function is run on its own,
    // without the reading tests before it.
    QVERIFY2(total.runs > 0, "the round trips feed this sum: run them with it");
    const double pct = 100.0 * total.agree / total.runs;
    qInfo().noquote() << QStringLiteral("RTF corpus: %1 of %2 formatting runs agree (%3%); %4 runs "
                                        "left out as known limits of the reference")
                             .arg(total.agree)
                             .arg(total.runs)
                             .arg(pct, 0, 'f', 2)
                             .arg(total.referenceLimits);
    // Shown separately because the large files hold so many runs that they could hide a change in
    // the small ones. qMax avoids a division by zero when only large files were read.
    qInfo().noquote() << QStringLiteral("  without the large files: %1 of %2 (%3%)")
                             .arg(total.smallAgree)
                             .arg(total.smallRuns)
                             .arg(100.0 * total.smallAgree / qMax(1, total.smallRuns), 0, 'f', 2);
    // Lists the first 20 disagreements by default and up to 100000 with the variable set. The
    // limits are listed only in the second case.
    const int show = qEnvironmentVariableIsSet("RTF_CORPUS_VERBOSE") ? 100000 : 20;
    for (const QString& d : total.disagreements.mid(0, show))
        qInfo().noquote() << "  differs:" << d;
    if (qEnvironmentVariableIsSet("RTF_CORPUS_VERBOSE"))
        for (const QString& d : total.limits)
            qInfo().noquote() << "  reference limit:" << d;
    // The pass mark for the whole corpus: 980 of 1000 runs pass, 979 do not. A single differing
    // run does not fail reading(), so formatting regressions show up here.
    QVERIFY2(pct >= 98.0, "fewer than 98% of the formatting runs agree with the reference");
}

QTEST_MAIN(TestRtfCorpus)
#include "tst_rtfcorpus.moc"
