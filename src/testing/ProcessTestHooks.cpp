#include "testing/ProcessTestHooks.h"

#include "app/frmMyMDI.h"
#include "editor/frmText.h"
#include "platform/RichTextBox.h"
#include "testing/ScriptedDialogs.h"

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
            if (file.open(QIODevice::Append)) {
                QString line = text;
                line.replace(QLatin1String("\r\n"), QLatin1String("|"));
                line.replace(QLatin1Char('\n'), QLatin1Char('|'));
                file.write(line.toUtf8() + '\n');
            }
        }
        return ScriptedDialogs::message(owner, text, buttons, icon, title);
    }
};

void installAnswers() {
    if (!qEnvironmentVariableIsSet("SCRIVLET_TEST_ANSWERS")) return;
    static LoggedAnswers answers;
    for (const QString& code :
         qEnvironmentVariable("SCRIVLET_TEST_ANSWERS").split(QLatin1Char(','), Qt::SkipEmptyParts))
        answers.answerMessage(code.trimmed().toInt());
}

// Types once the active document has the focus: a start slowed down by a loaded machine or a
// sanitizer may take longer than any fixed delay to get there.
void typeWhenFocused(frmMyMDI& window) {
    if (!qEnvironmentVariableIsSet("SCRIVLET_TEST_TYPE")) return;
    auto* poll = new QTimer(qApp);
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, &window] {
        QWidget* target = QApplication::focusWidget();
        const frmText* doc = window.activeDocument();
        if (!target || !doc || !doc->isAncestorOf(target)) return;
        poll->stop();
        poll->deleteLater();
        for (const QChar c : qEnvironmentVariable("SCRIVLET_TEST_TYPE")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
    });
    poll->start();
}

void noteOpened(frmText* doc) {
    static const QString log = qEnvironmentVariable("SCRIVLET_OPENED_LOG");
    if (log.isEmpty() || !doc) return;
    QFile file(log);
    if (!file.open(QIODevice::Append)) return;
    const QString text = doc->RichTextBox1->text();
    const int line = int(QStringView(text).left(doc->RichTextBox1->selStart()).count(u'\n')) + 1;
    QString start = text.left(60);
    start.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    file.write(QStringLiteral("%1\t%2\t%3\n").arg(doc->caption()).arg(line).arg(start).toUtf8());
}

// Quits once the first activation has run, something has painted since, and the event queue
// is empty.
class IdleQuitter : public QObject {
public:
    explicit IdleQuitter(frmMyMDI& window) : window(window) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !armed && window.state().FirstActivationDone) {
            armed = true;
            QTimer::singleShot(0, qApp, [] {
                QCoreApplication::processEvents();
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            });
        }
        return false;
    }
    frmMyMDI& window;
    bool armed = false;
};

} // namespace

ProgramHooks fromEnvironment() {
    ProgramHooks hooks;
    if (!enabled()) return hooks;
    hooks.beforeWindow = installAnswers;
    bool ok = false;
    const int idleMs = qEnvironmentVariableIntValue("SCRIVLET_TEST_RECOVERY_IDLE_MS", &ok);
    if (ok && idleMs > 0) hooks.recoveryIdleMs = idleMs;
    if (qEnvironmentVariableIsSet("SCRIVLET_OPENED_LOG")) hooks.documentOpened = noteOpened;
    hooks.windowShown = [](frmMyMDI& window) {
        typeWhenFocused(window);
        if (qEnvironmentVariableIsSet("SCRIVLET_EXIT_WHEN_IDLE")) {
            static IdleQuitter quitter(window);
            qApp->installEventFilter(&quitter);
        }
    };
    return hooks;
}

} // namespace ProcessTestHooks
