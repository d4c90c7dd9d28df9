#pragma once
// A launcher for tests: records every launch and open and answers from a script; nothing is
// started.

#include "platform/SystemLauncher.h"

#include <QList>
#include <deque>

class RecordingLauncher : public SystemLauncher::Provider {
public:
    struct Call {
        QString target;
        QString parameters;
        QString verb;
        bool document = false; // asked through open(): shown by its type, never run
    };

    RecordingLauncher();           // installs itself
    ~RecordingLauncher() override; // restores the interactive provider

    // Answers, taken in order by the next launches; once used up, defaultAnswer.
    void answer(bool started) { script.push_back(started); }
    bool defaultAnswer = false;

    QList<Call> calls; // every launch, in order
    QStringList targets() const;
    void clear();

    bool launch(const QString& target, const QString& parameters, const QString& verb) override;
    bool open(const QString& target) override;

private:
    bool nextAnswer();
    std::deque<bool> script;
};
