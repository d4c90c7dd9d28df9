// The Defaults dialog over a stand-in main window: filled from memory, OK writes exactly the
// keys in their order and applies them in order, Cancel writes nothing, the field rules and
// the font, colour and file dialogs it asks through the dialog seam.

#include "options/ApplyPreferences.h"
#include "options/DefaultsCommand.h"
#include "options/OptionsHost.h"
#include "options/TabStops.h"
#include "options/frmOptions.h"
#include "platform/rtf/Rtf.h"
#include "testing/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <functional>

namespace {

class FakeOptionsHost : public OptionsHost {
public:
    QWidget* dialogOwner() override { return &main; }
    Preferences preferences() override { return memory; }
    void setPreferences(const Preferences& values) override { memory = values; }
    void saveSetting(const QString& key, const QString& value) override {
        keys << key;
        values[key] = value;
    }
    void tabStopsChanged() override {
        calls << "tabs " + memory.tabs + " " + QString::number(memory.backColor);
    }
    void documentFontChanged() override {
        calls << "font " + memory.fontName + " " + QString::number(memory.fontSize);
    }
    void extensionsChanged() override { calls << "extensions " + memory.extensions; }
    QString defaultExtensions() override { return ".txt,.rtf"; }
    void showHelpTopic(int topic) override { calls << "help " + QString::number(topic); }
    QString shownNotesFile() override { return notesShown; }
    QList<QPair<QString, QString>> spellingLanguages() override {
        return {{"de_DE", "German (Germany)"}, {"en_US", "English (United States)"}};
    }

    QWidget main;
    Preferences memory;
    // Keeps order and duplicates, which values cannot: a QMap sorts by key and holds only the last
    // value for each.
    QStringList keys;
    QMap<QString, QString> values;
    QStringList calls;
    QString notesShown;
};

// Finds a control by object name and type. A missing one ends the whole run through qFatal, so
// callers can dereference the result without a null check.
template <typename T> T* child(QDialog* dialog, const char* name) {
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!found) qFatal("no control %s", name);
    return found;
}

// Index 4 looks up "Command1_4". The temporary byte array lives until the full expression ends, so
// the pointer handed to child stays valid during the search.
QPushButton* button(QDialog* dialog, int index) {
    return child<QPushButton>(dialog, QByteArray("Command1_" + QByteArray::number(index)));
}

// Opens the dialog through its menu command; edit runs inside it, then the button is pressed.
// answers scripts what the dialog itself asks.
void runDialog(DefaultsCommand& command, ScriptedDialogs& ask,
               const std::function<void(QDialog*)>& edit, int pressed,
               const std::function<void()>& answers = {}) {
    // Scripted before the command runs, because the click below opens the dialog. The lambda
    // captures this function's parameters by reference, so it must not be called after runDialog
    // returns.
    ask.answerModal([&](QDialog* dialog) {
        // A failing QCOMPARE or QVERIFY inside edit returns only from that lambda. The button is
        // still pressed afterwards, so the dialog closes and the test function goes on.
        edit(dialog);
        button(dialog, pressed)->click();
        return dialog->result();
    });
    // Queued after the dialog's own answer, since the font, colour and file questions come from
    // inside it. The dialog is thus entry 0 in ask.asks and the first nested question entry 1.
    if (answers) answers();
    command.mnuPrefItem_Click();
}

const QStringList AllKeys = {"SaveWindowState",
                             "Tabs",
                             "rtbBackColor",
                             "TreeSync",
                             "TreeDelMethod",
                             "AutoLoadProject",
                             "Font",
                             "Extensions",
                             "AutoCopy",
                             "QuoteFile",
                             "NotesFile",
                             "TextBlocks",
                             "AutoCompleteAtStartup",
                             "AutoTagFile",
                             "EmailApp",
                             "NewsApp",
                             "SNewsApp",
                             "FTPApp",
                             "ShowHiddenText",
                             "SpellingLanguage",
                             "ReopenDocuments"};

Preferences remembered() {
    Preferences p;
    p.autoLoadProject = true;
    p.reopenDocuments = false;
    p.extensions = ".txt,.htm*";
    p.tabs = "720";
    p.fontName = "Arial";
    p.fontSize = 10.5;
    p.backColor = 255;
    p.treeDelMethod = true;
    p.quoteFile = "/q/Quotes.txt";
    p.notesFile = "/n/Notes.txt";
    p.textBlocksFile = "/t/Blocks.txt";
    p.autoTagFile = "/a/AutoComplete.txt";
    p.emailApp = "mutt";
    p.spellingLanguage = "fr_FR"; // chosen before, no longer installed
    return p;
}

} // namespace

