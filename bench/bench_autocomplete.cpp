// Opening the auto-complete drop-down with 999 entries in a document of the main window: from
// the typed "<" until the list is shown and the event queue is idle. Prints the median of
// seven openings and the time to fill a window's drop-down.

#include "BenchSupport.h"
#include "app/AutoCompleteSwitch.h"
#include "app/frmMyMDI.h"
#include "editor/AutoCompletePopup.h"
#include "editor/frmText.h"
#include "platform/AppPaths.h"
#include "platform/RichTextBox.h"
#include "testing/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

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

    std::vector<double> open;
    QWidget* editor = doc->RichTextBox1->editorWidget();
    for (int run = 0; run < 7; ++run) {
        editor->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Less, Qt::NoModifier, "<");
        t.restart();
        QApplication::sendEvent(editor, &press);
        QCoreApplication::processEvents();
        open.push_back(t.nsecsElapsed() / 1e6);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(doc->Combo1, &escape);
        QCoreApplication::processEvents();
    }
    std::sort(open.begin(), open.end());
    std::printf(
        "Auto-complete drop-down, %d entries: opens in %.1f ms (median of 7, worst %.1f ms); "
        "filling a window's drop-down %.1f ms\n",
        doc->Combo1->count(), open[open.size() / 2], open.back(), fill);
    return 0;
}
