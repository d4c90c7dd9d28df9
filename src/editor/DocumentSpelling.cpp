#include "editor/DocumentSpelling.h"

#include "platform/Dialogs.h"
#include "platform/RichTextBox.h"
#include "spelling/AsYouType.h"
#include "spelling/DocumentLanguage.h"
#include "spelling/DocumentWords.h"
#include "spelling/Session.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QTimer>

namespace {

constexpr int SuggestionCount = 5;
constexpr qint64 RtfHead = 64 * 1024; // where an RTF file's \lang words are counted

QString menuText(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

QString noDictionaryText(const QString& languageTag) {
    const QString package = spelling::Dictionaries::packageFor(languageTag);
    return QStringLiteral("No spelling dictionary of this language (%1) is installed.  Install "
                          "the package %2 (sudo apt install %2) and start the program again.")
        .arg(languageTag, package);
}

DocumentSpelling::DocumentSpelling(richtext::RichTextBox& box, spelling::Session& session, bool on,
                                   QObject* parent)
    : QObject(parent), box(box), shared(session), on(on) {
    // The window's children go in the order they came: the control before this.
    box.setContextMenuHook([self = QPointer<DocumentSpelling>(this)](QMenu* menu, int position) {
        if (self) self->fillMenu(menu, position);
    });
    // Another editor takes over when the kind changes: its viewport is painted instead.
    connect(box.marks(), &richtext::TextMarks::replaced, this, [this] {
        if (!asYouType) watchFirstPaint();
    });
    watchFirstPaint();
}

DocumentSpelling::~DocumentSpelling() = default;

void DocumentSpelling::watchFirstPaint() {
    if (watchedViewport) watchedViewport->removeEventFilter(this);
    auto* area = qobject_cast<QAbstractScrollArea*>(box.editorWidget());
    watchedViewport = area ? area->viewport() : box.editorWidget();
    watchedViewport->installEventFilter(this);
}

bool DocumentSpelling::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedViewport && event->type() == QEvent::Paint && !asYouType) {
        watchedViewport->removeEventFilter(this);
        watchedViewport = nullptr;
        QTimer::singleShot(0, this, [this] {
            if (!asYouType) start();
        });
    }
    return QObject::eventFilter(watched, event);
}

void DocumentSpelling::start() {
    if (watchedViewport) watchedViewport->removeEventFilter(this);
    watchedViewport = nullptr;
    asYouType = new spelling::AsYouType(&box, &shared, this);
    asYouType->setDocumentLanguage(fileLanguage);
    asYouType->setEnabled(isMarking());
}

spelling::AsYouType& DocumentSpelling::checker() {
    if (!asYouType) start();
    return *asYouType;
}

void DocumentSpelling::setOn(bool value) {
    on = value;
    if (asYouType) asYouType->setEnabled(isMarking());
}

bool DocumentSpelling::isMarking() const {
    return on && !binary;
}

void DocumentSpelling::fileLoaded(const QString& path) {
    binary = box.isBinary();
    fileLanguage.clear();
    if (box.kind() == richtext::Kind::Rich) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            fileLanguage = spelling::languageOfRtf(file.read(RtfHead));
    }
    if (!asYouType) return;
    asYouType->setDocumentLanguage(fileLanguage);
    asYouType->setEnabled(isMarking());
}

spelling::Dictionary DocumentSpelling::dictionary() {
    return checker().dictionary();
}

QString DocumentSpelling::noDictionaryMessage() {
    QString tag = fileLanguage;
    if (tag.isEmpty()) tag = shared.preferred();
    if (tag.isEmpty()) tag = spelling::Dictionaries::userLanguage();
    return noDictionaryText(tag);
}

void DocumentSpelling::addWord(const QString& word, QWidget* owner) {
    if (shared.addToDictionary(word)) return;
    Dialogs::message(owner,
                     QStringLiteral("The word \"%1\" could not be written to your dictionary, "
                                    "%2.  It is taken as correct until the program ends.")
                         .arg(word, shared.personalWords().file()),
                     Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

std::optional<richtext::Span> DocumentSpelling::markAt(int position) const {
    // A click just after a word's last letter is still on the word.
    for (const richtext::Span& m : box.marks()->marks({qMax(0, position - 1), position + 1}))
        if (m.from <= position && position <= m.to) return m;
    return std::nullopt;
}

void DocumentSpelling::fillMenu(QMenu* menu, int position) {
    if (!isMarking() || !asYouType) return;
    const std::optional<richtext::Span> mark = markAt(position);
    if (!mark) return;
    QString word;
    for (const spelling::PlacedWord& w : spelling::wordsAround(*box.marks(), *mark).words)
        if (w.at == *mark) word = w.text;
    if (word.isEmpty()) return;
    QAction* top = menu->actions().value(0);
    const bool editable = !box.isReadOnly();
    const QStringList suggestions =
        shared.suggestions(word, asYouType->dictionary().name, SuggestionCount);
    for (const QString& s : suggestions) {
        auto* a = new QAction(menuText(s), menu);
        a->setObjectName(QStringLiteral("spellingSuggestion"));
        QFont bold = a->font();
        bold.setBold(true);
        a->setFont(bold);
        a->setEnabled(editable);
        connect(a, &QAction::triggered, this,
                [this, at = *mark, shown = box.textRange(mark->from, mark->to), s] {
                    replace(at, shown, s);
                });
        menu->insertAction(top, a);
    }
    if (suggestions.isEmpty()) {
        auto* none = new QAction(QStringLiteral("(no suggestions)"), menu);
        none->setEnabled(false);
        menu->insertAction(top, none);
    }
    auto* add = new QAction(QStringLiteral("Add to dictionary"), menu);
    add->setObjectName(QStringLiteral("spellingAdd"));
    connect(add, &QAction::triggered, this, [this, word] { addWord(word, box.window()); });
    auto* ignore = new QAction(QStringLiteral("Ignore all"), menu);
    ignore->setObjectName(QStringLiteral("spellingIgnoreAll"));
    connect(ignore, &QAction::triggered, this, [this, word] { shared.ignoreAll(word); });
    menu->insertAction(top, add);
    menu->insertAction(top, ignore);
    if (top) menu->insertSeparator(top);
}

void DocumentSpelling::replace(richtext::Span at, const QString& shown, const QString& with) {
    // The text may have changed while the menu was open: only the word itself is replaced.
    if (box.textRange(at.from, at.to) != shown) return;
    box.setSelStart(at.from);
    box.setSelLength(at.to - at.from);
    if (!box.selectionEditable()) return;
    box.setSelText(with);
}
