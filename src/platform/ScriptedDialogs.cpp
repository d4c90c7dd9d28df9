#include "platform/ScriptedDialogs.h"

#include <QDialog>
#include <QtGlobal>

using Dialogs::Ask;

ScriptedDialogs::ScriptedDialogs() {
    Dialogs::setProvider(this);
}
ScriptedDialogs::~ScriptedDialogs() {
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

void ScriptedDialogs::clear() {
    asks.clear();
    script.clear();
    unanswered = 0;
}

QStringList ScriptedDialogs::messages() const {
    QStringList texts;
    for (const Ask& a : asks)
        if (a.kind == Ask::Message) texts << a.text;
    return texts;
}

bool ScriptedDialogs::take(Ask::Kind kind, Answer& out) {
    // Open and save dialogs share one kind of answer: a path.
    const Ask::Kind wanted = kind == Ask::SaveFile ? Ask::OpenFile : kind;
    if (script.empty() || script.front().kind != wanted) {
        ++unanswered;
        qWarning("ScriptedDialogs: no scripted answer for ask kind %d", int(kind));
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
        // A plain OK box needs no script unless the test queued an answer for it.
        if (!script.empty() && script.front().kind == Ask::Message) script.pop_front();
        return Dialogs::Ok;
    }
    Answer a;
    return take(Ask::Message, a) ? a.value.toInt() : Dialogs::Cancel;
}

QString ScriptedDialogs::input(QWidget*, const QString& prompt, const QString& title,
                               const QString& defaultText) {
    Ask ask{Ask::Input, prompt, title, Dialogs::Buttons::OkCancel, Dialogs::Icon::None, {}};
    ask.file.fileName = defaultText;
    asks.push_back(ask);
    Answer a;
    if (!take(Ask::Input, a) || !a.value.isValid()) return QString();
    return a.value.toString();
}

QString ScriptedDialogs::openFile(QWidget*, const Dialogs::FileRequest& request) {
    asks.push_back({Ask::OpenFile, request.title, request.fileName, Dialogs::Buttons::OkCancel,
                    Dialogs::Icon::None, request});
    Answer a;
    return take(Ask::OpenFile, a) ? a.value.toString() : QString();
}

QString ScriptedDialogs::saveFile(QWidget*, const Dialogs::FileRequest& request) {
    asks.push_back({Ask::SaveFile, request.title, request.fileName, Dialogs::Buttons::OkCancel,
                    Dialogs::Icon::None, request});
    Answer a;
    return take(Ask::SaveFile, a) ? a.value.toString() : QString();
}

int ScriptedDialogs::color(QWidget*, int initial) {
    asks.push_back({Ask::Color,
                    QString::number(initial),
                    {},
                    Dialogs::Buttons::OkCancel,
                    Dialogs::Icon::None,
                    {}});
    Answer a;
    return take(Ask::Color, a) ? a.value.toInt() : -1;
}

bool ScriptedDialogs::font(QWidget*, Dialogs::FontChoice& choice) {
    asks.push_back(
        {Ask::Font, choice.name, {}, Dialogs::Buttons::OkCancel, Dialogs::Icon::None, {}});
    Answer a;
    if (!take(Ask::Font, a) || !a.value.toBool()) return false;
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
    if (!take(Ask::Print, a)) return false;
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
    if (!take(Ask::Modal, a)) return QDialog::Rejected;
    return a.modal(dialog);
}
