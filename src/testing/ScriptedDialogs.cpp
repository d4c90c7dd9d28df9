#include "testing/ScriptedDialogs.h"

#include <QDialog>
#include <QtGlobal>

using Dialogs::Ask;

namespace {

void warnOnly(const QString& fault) {
    qWarning("ScriptedDialogs: %s", qPrintable(fault));
}

ScriptedDialogs::FaultReporter reportFault = &warnOnly;
const ScriptedDialogs* installed = nullptr;

QString kindName(Ask::Kind kind) {
    switch (kind) {
    case Ask::Message:
        return QStringLiteral("message box");
    case Ask::Input:
        return QStringLiteral("input box");
    case Ask::OpenFile:
        return QStringLiteral("open dialog");
    case Ask::SaveFile:
        return QStringLiteral("save dialog");
    case Ask::Color:
        return QStringLiteral("colour dialog");
    case Ask::Font:
        return QStringLiteral("font dialog");
    case Ask::Print:
        return QStringLiteral("print dialog");
    case Ask::Modal:
        return QStringLiteral("modal dialog");
    }
    return QString();
}

} // namespace

ScriptedDialogs::FaultReporter ScriptedDialogs::setFaultReporter(FaultReporter reporter) {
    const FaultReporter previous = reportFault;
    reportFault = reporter ? reporter : &warnOnly;
    return previous;
}

ScriptedDialogs::ScriptedDialogs() {
    // A second script would leave the interactive provider behind when it goes.
    if (installed) reportFault(QStringLiteral("a second ScriptedDialogs while one is installed"));
    installed = this;
    Dialogs::setProvider(this);
}
ScriptedDialogs::~ScriptedDialogs() {
    finish();
    if (installed == this) installed = nullptr;
    Dialogs::setProvider(nullptr);
}

void ScriptedDialogs::answerMessage(int code) {
    script.push_back({Ask::Message, code, {}, {}});
}
void ScriptedDialogs::answerInput(const QString& text) {
    script.push_back({Ask::Input, text.isNull() ? QVariant() : QVariant(text), {}, {}});
}
void ScriptedDialogs::answerFile(const QString& path) {
    script.push_back({Ask::OpenFile, path, {}, {}});
}
void ScriptedDialogs::answerColor(int color) {
    script.push_back({Ask::Color, color, {}, {}});
}
void ScriptedDialogs::answerFont(const Dialogs::FontChoice& choice, bool ok) {
    script.push_back({Ask::Font, ok, choice, {}});
}
void ScriptedDialogs::answerPrint(bool ok, bool selection) {
    script.push_back({Ask::Print, QVariant(QList<QVariant>{ok, selection}), {}, {}});
}
void ScriptedDialogs::answerModal(std::function<int(QDialog*)> handler) {
    script.push_back({Ask::Modal, {}, {}, std::move(handler)});
}
void ScriptedDialogs::expectOk() {
    script.push_back({Ask::Message, int(Dialogs::Ok), {}, {}, true});
}

void ScriptedDialogs::clear() {
    asks.clear();
    script.clear();
    unanswered = 0;
}

void ScriptedDialogs::finish() {
    if (!script.empty()) {
        QStringList left;
        for (const Answer& a : script)
            left << (a.okBox ? QStringLiteral("an OK box") : kindName(a.kind));
        reportFault(QStringLiteral("%1 scripted answer(s) never asked for: %2")
                        .arg(script.size())
                        .arg(left.join(QStringLiteral(", "))));
    }
    clear();
}

QStringList ScriptedDialogs::messages() const {
    QStringList texts;
    for (const Ask& a : asks)
        if (a.kind == Ask::Message) texts << a.text;
    return texts;
}

