// Drag and drop in documents through the real windows: which presses start a drag, what a
// drag offers with and without a selection, the untitled document saved first, a drop on
// the same window doing nothing, and drops of RTF, text, a picture, files and a folder sent
// to the text area as drop events.

#include "WindowTestCase.h"
#include "app/frmMyMDI.h"
#include "editor/DocumentDragDrop.h"
#include "editor/frmText.h"
#include "testing/ScriptedDialogs.h"

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {

// Mouse and drop events of a scroll area arrive at its viewport, so sending them to the editor
// widget itself would miss the handlers. The cast is not checked: the editor has to be a
// QAbstractScrollArea.
QWidget* textArea(frmText* doc) {
    return qobject_cast<QAbstractScrollArea*>(doc->RichTextBox1->editorWidget())->viewport();
}

// The file is created empty and the text set after opening, so the same plain text serves for both
// kinds: page.html opens as a plain document and doc.rtf as a rich one, without any RTF having to
// be written.
frmText* openDocument(TestEnv& env, frmMyMDI& main, const QString& name, const QString& text) {
    const QString path = env.work() + "/" + name;
    TestEnv::writeFile(path, "");
    frmText* doc = TestEnv::open(main, path);
    doc->RichTextBox1->setText(text);
    return doc;
}

// A length of 0 only places the caret, as in select(target, 1, 0), which puts it between the two
// brackets.
void select(frmText* doc, int start, int length) {
    doc->RichTextBox1->setSelStart(start);
    doc->RichTextBox1->setSelLength(length);
}

// Sends data to the document's text area as a drop offering copy; returns the effect taken.
Qt::DropAction dropOn(frmText* doc, QMimeData* data,
                      Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction) {
    QWidget* area = textArea(doc);
    // A drop is preceded by a drag entering the widget, so both events are sent in that order.
    // Only the drop's outcome is returned.
    QDragEnterEvent enter(QPoint(5, 5), offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &enter);
    QDropEvent drop(QPointF(5, 5), offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &drop);
    // A drop event carries a proposed action from the start, even when nobody accepts it. Without
    // the check a refused drop would be reported as a copy.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

QByteArray png(const QColor& color) {
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name ending from which it could be chosen.
    picture.save(&buffer, "PNG");
    return bytes;
}

// Pictures and file icons embedded in a rich document.
int pictureCount(frmText* doc) {
    int count = 0;
    // Each picture is one character in the text, and neighbouring pictures of equal format can
    // share a fragment. Adding the fragment's length therefore counts two such pictures as 2,
    // where counting fragments would give 1.
    const QTextDocument* content = doc->RichTextBox1->richDocument();
    for (QTextBlock b = content->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) count += it.fragment().length();
    return count;
}

} // namespace

class TestDocumentDragDrop : public WindowTestCase {
    Q_OBJECT
private slots:
    void pressesThatDrag_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("drags");
        // Each press is tried in a plain and in a rich document, since both must follow the same
        // rules. The file name in front keeps the row names apart.
        for (const QString name : {"page.html", "doc.rtf"}) {
            const QByteArray kind = name.toLatin1();
            // The left button alone belongs to selecting text; with Shift, Ctrl or Alt it starts a
            // drag.
            QTest::newRow(kind + " plain") << name << int(Qt::LeftButton) << 0 << false;
            QTest::newRow(kind + " shift")
                << name << int(Qt::LeftButton) << int(Qt::ShiftModifier) << true;
            QTest::newRow(kind + " ctrl")
                << name << int(Qt::LeftButton) << int(Qt::ControlModifier) << true;
            QTest::newRow(kind + " alt")
                << name << int(Qt::LeftButton) << int(Qt::AltModifier) << true;
            QTest::newRow(kind + " middle ctrl")
                << name << int(Qt::MiddleButton) << int(Qt::ControlModifier) << true;
            // A modifier is not enough by itself: the right button never drags in these rows, even
            // with Shift.
            QTest::newRow(kind + " right shift")
                << name << int(Qt::RightButton) << int(Qt::ShiftModifier) << false;
        }
    }
    void pressesThatDrag() {
        QFETCH(QString, name);
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(bool, drags);
        auto main = env.start();
        frmText* doc = openDocument(env, *main, name, "alpha beta gamma");
        DocumentDragDrop* dnd = doc->dragDrop();
        int started = 0;
        bool activeDuringDrag = false;
        // The function takes over the data and has to delete it. DragOutActive is read in here
        // because it is cleared again by the time the mouse calls return.
        dnd->runDrag = [&](QMimeData* data) {
            ++started;
            activeDuringDrag = doc->DragOutActive;
            delete data;
            return Qt::IgnoreAction;
        };
        // 16 is the length of "alpha beta gamma", so the whole text is selected.
        select(doc, 0, 16);
        doc->DragOutActive = true; // left over: every click clears it
        // The caret stands at the end of the selection, so a point 20 pixels to its left falls on
        // selected text.
        const QPoint inside = doc->RichTextBox1->caretRect().center() - QPoint(20, 0);
        QTest::mousePress(textArea(doc), Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers),
                          inside);
        QTest::mouseRelease(textArea(doc), Qt::MouseButton(button),
                            Qt::KeyboardModifiers(modifiers), inside);
        // Counting the calls also catches a press and release that would start two drags.
        QCOMPARE(started, drags ? 1 : 0);
        QCOMPARE(activeDuringDrag, drags);
        QVERIFY(!doc->DragOutActive);
        // A plain press inside the selection selects afresh, so nothing can be dragged away.
        if (button == Qt::LeftButton && !modifiers) QCOMPARE(doc->RichTextBox1->selLength(), 0);
        // The drag ended with IgnoreAction, so the source text must be left as it was.
        QCOMPARE(doc->RichTextBox1->text(), QString("alpha beta gamma"));
    }

    // A length of 0 means no selection, and then the whole document is offered. Text is offered
    // with LF between lines although the document was given CR LF.
    void offersSelectionOrWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain selection") << "page.html" << 5 << "alpha";
        QTest::newRow("plain whole") << "page.html" << 0 << "alpha\nbeta";
        QTest::newRow("rich selection") << "doc.rtf" << 5 << "alpha";
        QTest::newRow("rich whole") << "doc.rtf" << 0 << "alpha\nbeta";
    }
    void offersSelectionOrWhole() {
        QFETCH(QString, name);
        QFETCH(int, length);
        QFETCH(QString, text);
        auto main = env.start();
        frmText* doc = openDocument(env, *main, name, "alpha\r\nbeta");
        select(doc, 0, length);
        // The caller owns the returned data, so it is held in a unique_ptr.
        std::unique_ptr<QMimeData> data(dragMimeData(doc));
        // Plain documents offer RTF too, so the list and its order are the same for both kinds.
        QCOMPARE(data->formats(), QStringList({"text/plain", "text/rtf", "text/uri-list"}));
        QCOMPARE(data->text(), text);
        const QByteArray rtf = data->data("text/rtf");
        QVERIFY(rtf.startsWith("{\\rtf"));
        QVERIFY(rtf.contains("alpha"));
        // "beta" lies outside the five selected characters, so it may appear in the RTF only when
        // the whole document is offered.
        QCOMPARE(rtf.contains("beta"), length == 0);
        // The link names the document's file in every row, even when only a part of the text is
        // selected.
        QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(env.work() + "/" + name)});
        QCOMPARE(ask.asks.size(), 0);
    }

    // Saving is put off until a receiver asks for the file link. Building the data alone must show
    // no dialog, because a receiver that takes only the text never needs a file.
    void untitledDocumentIsSavedFirst() {
        auto main = env.start();
        main->mnuNew_Click();
        frmText* doc = main->activeDocument();
        QVERIFY(doc->caption().startsWith("Untitled:"));
        QTest::keyClicks(doc->RichTextBox1->editorWidget(), "typed");
        std::unique_ptr<QMimeData> data(dragMimeData(doc));
        QCOMPARE(ask.asks.size(), 0); // nothing asked until the file is asked for
        const QString chosen = env.work() + "/named.txt";
        // Queued before urls() is called, since that call opens the save dialog and waits for its
        // answer.
        ask.answerFile(chosen);
        QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(chosen)});
        // The text must already be in the file when the link is handed out, or the receiver would
        // find nothing to open.
        QCOMPARE(TestEnv::readFile(chosen), QByteArray("typed"));
        QCOMPARE(doc->caption(), chosen);
        QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(chosen)}); // asked once
        QCOMPARE(ask.asks.size(), 1);
    }

    // Dropped on its own window a drag does nothing; dropped on another document its
    // selection arrives with its formatting.
    void dragIntoSameAndOtherDocument() {
        auto main = env.start();
        frmText* source = openDocument(env, *main, "source.rtf", "bold text");
        select(source, 0, 4);
        source->RichTextBox1->setSelBold(true);
        frmText* target = openDocument(env, *main, "target.rtf", "[]");
        select(target, 1, 0);
        // Both start with the opposite of the expected result, so the test also fails if the
        // function below is never called.
        Qt::DropAction onSelf = Qt::CopyAction, onOther = Qt::IgnoreAction;
        source->dragDrop()->runDrag = [&](QMimeData* data) {
            // Both drops take place inside runDrag, while the source's drag is still going on, and
            // use the same data object. It is deleted only after the second one.
            onSelf = dropOn(source, data);
            onOther = dropOn(target, data);
            delete data;
            return onOther;
        };
        // startDrag() passes on the action that runDrag returned, here the one from the other
        // document.
        QCOMPARE(source->dragDrop()->startDrag(), Qt::CopyAction);
        QCOMPARE(onSelf, Qt::IgnoreAction);
        QCOMPARE(source->RichTextBox1->text(), QString("bold text"));
        // The data also carries a link to source.rtf, so this shows that no further document was
        // opened from it.
        QCOMPARE(main->loadedDocuments().size(), 2);
        QCOMPARE(onOther, Qt::CopyAction);
        QCOMPARE(target->RichTextBox1->text(), QString("[bold]"));
        // Position 2 in "[bold]" is the "o", well inside the dropped text, so the brackets' own
        // format cannot affect the answer.
        select(target, 2, 1);
        QCOMPARE(target->RichTextBox1->selBold(), richtext::Tri::True);
        QVERIFY(!source->DragOutActive);
        QCOMPARE(ask.asks.size(), 0);
    }

    void dropsTextAndRtf_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("expected");
        // The bold group lets the plain document rows show that RTF arrives there as readable text
        // and not as its codes.
        const QByteArray rtf = "{\\rtf1\\ansi {\\b from rtf}}";
        QTest::newRow("rich rtf") << "doc.rtf"
                                  << "text/rtf" << rtf << "[from rtf]";
        QTest::newRow("rich application/rtf") << "doc.rtf"
                                              << "application/rtf" << rtf << "[from rtf]";
        QTest::newRow("rich text") << "doc.rtf"
                                   << "text/plain" << QByteArray("typed") << "[typed]";
        QTest::newRow("plain rtf") << "page.html"
                                   << "text/rtf" << rtf << "[from rtf]";
        QTest::newRow("plain text") << "page.html"
                                    << "text/plain" << QByteArray("typed") << "[typed]";
    }
    void dropsTextAndRtf() {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QByteArray, payload);
        QFETCH(QString, expected);
        auto main = env.start();
        frmText* doc = openDocument(env, *main, name, "[selected]");
        // Selects the eight letters between the brackets. The drop replaces this selection, so the
        // brackets remain around the new text although the event points at (5, 5).
        select(doc, 1, 8);
        QMimeData data;
        data.setData(type, payload);
        // Adds a competing text, so the result shows that RTF is preferred. The text/plain rows
        // are left out because setText would overwrite their payload.
        if (type != "text/plain") data.setText("the plain text loses");
        QCOMPARE(dropOn(doc, &data), Qt::CopyAction);
        QCOMPARE(doc->RichTextBox1->text(), expected);
        // A drop that may only move is refused.
        QMimeData more;
        more.setText("moved");
        // Copy is not among the offered actions here, so accepting would promise the source a
        // move. The text must stay unchanged.
        QCOMPARE(dropOn(doc, &more, Qt::MoveAction), Qt::IgnoreAction);
        QCOMPARE(doc->RichTextBox1->text(), expected);
    }

    // A rich document takes image data as an embedded picture. A plain one has no place for it and
    // must refuse, leaving its text alone.
    void dropsPicture() {
        auto main = env.start();
        frmText* rich = openDocument(env, *main, "doc.rtf", "ab");
        select(rich, 1, 0);
        QMimeData data;
        data.setData("image/png", png(Qt::red));
        QCOMPARE(dropOn(rich, &data), Qt::CopyAction);
        QCOMPARE(pictureCount(rich), 1);
        // The picture counts as one character, so "ab" grows from 2 to 3.
        QCOMPARE(rich->RichTextBox1->textLength(), 3);
        frmText* plain = openDocument(env, *main, "page.html", "ab");
        QCOMPARE(dropOn(plain, &data), Qt::IgnoreAction);
        QCOMPARE(plain->RichTextBox1->text(), QString("ab"));
    }

    // Text, RTF, a picture or a file dropped onto protected text is refused, without a word.
    void dropsOntoProtectedTextAreRefused() {
        auto main = env.start();
        const QString file = env.work() + "/picture.png";
        TestEnv::writeFile(file, png(Qt::blue));
        frmText* doc = openDocument(env, *main, "doc.rtf", "[selected]");
        select(doc, 1, 8);
        doc->RichTextBox1->setSelProtected(true);
        for (const QString type : {"text/plain", "text/rtf", "image/png", "text/uri-list"}) {
            QMimeData data;
            if (type == "text/plain") data.setText("typed");
            if (type == "text/rtf") data.setData(type, "{\\rtf1\\ansi {\\b from rtf}}");
            if (type == "image/png") data.setData(type, png(Qt::red));
            if (type == "text/uri-list") data.setUrls({QUrl::fromLocalFile(file)});
            QCOMPARE(dropOn(doc, &data), Qt::IgnoreAction);
            QCOMPARE(doc->RichTextBox1->text(), QString("[selected]"));
        }
        QCOMPARE(pictureCount(doc), 0);
        QCOMPARE(ask.asks.size(), 0);
    }

    void dropsFilesInOrder() {
        auto main = env.start();
        const QString picture = env.work() + "/picture.png";
        const QString notes = env.work() + "/notes.txt";
        TestEnv::writeFile(picture, png(Qt::blue));
        TestEnv::writeFile(notes, "notes");
        frmText* doc = openDocument(env, *main, "doc.rtf", "");
        QMimeData data;
        // The picture comes first and the notes second; the text must end with the second file's
        // name, which shows that the order is kept.
        data.setUrls({QUrl::fromLocalFile(picture), QUrl::fromLocalFile(notes)});
        data.setText(picture + "\n" + notes); // as file managers add; the files win
        QCOMPARE(dropOn(doc, &data), Qt::CopyAction);
        QCOMPARE(ask.asks.size(), 0);
        // The picture as a picture, then the other file as its icon and name.
        QCOMPARE(pictureCount(doc), 2);
        const QString text = doc->RichTextBox1->text();
        QVERIFY2(text.endsWith("notes.txt"), qPrintable(text));
        // A picture file is shown without its name, unlike other files.
        QVERIFY(!text.contains("picture.png"));
    }

    // A folder ends the drop with the message; what came before it stays.
    void droppedFolderFails() {
        auto main = env.start();
        const QString first = env.work() + "/first.txt";
        const QString last = env.work() + "/last.txt";
        TestEnv::writeFile(first, "1");
        TestEnv::writeFile(last, "2");
        QDir().mkpath(env.work() + "/folder");
        frmText* doc = openDocument(env, *main, "doc.rtf", "");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(env.work() + "/folder"),
                      QUrl::fromLocalFile(last)});
        ask.expectOk();
        QCOMPARE(dropOn(doc, &data), Qt::IgnoreAction);
        QCOMPARE(ask.messages(),
                 QStringList{"OLE Error: Is a directory\r\n\r\nIf you are dragging items *from* "
                             "the Tree view, please make sure they are files only; *not* "
                             "folders.\r\nClick help for more information."});
        QCOMPARE(ask.asks.last().icon, Dialogs::Icon::Exclamation);
        const QString text = doc->RichTextBox1->text();
        QVERIFY(text.contains("first.txt"));
        QVERIFY(!text.contains("last.txt"));
    }

    // Plain documents hold no objects: dropped files open as documents of their own.
    void plainDocumentOpensDroppedFiles() {
        auto main = env.start();
        const QString one = env.work() + "/one.txt";
        const QString two = env.work() + "/two.html";
        TestEnv::writeFile(one, "first file");
        TestEnv::writeFile(two, "second file");
        frmText* doc = openDocument(env, *main, "page.html", "kept");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)});
        // The drop counts as a copy although this document does not change, because the files were
        // taken and opened elsewhere.
        QCOMPARE(dropOn(doc, &data), Qt::CopyAction);
        QCOMPARE(doc->RichTextBox1->text(), QString("kept"));
        QStringList captions;
        for (frmText* open : main->loadedDocuments())
            captions << open->caption();
        // The new documents follow the first one in the order in which the files were dropped.
        QCOMPARE(captions, QStringList({env.work() + "/page.html", one, two}));
        // The file opened last ends up as the active document.
        QCOMPARE(main->activeDocument()->RichTextBox1->text(), QString("second file"));
    }

private:
    // Returns a new object that the caller must delete; the tests put it straight into a
    // unique_ptr.
    static QMimeData* dragMimeData(frmText* doc) { return doc->dragDrop()->dragMimeData(); }
};

// Widgets need the QApplication that this main() creates. The moc file is included after it
// because the class is declared in this .cpp file.
QTEST_MAIN(TestDocumentDragDrop)
#include "tst_documentdragdrop.moc"
