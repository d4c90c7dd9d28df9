#pragma once
// The auto-complete list of the whole program and the switch that offers it in every
// document.

#include "editor/AutoCompleteList.h"

#include <QObject>

class frmMyMDI;

class AutoCompleteSwitch : public QObject {
    Q_OBJECT
public:
    explicit AutoCompleteSwitch(frmMyMDI& main);

    const AutoCompleteList& list() const { return entries; }
    bool isOn() const { return on; }

    // Reads the list; a failure is told in a message box.
    void LoadAutoCompleteFile(const QString& path);
    void mnuOpenAutoComplete_Click();
    void mnuAutoCompleteToggle_Click();

private:
    frmMyMDI& main;
    AutoCompleteList entries;
    bool on = false;
};
