/*
 * Runs one round of the Defaults dialog: fill, show, and apply only when the tag reads "0".
 */
#include "options/DefaultsCommand.h"

#include "options/ApplyPreferences.h"
#include "options/OptionsHost.h"
#include "options/frmOptions.h"
#include "platform/Dialogs.h"

DefaultsCommand::DefaultsCommand(OptionsHost& host, QObject* parent)
    : QObject(parent), host(host) {}

DefaultsCommand::~DefaultsCommand() {
    // The QPointer is null when the dialog has already gone with its owner, and deleting null does
    // nothing.
    delete options.data();
}

void DefaultsCommand::mnuPrefItem_Click() {
    if (!options) options = new frmOptions(host, host.dialogOwner());
    options->fill(host.preferences());
    options->setTag(QStringLiteral("A"));
    Dialogs::exec(options);
    if (options->tag() == QLatin1String("0")) options::applyPreferences(options->chosen(), host);
}
