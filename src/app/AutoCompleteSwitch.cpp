#include "app/AutoCompleteSwitch.h"

#include "app/CommandState.h"
#include "app/DocumentController.h"
#include "app/MainToolbar.h"
#include "app/frmMyMDI.h"
#include "platform/Dialogs.h"

#include <QAction>

AutoCompleteSwitch::AutoCompleteSwitch(frmMyMDI& main) : QObject(&main), main(main) {}

void AutoCompleteSwitch::LoadAutoCompleteFile(const QString& path) {
    const QString failure = entries.load(path);
    if (!failure.isEmpty())
        Dialogs::message(&main, failure, Dialogs::Buttons::Ok, Dialogs::Icon::None);
}

void AutoCompleteSwitch::mnuOpenAutoComplete_Click() {
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Select an Auto-Complete file");
    request.filter = QStringLiteral("Text Files (*.TXT)|*.TXT|All Files|*.*");
    request.defaultExtension = QStringLiteral(".txt");
    request.fileName = main.state().autoTagFile;
    request.flags = Dialogs::FileMustExist | Dialogs::HideReadOnly;
    const QString path = Dialogs::openFile(&main, request);
    if (!path.isEmpty()) LoadAutoCompleteFile(path);
    main.documents().RefreshAllDocProperties();
}

void AutoCompleteSwitch::mnuAutoCompleteToggle_Click() {
    QAction* button = main.Toolbar1()->buttonAction(QStringLiteral("Auto"));
    if (!entries.isLoaded()) {
        Dialogs::message(&main,
                         QStringLiteral("No Auto-Complete file has been loaded.  Please click "
                                        "'Help' for more information"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        if (button) button->setChecked(on); // the click toggled it already
        main.commandState().refreshCommands();
        return;
    }
    on = !on;
    main.commandState().refreshCommands();
    if (button) button->setChecked(on);
    main.documents().RefreshAllDocProperties();
}
