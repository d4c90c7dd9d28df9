// Printing through the real windows: the print dialog through the dialog seam, the selection
// or the whole document printed onto a PDF file read back with pdftotext, several pages for a
// long document, Cancel printing nothing; the preview and the export as PDF.

#include "WindowTestCase.h"
#include "app/CommandState.h"
#include "app/MainToolbar.h"
#include "app/frmMyMDI.h"
#include "editor/Printing.h"
#include "editor/frmText.h"
#include "testing/ScriptedDialogs.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QtTest>

namespace {

// The "-" sends the text to standard output. pdftotext ends a page with a form feed, which the
// tests use to count pages. On failure a marker comes back instead of text, and it shows up in the
// message of a failed check.
QString pdfText(const QString& path, const QStringList& options = {}) {
    QProcess run;
    run.start("pdftotext", QStringList(options) << path << "-");
    if (!run.waitForFinished(60000) || run.exitCode() != 0) return "<pdftotext failed>";
    return QString::fromUtf8(run.readAllStandardOutput());
}

// Runs a command of the active document through its menu item.
void run(const char* item) {
    // trigger() returns after the command has run, dialogs included, so their answers must be
    // queued beforehand.
    TestEnv::action(item)->trigger();
}

// A document of the kind given holding text, with [start, start + length) selected.
frmText* openDocument(TestEnv& env, frmMyMDI& main, const QString& name, const QString& text,
                      int start = 0, int length = 0) {
    const QString path = env.work() + "/" + name;
    // The file starts empty because its name alone decides between plain and rich text; the
    // contents are set in the open document.
    TestEnv::writeFile(path, "");
    frmText* doc = TestEnv::open(main, path);
    doc->RichTextBox1->setText(text);
    doc->RichTextBox1->setSelStart(start);
    doc->RichTextBox1->setSelLength(length);
    return doc;
}

} // namespace

