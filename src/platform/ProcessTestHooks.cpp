/*
 * Turns environment variables into scripted answers, typed keys and a different idle time for a
 * program under test. All three entry points leave the program's behaviour alone unless enabled()
 * holds. installAnswers queues the answer codes in a LoggedAnswers, which logs each question
 * before ScriptedDialogs picks the answer.
 */
#include "platform/ProcessTestHooks.h"

#include "platform/ScriptedDialogs.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace ProcessTestHooks {

namespace {

bool enabled() {
    return qEnvironmentVariable("SCRIVLET_TESTING") == QLatin1String("1");
}

// Scripted answers that also leave a trace of each question for the test to read.
class LoggedAnswers : public ScriptedDialogs {
public:
    int message(QWidget* owner, const QString& text, Dialogs::Buttons buttons, Dialogs::Icon icon,
                const QString& title) override {
        const QString log = qEnvironmentVariable("SCRIVLET_TEST_ASKS");
        if (!log.isEmpty()) {
            QFile file(log);
            // Opened and closed for each question, so its line is in the file before the answer
            // takes effect.
            if (file.open(QIODevice::Append)) {
                QString line = text;
                // The pair goes first; replacing the lone LF first would leave a CR before each
                // bar.
                line.replace(QLatin1String("\r\n"), QLatin1String("|"));
                line.replace(QLatin1Char('\n'), QLatin1Char('|'));
                file.write(line.toUtf8() + '\n');
            }
        }
        return ScriptedDialogs::message(owner, text, buttons, icon, title);
    }
};

} // namespace

void installAnswers() {
    if (!enabled() || !qEnvironmentVariableIsSet("SCRIVLET_TEST_ANSWERS")) return;
    // Static, so it outlives this call, and made only when the hook is on.
    static LoggedAnswers answers;
    for (const QString& code :
         qEnvironmentVariable("SCRIVLET_TEST_ANSWERS").split(QLatin1Char(','), Qt::SkipEmptyParts))
        answers.answerMessage(code.trimmed().toInt());
}

int recoveryIdleMs(int usual) {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("SCRIVLET_TEST_RECOVERY_IDLE_MS", &ok);
    // An unset, non-numeric, zero or negative value gives the usual time.
    return enabled() && ok && ms > 0 ? ms : usual;
}

void typeWhenIdle() {
    if (!enabled() || !qEnvironmentVariableIsSet("SCRIVLET_TEST_TYPE")) return;
    QTimer::singleShot(200, qApp, [] {
        // Looked up when the timer fires; without a focused widget nothing is typed.
        QWidget* target = QApplication::focusWidget();
        if (!target) return;
        for (const QChar c : qEnvironmentVariable("SCRIVLET_TEST_TYPE")) {
            // The key code is 0, so the character travels only in the event's text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
    });
}

} // namespace ProcessTestHooks
