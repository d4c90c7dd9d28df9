#include "spelling/AsYouType.h"

#include "platform/RichTextBox.h"
#include "spelling/DocumentLanguage.h"
#include "spelling/DocumentWords.h"
#include "spelling/ProseRules.h"
#include "spelling/Session.h"

#include <QKeyEvent>
#include <algorithm>

namespace spelling {

using richtext::Span;

namespace {

constexpr int LanguageHead = 4096; // where a web page says its language
constexpr int TypedWordLimit = 100;

bool isWordLetter(QChar c) {
    return c.isLetter() || c.isMark() || c == QLatin1Char('\'') || c == QChar(0x2019);
}

bool isMarkup(Markup markup) {
    return markup == Markup::Html || markup == Markup::Xml;
}

} // namespace

AsYouType::AsYouType(richtext::RichTextBox* box, Session* session, QObject* parent)
    : QObject(parent), box(box), marks(box->marks()), session(session) {
    shownTimer.setSingleShot(true);
    shownTimer.setInterval(ShownDelay);
    editTimer.setSingleShot(true);
    editTimer.setInterval(EditDelay);
    connect(&shownTimer, &QTimer::timeout, this, &AsYouType::checkShown);
    connect(&editTimer, &QTimer::timeout, this, &AsYouType::onEdited);
    // A burst of edits or scroll steps is checked once, a moment after it began.
    connect(marks, &richtext::TextMarks::shownMoved, this, [this] {
        if (enabled && !shownTimer.isActive()) shownTimer.start();
    });
    connect(marks, &richtext::TextMarks::edited, this, [this] {
        if (enabled && !editTimer.isActive()) editTimer.start();
    });
    connect(marks, &richtext::TextMarks::replaced, this, [this] {
        read.clear();
        typing = typedLetters = false;
        spared.reset();
        this->box->editorWidget()->installEventFilter(this);
        if (enabled) shownTimer.start();
    });
    connect(session, &Session::wordsChanged, this, [this] {
        read.clear();
        if (enabled) shownTimer.start();
    });
    connect(box, &richtext::RichTextBox::selectionChanged, this, &AsYouType::onCaretMoved);
    box->editorWidget()->installEventFilter(this);
    readOwnLanguage();
    shownTimer.start();
}

AsYouType::~AsYouType() {
    if (box) box->editorWidget()->removeEventFilter(this);
    if (marks) marks->clear();
}

bool AsYouType::eventFilter(QObject* watched, QEvent* event) {
    // Typing is keys that write: a key that moves the caret or a click ends it.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        const bool writes = !key->text().isEmpty() && key->text().at(0).isPrint();
        typing =
            !command && (writes || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete);
        typedLetters =
            typing && writes && std::all_of(key->text().cbegin(), key->text().cend(), isWordLetter);
    } else if (event->type() == QEvent::MouseButtonPress) {
        typing = typedLetters = false;
    }
    return QObject::eventFilter(watched, event);
}

void AsYouType::setEnabled(bool on) {
    if (on == enabled) return;
    enabled = on;
    read.clear();
    typing = typedLetters = false;
    spared.reset();
    shownTimer.stop();
    editTimer.stop();
    if (!marks) return;
    if (on) {
        marks->takeEdited();
        readOwnLanguage();
        checkShown();
    } else {
        marks->clear();
    }
}

void AsYouType::setDocumentLanguage(const QString& tag) {
    if (tag == fileLanguage) return;
    fileLanguage = tag;
    read.clear();
    if (enabled) shownTimer.start();
}

QString AsYouType::documentLanguage() const {
    return ownLanguage.isEmpty() ? fileLanguage : ownLanguage;
}

Dictionary AsYouType::dictionary() const {
    return session->dictionaryFor(documentLanguage());
}

void AsYouType::readOwnLanguage() {
    ownLanguage.clear();
    if (marks && isMarkup(markupOf(marks->colouring())))
        ownLanguage = languageOfMarkup(marks->read({0, LanguageHead}).text);
}

bool AsYouType::covered(const QList<Span>& spans) const {
    for (const Span& s : spans)
        if (std::none_of(read.cbegin(), read.cend(), [&](const Span& r) { return r.contains(s); }))
            return false;
    return !read.isEmpty();
}

void AsYouType::checkShown() {
    if (!enabled || !marks) return;
    // Edits not checked yet are checked with the rest.
    editTimer.stop();
    refresh(takeEdit());
}

void AsYouType::onEdited() {
    if (!enabled || !marks) return;
    if (const std::optional<Span> edit = takeEdit()) refresh(edit);
}

std::optional<Span> AsYouType::takeEdit() {
    const std::optional<Span> edit = marks->takeEdited();
    if (!edit) return edit;
    if (edit->from < LanguageHead && isMarkup(markupOf(marks->colouring()))) {
        const QString before = dictionary().name;
        readOwnLanguage();
        if (dictionary().name != before) read.clear();
    }
    return edit;
}

void AsYouType::refresh(const std::optional<Span>& edit) {
    const QList<Span> spans = marks->aroundShown();
    if (!covered(spans)) {
        marks->clear();
        for (const Span& s : spans)
            check(s);
    } else if (edit) {
        // Only the edited part of what is shown; the other marks moved with their text.
        for (const Span& s : spans) {
            const Span part{qMax(s.from, edit->from), qMin(s.to, edit->to)};
            if (part.from <= part.to) check(part);
        }
    }
    read = spans;
    emit checked();
}

void AsYouType::onCaretMoved() {
    if (!spared || !marks || !box) return;
    if (typedLetters) return; // the word goes on
    // Still in the word being typed: nothing but letters between its start and the caret.
    const int caret = box->selStart();
    if (box->selLength() == 0 && caret >= spared->from && caret - spared->from <= TypedWordLimit) {
        const QString typed = marks->read({spared->from, caret}).text;
        if (std::all_of(typed.cbegin(), typed.cend(), isWordLetter)) return;
    }
    const Span left = *spared;
    spared.reset();
    check(left);
    emit checked();
}

void AsYouType::check(Span span) {
    const QString dictionaryName = dictionary().name;
    if (dictionaryName.isEmpty()) return;
    const StretchWords stretch = wordsAround(*marks, span);
    // The word being typed, with the caret in it.
    const int caret = typing && box && box->selLength() == 0 ? box->selStart() : -1;
    QList<Span> wrong;
    for (const PlacedWord& w : stretch.words) {
        if (caret >= w.at.from && caret <= w.at.to) {
            spared = w.at;
            continue;
        }
        if (!session->isCorrect(w.text, dictionaryName)) wrong.append(w.at);
    }
    marks->setMarks(stretch.span, wrong);
}

} // namespace spelling
