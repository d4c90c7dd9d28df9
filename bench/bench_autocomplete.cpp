// The auto-complete drop-down with 999 entries in a document of the main window: from the
// typed "<" until the list is shown and the event queue is idle, a key typed while it follows
// the word, and a "<" typed at the end of a large HTML document (the colouring is asked
// whether a tag can start there). Prints medians of seven runs and the time to fill a
// window's drop-down.

#include "BenchSupport.h"
#include "app/AutoCompleteSwitch.h"
#include "app/frmMyMDI.h"
#include "editor/AutoCompletePopup.h"
#include "editor/frmText.h"
#include "platform/AppPaths.h"
#include "platform/RichTextBox.h"
#include "testing/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double sendKey(QWidget* to, int key, const QString& text) {
    QElapsedTimer t;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    t.start();
    QApplication::sendEvent(to, &press);
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const BenchHome home;
    QApplication app(argc, argv);
    home.markNotFirstRun();

    const QString list = home.path() + "/list.txt";
    {
        QFile f(list);
        f.open(QIODevice::WriteOnly);
        for (int i = 999; i >= 1; --i)
            f.write(QByteArray("<entry-") + QByteArray::number(i) + " class=\"c\">\r\n");
    }
    // About 15 MB of markup without a style element, so the search for one runs to the top.
    const QString page = home.path() + "/large.html";
    {
        QFile f(page);
        f.open(QIODevice::WriteOnly);
        const QByteArray line = "<p class=\"x\">Some text with <b>bold</b> words in it.</p>\n";
        for (qint64 written = 0; written < 15 * 1024 * 1024; written += line.size())
            f.write(line);
    }
    ScriptedDialogs ask;
    frmMyMDI main(frmMyMDI::standalone());
    main.show();
    main.Form_Activate();
    main.autoComplete().LoadAutoCompleteFile(list);
    main.autoComplete().mnuAutoCompleteToggle_Click();
    main.mnuNew_Click();
    frmText* doc = main.activeDocument();
    QCoreApplication::processEvents();

    QElapsedTimer t;
    t.start();
    doc->autoCompletePopup()->fill(main.autoComplete().list().entries());
    const double fill = t.nsecsElapsed() / 1e6;

    std::vector<double> open, follow;
    QWidget* editor = doc->RichTextBox1->editorWidget();
    for (int run = 0; run < 7; ++run) {
        editor->setFocus();
        open.push_back(sendKey(editor, Qt::Key_Less, "<"));
        follow.push_back(sendKey(editor, Qt::Key_E, "e"));
        sendKey(editor, Qt::Key_Escape, QString());
    }

    QString pagePath = page;
    main.OpenPath(pagePath);
    frmText* large = main.activeDocument();
    QCoreApplication::processEvents();
    richtext::RichTextBox* box = large->RichTextBox1;
    std::vector<double> atEnd;
    bool opened = false;
    for (int run = 0; run < 7; ++run) {
        box->setSelStart(box->textLength());
        QCoreApplication::processEvents();
        box->editorWidget()->setFocus();
        atEnd.push_back(sendKey(box->editorWidget(), Qt::Key_Less, "<"));
        opened = large->autoCompletePopup()->isActive();
        sendKey(box->editorWidget(), Qt::Key_Escape, QString());
    }
    std::printf("Auto-complete drop-down, %d entries: opens in %.1f ms (median of 7, worst %.1f "
                "ms), follows a typed key in %.2f ms; filling a window's drop-down %.1f ms\n",
                doc->Combo1->count(), median(open), *std::max_element(open.begin(), open.end()),
                median(follow), fill);
    std::printf(
        "\"<\" at the end of a %.0f MB HTML document: %.1f ms (median of 7, drop-down %s)\n",
        box->textLength() / 1048576.0, median(atEnd), opened ? "opened" : "not opened");
    return 0;
}