bool ScriptedDialogs::take(const Ask& ask, Answer& out) {
    // Open and save dialogs share one kind of answer: a path.
    const Ask::Kind wanted = ask.kind == Ask::SaveFile ? Ask::OpenFile : ask.kind;
    if (script.empty() || script.front().kind != wanted || script.front().okBox) {
        ++unanswered;
        QString fault = QStringLiteral("nobody scripted an answer to the %1 \"%2\"")
                            .arg(kindName(ask.kind), ask.text);
        if (!script.empty())
            fault += QStringLiteral(" (next in the script: %1)")
                         .arg(script.front().okBox ? QStringLiteral("an OK box")
                                                   : kindName(script.front().kind));
        reportFault(fault);
        return false;
    }
    out = script.front();
    script.pop_front();
    return true;
}

int ScriptedDialogs::message(QWidget*, const QString& text, Dialogs::Buttons buttons,
                             Dialogs::Icon icon, const QString& title) {
    asks.push_back({Ask::Message, text, title, buttons, icon, {}});
    if (buttons == Dialogs::Buttons::Ok) {
        // An OK box tells the user something: a test that did not expect it missed a fault.
        if (!script.empty() && script.front().okBox) {
            script.pop_front();
        } else {
            ++unanswered;
            reportFault(QStringLiteral("nobody expected the OK box \"%1\"").arg(text));
        }
        return Dialogs::Ok;
    }
    Answer a;
    return take(asks.back(), a) ? a.value.toInt() : Dialogs::Cancel;
}

QString ScriptedDialogs::input(QWidget*, const QString& prompt, const QString& title,
                               const QString& defaultText) {
    Ask ask{Ask::Input, prompt, title, Dialogs::Buttons::OkCancel, Dialogs::Icon::None, {}};
    ask.file.fileName = defaultText;
    asks.push_back(ask);
    Answer a;
    if (!take(ask, a) || !a.value.isValid()) return QString();
    return a.value.toString();
}

QString ScriptedDialogs::openFile(QWidget*, const Dialogs::FileRequest& request) {
    asks.push_back({Ask::OpenFile, request.title, request.fileName, Dialogs::Buttons::OkCancel,
                    Dialogs::Icon::None, request});
    Answer a;
    return take(asks.back(), a) ? a.value.toString() : QString();
}

QString ScriptedDialogs::saveFile(QWidget*, const Dialogs::FileRequest& request) {
    asks.push_back({Ask::SaveFile, request.title, request.fileName, Dialogs::Buttons::OkCancel,
                    Dialogs::Icon::None, request});
    Answer a;
    return take(asks.back(), a) ? a.value.toString() : QString();
}

int ScriptedDialogs::color(QWidget*, int initial) {
    asks.push_back({Ask::Color,
                    QString::number(initial),
                    {},
                    Dialogs::Buttons::OkCancel,
                    Dialogs::Icon::None,
                    {}});
    Answer a;
    return take(asks.back(), a) ? a.value.toInt() : -1;
}

bool ScriptedDialogs::font(QWidget*, Dialogs::FontChoice& choice) {
    asks.push_back(
        {Ask::Font, choice.name, {}, Dialogs::Buttons::OkCancel, Dialogs::Icon::None, {}});
    Answer a;
    if (!take(asks.back(), a) || !a.value.toBool()) return false;
    choice = a.font;
    return true;
}

bool ScriptedDialogs::print(QWidget*, QPrinter*, bool hasSelection, bool* selectionChosen) {
    asks.push_back({Ask::Print,
                    hasSelection ? QStringLiteral("selection") : QString(),
                    {},
                    Dialogs::Buttons::OkCancel,
                    Dialogs::Icon::None,
                    {}});
    Answer a;
    if (!take(asks.back(), a)) return false;
    const QList<QVariant> v = a.value.toList();
    if (selectionChosen) *selectionChosen = v.value(1).toBool();
    return v.value(0).toBool();
}

int ScriptedDialogs::exec(QDialog* dialog) {
    asks.push_back({Ask::Modal,
                    QString::fromLatin1(dialog->metaObject()->className()),
                    dialog->windowTitle(),
                    Dialogs::Buttons::OkCancel,
                    Dialogs::Icon::None,
                    {}});
    Answer a;
    if (!take(asks.back(), a)) return QDialog::Rejected;
    return a.modal(dialog);
}
