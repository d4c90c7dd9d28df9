#pragma once
// A dialog provider for tests: answers come from a script, every ask is recorded.
// An ask with no scripted answer fails the test loudly (it returns Cancel and records it).

#include "platform/Dialogs.h"

#include <QList>
#include <QVariant>
#include <deque>
#include <functional>

class ScriptedDialogs : public Dialogs::Provider {
public:
    ScriptedDialogs();           // installs itself
    ~ScriptedDialogs() override; // restores the interactive provider

    // Answers, taken in order by whatever asks next.
    void answerMessage(int code);          // 1, 2, 6 or 7
    void answerInput(const QString& text); // null QString = cancel
    void answerFile(const QString& path);  // "" = cancel
    void answerColor(int color);           // -1 = cancel
    void answerFont(const Dialogs::FontChoice& choice, bool ok = true);
    void answerPrint(bool ok, bool selection = false);
    // Called with the dialog instead of exec(); returns the dialog's result.
    void answerModal(std::function<int(QDialog*)> handler);

    QList<Dialogs::Ask> asks; // everything asked, in order
    int unanswered = 0;       // asks that found no scripted answer
    int pending() const { return int(script.size()); }
    QStringList messages() const; // the texts of the message boxes asked
    void clear();

    int message(QWidget*, const QString& text, Dialogs::Buttons buttons, Dialogs::Icon icon,
                const QString& title) override;
    QString input(QWidget*, const QString& prompt, const QString& title,
                  const QString& defaultText) override;
    QString openFile(QWidget*, const Dialogs::FileRequest& request) override;
    QString saveFile(QWidget*, const Dialogs::FileRequest& request) override;
    int color(QWidget*, int initial) override;
    bool font(QWidget*, Dialogs::FontChoice& choice) override;
    bool print(QWidget*, QPrinter*, bool hasSelection, bool* selectionChosen) override;
    int exec(QDialog* dialog) override;

private:
    struct Answer {
        Dialogs::Ask::Kind kind;
        QVariant value;
        Dialogs::FontChoice font;
        std::function<int(QDialog*)> modal;
    };
    bool take(Dialogs::Ask::Kind kind, Answer& out);
    std::deque<Answer> script;
};
