#include "app/MainToolbar.h"
#include "app/ToolbarCustomizeDialog.h"
#include "testing/ScriptedDialogs.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

class TestMainToolbar : public QObject {
    Q_OBJECT
private slots:
    void tableInvariants() {
        const auto& table = MainToolbar::buttonTable();
        QCOMPARE(table.size(), 24);
        QSet<QString> keys;
        for (const auto& def : table) {
            QVERIFY2(!keys.contains(def.key.toLower()), qPrintable(def.key));
            keys.insert(def.key.toLower());
            QVERIFY2(!MainToolbar::imageIcon(def.image).isNull(), qPrintable(def.key));
            QCOMPARE(def.items.isEmpty(), def.style != MainToolbar::Style::DropDown);
        }
        QStringList separated;
        for (const auto& def : table)
            if (def.separatorBefore) separated << def.key;
        QCOMPARE(separated, QStringList({"Print", "Find", "Cut", "Bold", "Align left", "Bullet",
                                         "Protected", "Auto", "Strip", "Quotes"}));
    }

    // A desktop without an icon theme still shows a picture on every button.
    void iconsWithoutTheme() {
        // Theme settings belong to the whole process, so they are kept here and put back for the
        // tests that follow.
        const QStringList paths = QIcon::themeSearchPaths();
        const QString theme = QIcon::themeName();
        // With no search path and a theme name that matches nothing, a theme lookup finds no icon,
        // and the picture has to come from the program itself.
        QIcon::setThemeSearchPaths({});
        QIcon::setThemeName("none-installed");
        {
            // The inner block destroys the bar before the theme settings are put back.
            MainToolbar bar;
            for (const auto& def : MainToolbar::buttonTable())
                QVERIFY2(!bar.toolButton(def.key)->icon().pixmap(24).isNull(), qPrintable(def.key));
        }
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(theme);
    }