class TestOptions : public QObject {
    Q_OBJECT
private slots:
    void fillsFromMemoryAndCancelWritesNothing() {
        FakeOptionsHost host;
        host.memory = remembered();
        ScriptedDialogs ask;
        DefaultsCommand command(host);
        for (int pass = 0; pass < 2; ++pass) {
            runDialog(
                command, ask,
                [&](QDialog* d) {
                    QCOMPARE(d->windowTitle(), QString("Defaults"));
                    QVERIFY(child<QCheckBox>(d, "Check2")->isChecked());
                    QVERIFY(!child<QCheckBox>(d, "Check3")->isChecked());
                    QVERIFY(!child<QCheckBox>(d, "Check7")->isChecked());
                    QCOMPARE(child<QLineEdit>(d, "Text1")->text(), QString(".txt,.htm*"));
                    QCOMPARE(child<QLineEdit>(d, "Text3")->text(), QString("720"));
                    QCOMPARE(child<QLabel>(d, "Label1")->text(), QString("Arial"));
                    QCOMPARE(child<QLabel>(d, "Label3")->text(), QString("10.5"));
                    QVERIFY(child<QRadioButton>(d, "optDelete_1")->isChecked());
                    QCOMPARE(child<QLineEdit>(d, "Text2")->text(), QString("/q/Quotes.txt"));
                    QCOMPARE(child<QLineEdit>(d, "Text4")->text(), QString("/n/Notes.txt"));
                    QCOMPARE(child<QLineEdit>(d, "Text5")->text(), QString("/t/Blocks.txt"));
                    QCOMPARE(child<QLineEdit>(d, "Text7_0")->text(), QString("mutt"));
                    QCOMPARE(child<QLineEdit>(d, "Text7_3")->text(), QString("FTP://"));
                    QCOMPARE(qobject_cast<frmOptions*>(d)->backColor(), 255);
                    auto* spelling = child<QComboBox>(d, "cboSpellingLanguage");
                    QCOMPARE(spelling->count(), 4); // the system's, two installed, the one kept
                    QCOMPARE(spelling->currentText(), QString("fr_FR (not installed)"));
                    // Edits before a Cancel are discarded.
                    child<QLineEdit>(d, "Text1")->setText(".xml");
                    child<QCheckBox>(d, "Check2")->setChecked(false);
                    child<QTabWidget>(d, "TabStrip1")->setCurrentIndex(5);
                },
                1);
            QVERIFY(host.keys.isEmpty());
            QVERIFY(host.calls.isEmpty());
            QCOMPARE(host.memory.extensions, QString(".txt,.htm*"));
        }
        // The dialog is kept, with the tab last shown.
        QCOMPARE(command.dialog()->TabStrip1()->currentIndex(), 5);
        QCOMPARE(ask.unanswered, 0);
    }

    void okWritesExactlyTheKeysInOrderAndAppliesInOrder() {
        FakeOptionsHost host;
        host.memory = remembered();
        ScriptedDialogs ask;
        DefaultsCommand command(host);
        runDialog(
            command, ask,
            [&](QDialog* d) {
                child<QLineEdit>(d, "Text1")->setText("  .txt,.css  ");
                child<QLineEdit>(d, "Text3")->setText(" 1440 ");
                child<QCheckBox>(d, "Check3")->setChecked(true);
                child<QCheckBox>(d, "Check7")->setChecked(true);
                child<QCheckBox>(d, "Check1")->setChecked(true);
                QVERIFY(!child<QCheckBox>(d, "Check6")->isChecked()); // hidden text: off at first
                child<QCheckBox>(d, "Check6")->setChecked(true);
                child<QRadioButton>(d, "optDelete_0")->setChecked(true);
                child<QLineEdit>(d, "Text2")->setText(" /q/Other.txt ");
                auto* spelling = child<QComboBox>(d, "cboSpellingLanguage");
                spelling->setCurrentIndex(spelling->findText("German (Germany) (de_DE)"));
                button(d, 4)->click();
            },
            0, [&] { ask.answerColor(0x00FF00); });
        QCOMPARE(host.keys, AllKeys);
        QCOMPARE(host.values["SaveWindowState"], QString("True"));
        QCOMPARE(host.values["Tabs"], QString("1440"));
        QCOMPARE(host.values["rtbBackColor"], QString::number(0x00FF00));
        QCOMPARE(host.values["TreeDelMethod"], QString("False"));
        QCOMPARE(host.values["AutoLoadProject"], QString("True"));
        QCOMPARE(host.values["Font"], QString("Arial,10.5"));
        QCOMPARE(host.values["Extensions"], QString(".txt,.css"));
        QCOMPARE(host.values["AutoCopy"], QString("True"));
        QCOMPARE(host.values["QuoteFile"], QString(" /q/Other.txt ")); // paths as typed
        QCOMPARE(host.values["AutoCompleteAtStartup"], QString("True"));
        QCOMPARE(host.values["ShowHiddenText"], QString("True"));
        QCOMPARE(host.values["SpellingLanguage"], QString("de_DE"));
        QCOMPARE(host.memory.spellingLanguage, QString("de_DE"));
        QVERIFY(rtf::showHiddenByDefault()); // RTF documents opened from now on show it
        rtf::setShowHiddenByDefault(false);
        QCOMPARE(host.values["ReopenDocuments"], QString("True"));
        QVERIFY(host.memory.reopenDocuments);
        // Open documents get the tab stops and background first, then the font, then the
        // document types follow the extensions.
        QCOMPARE(host.calls, QStringList({"tabs 1440 " + QString::number(0x00FF00),
                                          "font Arial 10.5", "extensions .txt,.css"}));
        QVERIFY(host.memory.autoCopy);
        QCOMPARE(ask.unanswered, 0);
    }

