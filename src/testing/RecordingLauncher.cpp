#include "testing/RecordingLauncher.h"

RecordingLauncher::RecordingLauncher() {
    SystemLauncher::setProvider(this);
}
RecordingLauncher::~RecordingLauncher() {
    SystemLauncher::setProvider(nullptr);
}

QStringList RecordingLauncher::targets() const {
    QStringList list;
    for (const Call& c : calls)
        list << c.target;
    return list;
}

void RecordingLauncher::clear() {
    calls.clear();
    script.clear();
}

bool RecordingLauncher::launch(const QString& target, const QString& parameters,
                               const QString& verb) {
    calls.push_back({target, parameters, verb, false});
    return nextAnswer();
}

bool RecordingLauncher::open(const QString& target) {
    calls.push_back({target, QString(), QString(), true});
    return nextAnswer();
}

bool RecordingLauncher::nextAnswer() {
    if (script.empty()) return defaultAnswer;
    const bool started = script.front();
    script.pop_front();
    return started;
}