    void dropDownItems_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("New") << "New" << QStringList{"Project", "Document", "RtfDocument"};
        QTest::newRow("Open") << "Open" << QStringList{"Project", "Document"};
        QTest::newRow("Save") << "Save" << QStringList{"Project", "Document"};
        QTest::newRow("Strip") << "Strip" << QStringList{"CRLF", "Blanks", "ASCII"};
        QTest::newRow("Quotes") << "Quotes"
                                << QStringList{"Load", "Find", "Next", "Random", "Copy"};
    }
    void dropDownItems() {
        QFETCH(QString, button);
        QFETCH(QStringList, items);
        MainToolbar bar;
        QToolButton* tb = bar.toolButton(button);
        QVERIFY(tb);
        // This mode splits the button: the face is clicked by itself and only the arrow opens the
        // menu, which is why there are separate face and item signals.
        QCOMPARE(tb->popupMode(), QToolButton::MenuButtonPopup);
        QStringList keys;
        // An item's key is kept as its action's object name, so this checks both the keys and
        // their order in the menu.
        for (QAction* a : tb->menu()->actions())
            keys << a->objectName();
        QCOMPARE(keys, items);
    }

    // A click on the face and the choice of a menu item must not report each other: three actions
    // give two face signals and one item signal.
    void faceAndItemSignals() {
        MainToolbar bar;
        QSignalSpy faces(&bar, &MainToolbar::buttonClicked);
        QSignalSpy items(&bar, &MainToolbar::itemClicked);
        bar.toolButton("Strip")->click();
        bar.itemAction("strip", "blanks")->trigger(); // keys ignore case
        bar.buttonAction("BOLD")->trigger();
        QCOMPARE(faces.size(), 2);
        // Signals carry the spelling of the table, whatever was used for the lookup: "BOLD" goes
        // in and "Bold" comes out.
        QCOMPARE(faces[0][0].toString(), QString("Strip"));
        QCOMPARE(faces[1][0].toString(), QString("Bold"));
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0][0].toString(), QString("Strip"));
        QCOMPARE(items[0][1].toString(), QString("Blanks"));
        QVERIFY(bar.buttonAction("Bold")->isChecked());
        QVERIFY(!bar.buttonAction("Print")->isCheckable());
        // An unknown key gives null, so callers have to check before they use the result.
        QVERIFY(!bar.buttonAction("nope"));
        QVERIFY(!bar.itemAction("Save", "nope"));
    }

    void documentButtonsEnabling() {
        MainToolbar bar;
        bar.setDocumentButtonsEnabled(false);
        QStringList disabled;
        for (const auto& def : MainToolbar::buttonTable())
            if (!bar.buttonAction(def.key)->isEnabled()) disabled << def.key;
        // 19 of the 23 buttons. New, Open, Save and Quotes stay enabled without a document.
        QCOMPARE(disabled, QStringList({"Print", "View", "Find", "Cut", "Copy", "Paste", "Clear",
                                        "Bold", "Italics", "Underline", "Strikethru", "Font",
                                        "Align left", "Align center", "Align right", "Bullet",
                                        "Protected", "Auto", "Strip"}));
        // Save as a whole stays usable because a project can be saved with no document open; only
        // its Document item is switched off.
        QVERIFY(bar.itemAction("Save", "Project")->isEnabled());
        QVERIFY(!bar.itemAction("Save", "Document")->isEnabled());
        bar.setDocumentButtonsEnabled(true);
        QVERIFY(bar.buttonAction("Print")->isEnabled());
        QVERIFY(bar.itemAction("Save", "Document")->isEnabled());
    }

    void alignGroupIsExclusive() {
        MainToolbar bar;
        QVERIFY(bar.buttonAction("Align left")->isChecked());
        bar.toolButton("Align right")->click();
        // A plain check button would pop up again on the second click. In the exclusive group one
        // button has to remain pressed.
        bar.toolButton("Align right")->click(); // stays pressed
        QCOMPARE(bar.buttonAction("Align left")->isChecked(), false);
        QCOMPARE(bar.buttonAction("Align center")->isChecked(), false);
        QCOMPARE(bar.buttonAction("Align right")->isChecked(), true);
        bar.toolButton("Bold")->click(); // check buttons are not part of it
        QVERIFY(bar.buttonAction("Align right")->isChecked());
    }

    void mixedAndFlatLook() {
        MainToolbar bar;
        QVERIFY(bar.isFlatLook());
        QVERIFY(bar.toolButton("Cut")->autoRaise());
        bar.setFlatLook(false);
        QVERIFY(!bar.toolButton("Cut")->autoRaise());
        // The cache key changes when the button gets another icon, so comparing keys shows a
        // change of picture without comparing pixels.
        const qint64 plain = bar.toolButton("Bold")->icon().cacheKey();
        bar.setMixed("Bold", true);
        QVERIFY(bar.isMixed("Bold"));
        const qint64 mixed = bar.toolButton("Bold")->icon().cacheKey();
        QVERIFY(mixed != plain);
        bar.buttonAction("Bold")->setChecked(true); // the look survives state changes
        // Neither checking nor disabling the button may put the normal icon back.
        bar.setDocumentButtonsEnabled(false);
        QCOMPARE(bar.toolButton("Bold")->icon().cacheKey(), mixed);
        // Ignored for a button that cannot be checked, so isMixed stays false.
        bar.setMixed("Print", true); // not a check button
        QVERIFY(!bar.isMixed("Print"));
        bar.setMixed("Bold", false);
        QVERIFY(!bar.isMixed("Bold"));
    }

    void hoverDescription_data() {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << true;
        QTest::newRow("disabled") << false;
    }
    // Run with the document buttons on and off, because a disabled button must still describe
    // itself.
    void hoverDescription() {
        QFETCH(bool, enabled);
        MainToolbar bar;
        // Four buttons fit into 600 pixels. With the full set some could move to the overflow
        // popup, where their geometry would not match the bar.
        bar.applyShownKeys({"New", "Align left", "Align center", "Align right"});
        bar.setDocumentButtonsEnabled(enabled);
        bar.resize(600, 40);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QRect r = bar.toolButton("Align center")->geometry();
        QCOMPARE(bar.descriptionAt(r.center()), QString("Center"));
        QCOMPARE(bar.descriptionAt(r.topLeft()), QString()); // the edge is outside
        // The outermost pixel does not count as part of the button, so one pixel in from the
        // corner is the first hit.
        QCOMPARE(bar.descriptionAt(QPoint(r.left() + 1, r.top() + 1)), QString("Center"));
        // 20 pixels to the right of the last button, on the bare bar.
        const QPoint past(bar.toolButton("Align right")->geometry().right() + 20, r.center().y());
        QCOMPARE(bar.descriptionAt(past), QString());

        QSignalSpy spy(&bar, &MainToolbar::hoverDescription);
        // Sent to the window, not to a button, so Qt itself decides who gets the move, as with a
        // real mouse.
        QTest::mouseMove(bar.windowHandle(), bar.toolButton("New")->geometry().center());
        QTest::mouseMove(bar.windowHandle(), r.center());
        QTest::mouseMove(bar.windowHandle(), past);
        QStringList seen;
        // Several moves over one button may report the same text again, so runs of equal texts are
        // folded into one. The final empty text shows that leaving the buttons clears the
        // description.
        for (const auto& args : spy)
            if (seen.isEmpty() || seen.last() != args[0].toString()) seen << args[0].toString();
        QCOMPARE(seen, QStringList({"New", "Center", ""}));
    }

    void rightClick() {
        MainToolbar bar;
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QSignalSpy spy(&bar, &MainToolbar::rightClicked);
        QSignalSpy faces(&bar, &MainToolbar::buttonClicked);
        // The click lands on the button, yet it is the bar that reports it, and the button's own
        // command must not run.
        QTest::mouseClick(bar.toolButton("Cut"), Qt::RightButton);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(faces.size(), 0);
    }

    void layoutRoundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("reordered")
            << "Quotes|Cut|New" << true << QStringList{"Quotes", "Cut", "New"};
        // "Gone" is no button and "bold" repeats "Bold" under another case, which leaves two keys,
        // still enough for a successful restore.
        QTest::newRow("unknown and repeated skipped")
            << "Bold|Gone|bold|Align center" << true << QStringList{"Bold", "Align center"};
        // When no key can be used, restoreLayout returns false and the bar shows its default
        // buttons.
        QTest::newRow("nothing known") << "Gone|Away" << false << MainToolbar::defaultKeys();
        QTest::newRow("empty") << "" << false << MainToolbar::defaultKeys();
    }
    void layoutRoundTrip() {
        QFETCH(QString, value);
        QFETCH(bool, restored);
        QFETCH(QStringList, shown);
        MainToolbar bar;
        QCOMPARE(bar.restoreLayout(value), restored);
        QCOMPARE(bar.shownKeys(), shown);
        MainToolbar other;
        // Succeeds even in the rows where the first restore failed, because saveLayout then writes
        // the default keys, which are all known.
        QVERIFY(other.restoreLayout(bar.saveLayout()));
        QCOMPARE(other.shownKeys(), shown);
        // A moved button keeps its command and tooltip.
        QSignalSpy faces(&other, &MainToolbar::buttonClicked);
        other.toolButton(shown.first())->click();
        // value() gives an empty result when no signal came, so the comparison fails instead of
        // reading past the end.
        QCOMPARE(faces.value(0).value(0).toString(), shown.first());
        QCOMPARE(other.toolButton(shown.first())->toolTip(),
                 other.buttonSpec(shown.first())->tooltip);
    }

    void separatorsFollowButtons() {
        MainToolbar bar;
        // In the table both "Bold" and "Print" have a separator before them and "New" has none.
        // Moving the buttons must move the separators too.
        bar.applyShownKeys({"Bold", "New", "Print"});
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QStringList seen;
        // A separator can stay among the actions while hidden, so only visible widgets are
        // counted.
        for (QAction* a : bar.actions())
            if (bar.widgetForAction(a) && bar.widgetForAction(a)->isVisible())
                seen << (a->isSeparator() ? QString("|") : bar.widgetForAction(a)->objectName());
        // "Bold" leads, so its separator is dropped.
        QCOMPARE(seen, QStringList({"Bold", "New", "|", "Print"}));
    }

    void customizeConfirmed() {
        ScriptedDialogs script;
        MainToolbar bar;
        QSignalSpy changed(&bar, &MainToolbar::layoutChanged);
        // The function plays the user once the dialog opens, and its return value is the dialog's
        // result. It must be queued before customize(), which would otherwise find no answer
        // waiting.
        script.answerModal([](QDialog* d) {
            auto* dialog = qobject_cast<ToolbarCustomizeDialog*>(d);
            // Some other dialog is turned down, and the checks after customize() then fail.
            if (!dialog) return int(QDialog::Rejected);
            dialog->selectKey("Copy");
            dialog->removeButton()->click();
            dialog->selectKey("Quotes");
            dialog->moveUpButton()->click();
            dialog->accept();
            return dialog->result();
        });
        bar.customize(nullptr);
        QCOMPARE(script.asks.size(), 1);
        QCOMPARE(script.asks[0].title, QString("Customize Toolbar"));
        // Two edits in the dialog, but a single signal once it is accepted.
        QCOMPARE(changed.size(), 1);
        QStringList expected = MainToolbar::defaultKeys();
        expected.removeAll("Copy");
        // "Quotes" comes right after "Strip" by default, so one step up puts it at the index of
        // "Strip".
        expected.move(expected.indexOf("Quotes"), expected.indexOf("Strip"));
        QCOMPARE(bar.shownKeys(), expected);
        QVERIFY(!bar.toolButton("Copy")->isVisible());
    }

    void customizeCancelledOrUnchanged_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancel") << false;
        QTest::newRow("ok without change") << true;
    }
    void customizeCancelledOrUnchanged() {
        QFETCH(bool, accept);
        ScriptedDialogs script;
        MainToolbar bar;
        QSignalSpy changed(&bar, &MainToolbar::layoutChanged);
        script.answerModal([accept](QDialog* d) {
            auto* dialog = static_cast<ToolbarCustomizeDialog*>(d);
            dialog->selectKey("Cut");
            dialog->removeSelected();
            // Resetting undoes the removal, so OK confirms the layout the bar already had and no
            // change may be signalled. In the cancel row the removal stands but is thrown away.
            if (accept) dialog->reset();
            return int(accept ? QDialog::Accepted : QDialog::Rejected);
        });
        bar.customize(nullptr);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(bar.shownKeys(), MainToolbar::defaultKeys());
    }

    void customizeDialogAddsBack() {
        // The order of the entries is the default order, which the list of available buttons
        // follows.
        QList<ToolbarCustomizeDialog::Entry> entries;
        for (const QString k : {"A", "B", "C", "D"})
            entries << ToolbarCustomizeDialog::Entry{k, k, {}};
        ToolbarCustomizeDialog dialog(entries, {"C", "A"});
        QCOMPARE(dialog.availableKeys(), QStringList({"B", "D"}));
        dialog.selectKey("C");
        // The two lists keep separate selections: "C" stays selected among the shown buttons while
        // "D" is picked among the available ones. "D" therefore goes in after "C" and not at the
        // end.
        dialog.selectKey("D");
        dialog.addSelected(); // after the shown selection
        QCOMPARE(dialog.shownKeys(), QStringList({"C", "D", "A"}));
        dialog.selectKey("C");
        dialog.removeSelected(); // back in its default place
        QCOMPARE(dialog.availableKeys(), QStringList({"B", "C"}));
        // Which row is current after a removal is left open. The rule tested is only that Up is
        // never enabled on the first row.
        QVERIFY(!dialog.moveUpButton()->isEnabled() || dialog.shownList()->currentRow() > 0);
    }
};

QTEST_MAIN(TestMainToolbar)
#include "tst_maintoolbar.moc"