    void emptyInternetFieldsTakeTheirProtocols_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("empty") << QString()
                               << QStringList{"mailto:", "news://", "snews://", "FTP://"};
        // Blanks alone count as empty, so trimming has to come before the test for an empty field.
        QTest::newRow("blanks") << QString("   ")
                                << QStringList{"mailto:", "news://", "snews://", "FTP://"};
        QTest::newRow("trimmed") << QString(" prog ")
                                 << QStringList{"prog", "prog", "prog", "prog"};
    }
    void emptyInternetFieldsTakeTheirProtocols() {
        QFETCH(QString, typed);
        QFETCH(QStringList, stored);
        FakeOptionsHost host;
        ScriptedDialogs ask;
        DefaultsCommand command(host);
        runDialog(
            command, ask,
            [&](QDialog* d) {
                for (const char* name : {"Text7_0", "Text7_1", "Text7_2", "Text7_3"})
                    child<QLineEdit>(d, name)->setText(typed);
            },
            0);
        // The inner parentheses keep the preprocessor from splitting the braced list at its commas
        // into extra macro arguments.
        QCOMPARE((QStringList{host.values["EmailApp"], host.values["NewsApp"],
                              host.values["SNewsApp"], host.values["FTPApp"]}),
                 stored);
        QCOMPARE(host.memory.ftpApp, stored.last());
    }

    // An empty value stands for the default list: the field shows it, and an emptied field
    // stores it rather than an empty text.
    void anEmptiedExtensionsFieldStoresTheDefaultList() {
        FakeOptionsHost host;
        ScriptedDialogs ask;
        DefaultsCommand command(host);
        runDialog(
            command, ask,
            [&](QDialog* d) {
                auto* extensions = child<QLineEdit>(d, "Text1");
                QCOMPARE(extensions->text(), QString(".txt,.rtf"));
                extensions->setText("  ");
            },
            0);
        QCOMPARE(host.values["Extensions"], QString(".txt,.rtf"));
        QVERIFY(host.calls.contains("extensions .txt,.rtf"));
    }

    void tabStopsTakeOnlyDigitsBlanksAndCommas_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QVector<int>>("stops");
        QTest::newRow("two") << "720,1440"
                             << "720,1440" << QVector<int>{720, 1440};
        // The blank piece counts as 0 instead of being dropped, so the later stop keeps its
        // position: three pieces give three stops.
        QTest::newRow("a blank piece") << "720, ,1440"
                                       << "720, ,1440" << QVector<int>{720, 0, 1440};
        // The letters and the semicolon are dropped as they are typed. From "7a2x0;,b1440" the
        // characters 7, 2, 0, the comma and 1440 remain, giving "720,1440".
        QTest::newRow("letters swallowed") << "7a2x0;,b1440"
                                           << "720,1440" << QVector<int>{720, 1440};
        // Empty text gives no stops at all, not a single stop of 0.
        QTest::newRow("empty") << ""
                               << "" << QVector<int>{};
    }
    void tabStopsTakeOnlyDigitsBlanksAndCommas() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QVector<int>, stops);
        FakeOptionsHost host;
        ScriptedDialogs ask;
        DefaultsCommand command(host);
        runDialog(
            command, ask,
            [&](QDialog* d) {
                auto* tabs = child<QLineEdit>(d, "Text3");
                tabs->clear();
                // Sends real key events one character at a time, so the field's key filter takes
                // part. Calling setText would put the text in without any key press.
                QTest::keyClicks(tabs, typed);
                QCOMPARE(tabs->text(), shown);
            },
            0);
        QCOMPARE(host.values["Tabs"], shown);
        QCOMPARE(TabStops::CreateTabStops(host.memory.tabs), stops);
    }

    void theFontDialogStartsFromTheLabels() {
        FakeOptionsHost host;
        ScriptedDialogs ask;
        DefaultsCommand command(host);
        Dialogs::FontChoice chosen;
        chosen.name = "Liberation Mono";
        chosen.size = 12;
        runDialog(
            command, ask,
            [&](QDialog* d) {
                // With the size label empty, the first font question has no size to start from.
                // Its answer is a cancel, so the label must still show the default Courier New.
                child<QLabel>(d, "Label3")->setText(QString());
                button(d, 2)->click();
                QCOMPARE(child<QLabel>(d, "Label1")->text(), QString("Courier New"));
                button(d, 2)->click();
                QCOMPARE(child<QLabel>(d, "Label1")->text(), QString("Liberation Mono"));
                QCOMPARE(child<QLabel>(d, "Label3")->text(), QString("12"));
            },
            0,
            [&] {
                // The two answers are used in the order of the two clicks on button 2, first the
                // cancel and then the choice.
                ask.answerFont({}, false); // cancelled: the font stays
                ask.answerFont(chosen);
            });
        QCOMPARE(host.values["Font"], QString("Liberation Mono,12"));
        QCOMPARE(ask.unanswered, 0);
    }

    void browsingProposesTheFieldOrTheShownFile() {
        FakeOptionsHost host;
        host.notesShown = "/shown/Notes.txt";
        ScriptedDialogs ask;
        DefaultsCommand command(host);
        runDialog(
            command, ask,
            [&](QDialog* d) {
                // With the field empty, the first press of button 6 must propose the notes file
                // the host is showing. The second finds the picked path in the field and must
                // propose that instead.
                child<QLineEdit>(d, "Text4")->clear();
                button(d, 6)->click();
                button(d, 6)->click();
                // The blanks test the proposal: the file dialog must be offered "mail", and the
                // picked program then replaces the whole field.
                child<QLineEdit>(d, "Text7_0")->setText(" mail ");
                button(d, 9)->click();
                button(d, 5)->click();
            },
            0,
            [&] {
                ask.answerFile("/picked/Notes.txt");
                ask.answerFile(QString()); // cancelled: the field stays
                ask.answerFile("/usr/bin/mutt");
            });
        // Entry 0 is the Defaults dialog itself, so the file questions start at 1.
        QCOMPARE(ask.asks.value(1).file.title, QString("Select a personal notes file"));
        QCOMPARE(ask.asks.value(1).file.fileName, QString("/shown/Notes.txt"));
        QCOMPARE(ask.asks.value(1).file.flags, 4 + 8 + 4096);
        QCOMPARE(ask.asks.value(2).file.fileName, QString("/picked/Notes.txt"));
        QCOMPARE(ask.asks.value(3).file.title, QString("Select a URL protocol application"));
        QCOMPARE(ask.asks.value(3).file.fileName, QString("mail"));
        QCOMPARE(ask.asks.value(3).file.flags, 4 + 8 + 256 + 4096 + 1048576);
        QCOMPARE(host.values["NotesFile"], QString("/picked/Notes.txt"));
        QCOMPARE(host.values["EmailApp"], QString("/usr/bin/mutt"));
        QVERIFY(host.calls.contains("help 4000"));
        QCOMPARE(ask.unanswered, 0);
    }

    // Escape must take the same way out as the Cancel button: the kept dialog carries the tag "1",
    // the index of that button, and no key is saved.
    void closingFromTheFrameIsCancel() {
        FakeOptionsHost host;
        ScriptedDialogs ask;
        DefaultsCommand command(host);
        ask.answerModal([](QDialog* d) {
            QTest::keyClick(d, Qt::Key_Escape);
            return d->result();
        });
        command.mnuPrefItem_Click();
        QCOMPARE(command.dialog()->tag(), QString("1"));
        QVERIFY(host.keys.isEmpty());
    }
};

// Creates the application object before the test object, which the QWidget inside FakeOptionsHost
// needs.
QTEST_MAIN(TestOptions)
#include "tst_options.moc"
