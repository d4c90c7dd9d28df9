#pragma once
// The commands that hand work to other programs (mail, news, FTP, the sibling tools) and
// open the help.

#include <QObject>

class frmMyMDI;

class ProgramCommands : public QObject {
    Q_OBJECT
public:
    explicit ProgramCommands(frmMyMDI& main);

    void mnuIntEmail_Click();
    void mnuIntNews_Click();
    void mnuIntSnews_Click();
    void mnuIntFTP_Click();
    void mnuSAR_Click();
    void mnuVeltrixFTP_Click();
    void mnuUserManual_Click();
    void mnuHTMLTagRef_Click();
    void mnuAbout_Click();

private:
    frmMyMDI& main;
};