class TestPrinting : public WindowTestCase {
    Q_OBJECT
private slots:
    // In "alpha beta\r\ngamma" the word "beta" takes offsets 6 to 9, hence start 6 and length 4. A
    // length of 0 means no selection, and the whole document is printed.
    void printsSelectionOrAll_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QStringList>("notPrinted");
        const QStringList all{"alpha", "beta", "gamma"};
        QTest::newRow("plain selection")
            << "page.html" << 6 << 4 << QStringList{"beta"} << QStringList{"alpha", "gamma"};
        QTest::newRow("plain whole") << "page.html" << 0 << 0 << all << QStringList{};
        QTest::newRow("rich selection")
            << "doc.rtf" << 6 << 4 << QStringList{"beta"} << QStringList{"alpha", "gamma"};
        QTest::newRow("rich whole") << "doc.rtf" << 0 << 0 << all << QStringList{};
    }
    void printsSelectionOrAll() {
        QFETCH(QString, name);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, notPrinted);
        auto main = env.start();
        openDocument(env, *main, name, "alpha beta\r\ngamma", start, length);
        printing::currentPrinter().setOutputFileName(pdf());
        ask.answerPrint(true);
        run("mnuPrint");
        // The dialog opens with the selection option chosen when text is selected.
        QCOMPARE(ask.asks.last().kind, Dialogs::Ask::Print);
        QCOMPARE(ask.asks.last().text, length ? QString("selection") : QString());
        const QString text = pdfText(pdf());
        for (const QString& word : printed)
            QVERIFY2(text.contains(word), qPrintable(text));
        for (const QString& word : notPrinted)
            QVERIFY2(!text.contains(word), qPrintable(text));
        // A 1 alone on the last line before the form feed: the page number at the foot of the
        // page.
        QVERIFY2(text.contains(QRegularExpression("\\n\\s*1\\s*\\f")), qPrintable(text));
    }

    // Plain documents print in their syntax colours: the tags of an HTML page are not black.
    void plainDocumentsKeepTheirColours() {
        auto main = env.start();
        openDocument(env, *main, "page.html", "<p class=\"x\">hello</p>");
        printing::currentPrinter().setOutputFileName(pdf());
        ask.answerPrint(true);
        run("mnuPrint");
        const QString png = env.root() + "/page";
        QCOMPARE(QProcess::execute("pdftoppm", {"-r", "40", "-png", "-singlefile", pdf(), png}), 0);
        const QImage page(png + ".png");
        QVERIFY(!page.isNull());
        int coloured = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (qAbs(c.red() - c.blue()) > 60 || qAbs(c.green() - c.blue()) > 60) ++coloured;
            }
        QVERIFY(coloured > 5);
    }

    // 2 cm margins: the text starts 56.7 points from the paper's top-left corner.
    void pagesHaveTheirMargins() {
        auto main = env.start();
        openDocument(env, *main, "doc.rtf", "Margins");
        printing::currentPrinter().setOutputFileName(pdf());
        ask.answerPrint(true);
        run("mnuPrint");
        // With -bbox the output gives the box of each word in points from the top-left corner; 2
        // cm are 2 / 2.54 * 72 = 56.7 points.
        const QString boxes = pdfText(pdf(), {"-bbox"});
        const QRegularExpression word("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Margins<");
        const QRegularExpressionMatch m = word.match(boxes);
        QVERIFY2(m.hasMatch(), qPrintable(boxes));
        QVERIFY(qAbs(m.captured(1).toDouble() - 56.7) < 2);
        // The tolerance is wider than for the left edge because the top of a word's box depends on
        // the metrics of the font.
        QVERIFY(qAbs(m.captured(2).toDouble() - 56.7) < 6);
    }

    // Paragraph indents print at their length and text at its point size, as the window shows
    // them; pdftotext gives the words' boxes in points from the paper's corner.
    void indentsAndSizesPrintAsShown_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QList<double>>("offsets"); // of each word's left from "Plain", points
        QTest::addColumn<QString>("command");       // printed or exported as PDF
        const QByteArray rtf =
            "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}"
            "{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat5{\\leveltext\\'02\\'00.;}"
            "{\\levelnumbers\\'01;}}\\listid8}}"
            "{\\*\\listoverridetable{\\listoverride\\listid8\\ls1}}"
            "\\f0\\fs40 Plain\\par\\li1134 Indented\\par\\li0\\fi1440 First\\par"
            "\\pard\\li1440\\fi-720 Hanging\\par\\pard\\ls1\\li720\\fi-360 Fifth\\par}";
        // "5." is the number of a list Qt cannot number itself, drawn by the program: "5. " in
        // DejaVu Sans at 20 points (25.4 points) ends where the item's text starts.
        const QStringList words{"Indented", "First", "Hanging", "Fifth", "5."};
        const QList<double> offsets{56.7, 72, 36, 36, 10.6};
        QTest::newRow("rich: 2 cm, 1 inch, 0.5 inch, a list from 5")
            << "indents.rtf" << rtf << words << offsets << "mnuPrint";
        QTest::newRow("rich, exported as PDF")
            << "indents.rtf" << rtf << words << offsets << "mnuExportPdf";
        // Two spaces of DejaVu Sans Mono at 20 points: 0.602 em each.
        QTest::newRow("plain: two spaces at 20 points")
            << "plain.txt" << QByteArray("Plain\n  Indented\n") << QStringList{"Indented"}
            << QList<double>{24.08} << "mnuPrint";
    }
    void indentsAndSizesPrintAsShown() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, words);
        QFETCH(QList<double>, offsets);
        QFETCH(QString, command);
        auto main = env.start();
        const QString path = env.work() + "/" + name;
        TestEnv::writeFile(path, content);
        frmText* doc = TestEnv::open(*main, path);
        if (name.endsWith(".txt")) doc->RichTextBox1->setDocumentFont("DejaVu Sans Mono", 20);
        printing::currentPrinter().setOutputFileName(pdf());
        if (command == "mnuPrint")
            ask.answerPrint(true);
        else
            ask.answerFile(pdf());
        run(command.toLatin1());
        const QString boxes = pdfText(pdf(), {"-bbox"});
        auto box = [&boxes](const QString& word) -> QRectF {
            const QRegularExpression re("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                        "yMax=\"([0-9.]+)\">" +
                                        QRegularExpression::escape(word) + "<");
            const QRegularExpressionMatch m = re.match(boxes);
            if (!m.hasMatch()) return {};
            return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        };
        const QRectF plain = box("Plain");
        QVERIFY2(plain.isValid(), qPrintable(boxes));
        QVERIFY(qAbs(plain.left() - 56.7) < 1.5);
        // A font's box is its ascent and descent: a little over its size, 20 points.
        QVERIFY2(plain.height() > 20 && plain.height() < 27,
                 qPrintable(QString::number(plain.height())));
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QRectF word = box(words.at(i));
            QVERIFY2(word.isValid(), qPrintable(words.at(i)));
            QVERIFY2(qAbs(word.left() - plain.left() - offsets.at(i)) < 1.5,
                     qPrintable(words.at(i) + ": " + QString::number(word.left() - plain.left())));
        }
    }

    void longDocumentPrintsSeveralPages() {
        auto main = env.start();
        QString text;
        for (int i = 1; i <= 300; ++i)
            text += QString("line %1\r\n").arg(i);
        openDocument(env, *main, "long.txt", text);
        printing::currentPrinter().setOutputFileName(pdf());
        ask.answerPrint(true);
        run("mnuPrint");
        const QString printed = pdfText(pdf());
        // One form feed per page, so this asks for at least four pages.
        QVERIFY(printed.count('\f') >= 4);
        QVERIFY(printed.contains("line 1\n"));
        QVERIFY(printed.contains("line 300"));
    }

    // Stopped from its progress report, printing ends after the page in hand.
    void progressCanStop() {
        auto main = env.start();
        QString text;
        for (int i = 1; i <= 300; ++i)
            text += QString("line %1\r\n").arg(i);
        frmText* doc = openDocument(env, *main, "long.txt", text);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(pdf());
        // Stays at -1 if progress is not reported at all, which the last check would catch.
        double reported = -1;
        const printing::Result result =
            printing::print(*doc->RichTextBox1, printer, [&](double done) {
                reported = done;
                return false;
            });
        QVERIFY(result.cancelled);
        QCOMPARE(result.pages, 1);
        QVERIFY(reported > 0 && reported < 0.5);
    }

    void cancelPrintsNothing() {
        auto main = env.start();
        openDocument(env, *main, "page.html", "alpha");
        QPrinter& printer = printing::currentPrinter();
        printer.setOutputFileName(pdf());
        // A copy taken before the dialog, to show that Cancel leaves the shared printer's page
        // settings and output file alone.
        const QPageLayout before = printer.pageLayout();
        ask.answerPrint(false);
        run("mnuPrint");
        // Meaningful because init() has removed any earlier PDF.
        QVERIFY(!QFile::exists(pdf()));
        QCOMPARE(printer.outputFileName(), pdf());
        QVERIFY(printer.pageLayout().isEquivalentTo(before));
    }

    void exportsPdf() {
        auto main = env.start();
        openDocument(env, *main, "page.html", "alpha beta");
        const QString target = env.work() + "/out.pdf";
        ask.answerFile(""); // cancelled: nothing written
        run("mnuExportPdf");
        QVERIFY(!QFile::exists(target));
        ask.answerFile(target);
        run("mnuExportPdf");
        QCOMPARE(ask.asks.last().kind, Dialogs::Ask::SaveFile);
        // The proposed name is the document's own path with the ending changed to .pdf. The answer
        // differs from it, so the output must go where the answer says.
        QCOMPARE(ask.asks.last().file.fileName, env.work() + "/page.pdf");
        QVERIFY(pdfText(target).contains("alpha beta"));
    }

    void previewShowsThePages() {
        auto main = env.start();
        QString text;
        for (int i = 1; i <= 200; ++i)
            text += QString("line %1\r\n").arg(i);
        openDocument(env, *main, "long.txt", text);
        int pages = 0;
        // Runs while the preview is open and stores the count in the test's variable; by the time
        // run() returns the dialog is closed.
        ask.answerModal([&pages](QDialog* dialog) {
            auto* widget = dialog->findChild<QPrintPreviewWidget*>();
            // Has the pages laid out now, so that the count read next is up to date.
            widget->updatePreview();
            pages = widget->pageCount();
            return int(QDialog::Accepted);
        });
        run("mnuPrintPreview");
        QVERIFY(pages >= 3);
    }

    // The toolbar's Print button prints the active document; the File menu's new items have
    // access keys of their own.
    void reachedFromToolbarAndMenu() {
        auto main = env.start();
        openDocument(env, *main, "page.html", "from the toolbar");
        printing::currentPrinter().setOutputFileName(pdf());
        QVERIFY(main->Toolbar1()->buttonAction("Print")->isEnabled());
        ask.answerPrint(true);
        main->Toolbar1()->buttonAction("Print")->trigger();
        QVERIFY(pdfText(pdf()).contains("from the toolbar"));

        QMenu* file = nullptr;
        for (QAction* a : main->commandState().documentMenuBar()->actions())
            if (a->text() == "&File") file = a->menu();
        QVERIFY(file);
        QMap<QChar, QStringList> byKey;
        for (QAction* a : file->actions()) {
            const qsizetype amp = a->text().indexOf('&');
            if (a->isVisible() && amp >= 0) byKey[a->text().at(amp + 1).toLower()] << a->text();
        }
        QCOMPARE(byKey.value('w'), QStringList{"Print previe&w..."});
        QCOMPARE(byKey.value('e'), QStringList{"&Export as PDF..."});
    }

private:
    // In the test's own home: runs of the suite in other build trees print at the same time.
    QString pdf() const { return env.root() + "/printed.pdf"; }
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
