// Find and replace over large documents opened in the main window: Replace All in a 10 MB
// document at three match counts, Find next through a 100 MB document with no match up to
// the end-of-search message, and Find next from the top to a row label near the end of a
// 100 MB table, whose first letter is on every line. Also prints the longest stretch without
// event processing.
// Usage: bench_find [--rich]   (--rich also runs Replace All in a 1 MB rich text document)

#include "BenchSupport.h"
#include "app/frmMyMDI.h"
#include "editor/DocumentEditing.h"
#include "editor/frmText.h"
#include "find/FindSession.h"
#include "platform/AppPaths.h"
#include "platform/RichTextBox.h"
#include "testing/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

// bytes of text with matches "foo" spread evenly over lines of 80 characters.
QString makeText(qint64 bytes, qint64 matches) {
    // Matches fall due at every / 2 and then each further every characters. For 10,000,000 bytes
    // and 100,000 matches every is 100, so they are due at sizes 50, 150, 250 and so on, the last
    // at 9,999,950. The filler holds no letter f, so the inserted words are the only matches.
    QString text;
    text.reserve(bytes + 100);
    const qint64 every = matches > 0 ? bytes / matches : bytes + 1;
    qint64 nextMatch = every / 2;
    int column = 0;
    static const char filler[] = "lorem ipsum dolor sit amet consectetur adipiscing elit sed ";
    int f = 0;
    while (text.size() < bytes) {
        if (matches > 0 && text.size() >= nextMatch) {
            text += QLatin1String("foo");
            column += 3;
            nextMatch += every;
        } else {
            text += QLatin1Char(filler[f]);
            // At the terminating zero the index goes back to 0, so the filler repeats without end.
            f = filler[f + 1] ? f + 1 : 0;
            ++column;
        }
        // A match goes in whole before this test, so a line break never splits one. A match added
        // at column 77 makes a line of 80 characters; with filler alone a line has 78.
        if (column >= 78) {
            text += QLatin1Char('\n');
            column = 0;
        }
    }
    return text;
}

// Writes the text to path, opens it through the main window and returns the document that is then
// active, with the caret at the start.
frmText* openWith(frmMyMDI& main, const QString& path, const QString& text) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    // Closing flushes the buffered text, so that OpenPath finds the whole file.
    f.close();
    QString p = path;
    main.OpenPath(p);
    frmText* doc = main.activeDocument();
    doc->RichTextBox1->setSelStart(0);
    QCoreApplication::processEvents();
    return doc;
}

// The modified flag is cleared first, so that the edits made by a run are no longer marked as
// unsaved when the close begins.
void closeDoc(frmMyMDI&, frmText* doc) {
    doc->setModified(false);
    doc->mnuClose_Click();
    QCoreApplication::processEvents();
}

void replaceAll(frmMyMDI& main, const QString& folder, const char* kind, const QString& ext,
                qint64 bytes, qint64 matches) {
    ScriptedDialogs ask;
    frmText* doc = openWith(main, folder + "/replace" + ext, makeText(bytes, matches));
    FindEngine& engine = main.findSession().engine();
    engine.FindText = QStringLiteral("foo");
    engine.FindRestart = true;
    ask.expectOk(); // the end of the search
    int updates = 0;
    FreezeMeter freeze;
    freeze.start();
    QElapsedTimer t;
    t.start();
    const int count = engine.replaceAll(QStringLiteral("barbaz"), [&](int) { ++updates; });
    const double seconds = t.nsecsElapsed() / 1e9;
    const double longest = freeze.stop();
    t.restart();
    doc->editing().mnuUndoItem_Click();
    const double undo = t.nsecsElapsed() / 1e9;
    std::printf("Replace All, %s %.0f MB, %lld matches: %.3f s (%.2f us a match), %d replaced, "
                "%d count-line updates, longest freeze %.0f ms; undo in one step %.3f s\n",
                kind, bytes / 1e6, matches, seconds, seconds * 1e6 / std::max<qint64>(1, matches),
                count, updates, longest, undo);
    closeDoc(main, doc);
}

void findNothing(frmMyMDI& main, const QString& folder, qint64 bytes, bool matchCase) {
    ScriptedDialogs ask;
    frmText* doc = openWith(main, folder + "/find.txt", makeText(bytes, 0));
    FindEngine& engine = main.findSession().engine();
    engine.FindText = QStringLiteral("needle");
    engine.FindMatchCase = matchCase ? 1 : 0;
    engine.FindRestart = true;
    ask.expectOk();
    FreezeMeter freeze;
    freeze.start();
    QElapsedTimer t;
    t.start();
    const int result = engine.findNext();
    const double seconds = t.nsecsElapsed() / 1e9;
    const double longest = freeze.stop();
    std::printf("Find next, plain %.0f MB, no match, %s: %.3f s to the end-of-search message "
                "(result %d, %d message), longest freeze %.0f ms\n",
                bytes / 1e6, matchCase ? "match case" : "any case", seconds, result,
                int(ask.messages().size()), longest);
    engine.FindMatchCase = 0;
    closeDoc(main, doc);
}

void findNearTheEnd(frmMyMDI& main, const QString& folder, bool matchCase) {
    ScriptedDialogs ask;
    QString text;
    const int rows = 1'300'000;
    text.reserve(qsizetype(rows) * 76);
    for (int i = 0; i < rows; ++i)
        text += QStringLiteral("<tr><td class=\"c%1\">Row %2</td><td>lorem ipsum dolor sit "
                               "amet</td></tr>\n")
                    .arg(i % 7)
                    .arg(i);
    frmText* doc = openWith(main, folder + "/rows.html", text);
    text.clear();
    FindEngine& engine = main.findSession().engine();
    engine.FindText = QStringLiteral("Row %1").arg(rows - 30);
    engine.FindMatchCase = matchCase ? 1 : 0;
    engine.FindRestart = true;
    QElapsedTimer t;
    t.start();
    const int result = engine.findNext();
    const double seconds = t.nsecsElapsed() / 1e9;
    std::printf("Find next, plain %.0f MB, a row label near the end, %s: %.1f ms (result %d)\n",
                doc->RichTextBox1->textLength() / 1e6, matchCase ? "match case" : "any case",
                seconds * 1000, result);
    engine.FindMatchCase = 0;
    closeDoc(main, doc);
}

} // namespace

int main(int argc, char** argv) {
    const BenchHome home;
    QApplication app(argc, argv);
    const bool rich = app.arguments().contains(QStringLiteral("--rich"));
    const bool once = app.arguments().contains(QStringLiteral("--once"));

    home.markNotFirstRun();

    frmMyMDI main(frmMyMDI::standalone());
    main.show();
    main.Form_Activate();
    QCoreApplication::processEvents();

    if (once) { // one run of the middle case, for profiling
        replaceAll(main, home.path(), "plain", ".txt", 10'000'000, 100'000);
        return 0;
    }
    for (qint64 matches : {10'000, 100'000, 1'000'000})
        replaceAll(main, home.path(), "plain", ".txt", 10'000'000, matches);
    if (rich)
        for (qint64 matches : {1'000, 10'000})
            replaceAll(main, home.path(), "rich", ".rtf", 1'000'000, matches);
    findNothing(main, home.path(), 100'000'000, false);
    findNothing(main, home.path(), 100'000'000, true);
    findNearTheEnd(main, home.path(), false);
    findNearTheEnd(main, home.path(), true);
    return 0;
}
