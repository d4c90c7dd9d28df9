#pragma once
// "&Defaults...": fills the Defaults dialog from memory, shows it modally and applies it when
// it was confirmed. The dialog is made on first use and kept, with its selected tab.

#include "options/frmOptions.h"

#include <QObject>
#include <QPointer>

class OptionsHost;

class DefaultsCommand : public QObject {
    Q_OBJECT
public:
    explicit DefaultsCommand(OptionsHost& host, QObject* parent = nullptr);
    ~DefaultsCommand() override;

    frmOptions* dialog() const { return options; }

public slots:
    void mnuPrefItem_Click();

private:
    OptionsHost& host;
    QPointer<frmOptions> options;
};
