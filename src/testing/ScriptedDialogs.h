#pragma once
// A dialog provider for tests: answers come from a script, every ask is recorded.
// A question nobody scripted, an OK box nobody expected and an answer nobody asked for are
// faults: they go to the fault reporter, which the test support turns into a failure of the
// running test function.

#include "platform/Dialogs.h"

#include <QList>
#include <QVariant>
#include <deque>
#include <functional>

class ScriptedDialogs : public Dialogs::Provider {
public:
    ScriptedDialogs();           // installs itself
    ~ScriptedDialogs() override; // reports answers left over, restores the interactive provider

    // Receives every fault; the default only warns (benchmarks have no test to fail).
    using FaultReporter = void (*)(const QString& fault);
    // Returns the reporter it replaces; nullptr restores the default.
    static FaultReporter setFaultReporter(FaultReporter reporter);

    // Answers, taken in order by whatever asks next.
    void answerMessage(int code);          // 1, 2, 6 or 7, for a box with a choice
    void answerInput(const QString& text); // null QString = cancel
    void answerFile(const QString& path);  // "" = cancel
    void answerColor(int color);           // -1 = cancel
    void answerFont(const Dialogs::FontChoice& choice, bool ok = true);
    void answerPrint(bool ok, bool selection = false);
    // Called with the dialog instead of exec(); returns the dialog's result.
    void answerModal(std::function<int(QDialog*)> handler);
    // An OK-only box that must come next. An OK box that nobody expected is a fault like a
    // question nobody scripted; an expected one never takes an answer meant for a question.
    void expectOk();

    QList<Dialogs::Ask> asks; // everything asked, in order
    int unanswered = 0;       // asks that found no scripted answer
    int pending() const { return int(script.size()); }
    QStringList messages() const; // the texts of the message boxes asked
    void clear();
    // Reports the answers nobody asked for and forgets the script and the asks.
    void finish();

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
        bool okBox = false; // an expected OK-only box rather than an answer
    };
    bool take(const Dialogs::Ask& ask, Answer& out);
    std::deque<Answer> script;
};
