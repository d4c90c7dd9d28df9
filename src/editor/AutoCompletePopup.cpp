#include "editor/AutoCompletePopup.h"

#include "editor/frmText.h"
#include "platform/RichTextBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <algorithm>

namespace {
constexpr int MaxWidth = 320; // pixels; long entries are cut in the closed box only
}

AutoCompletePopup::AutoCompletePopup(frmText* window)
    : QObject(window), window(window), combo(window->Combo1) {
    combo->setEditable(false);
    combo->setMaxVisibleItems(12);
    combo->installEventFilter(this);
    combo->view()->installEventFilter(this);
    combo->hide();
    window->RichTextBox1->setKeyPressFilter([this](QChar c) {
        if (!enabled || shown || c != QLatin1Char('<')) return false;
        this->window->RichTextBox1->setSelText(QStringLiteral("<"));
        show();
        return true;
    });
}

QStringList AutoCompletePopup::sorted(const QStringList& list) {
    QStringList out = list;
    std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

int AutoCompletePopup::matchIndex(const QStringList& list, const QString& prefix) {
    for (qsizetype length = prefix.size(); length > 0; --length) {
        const QStringView part = QStringView(prefix).left(length);
        // The list is sorted without regard to case: the first entry not below the part is
        // the only candidate.
        const auto at = std::lower_bound(
            list.begin(), list.end(), part, [](const QString& entry, QStringView p) {
                return QStringView(entry).left(p.size()).compare(p, Qt::CaseInsensitive) < 0;
            });
        if (at != list.end() && at->startsWith(part, Qt::CaseInsensitive))
            return int(at - list.begin());
    }
    return 0;
}

void AutoCompletePopup::fill(const QStringList& list) {
    entries = sorted(list);
    combo->clear();
    combo->addItems(entries);
    if (!entries.isEmpty()) combo->setCurrentIndex(0);
}

QString AutoCompletePopup::selectPrefix() {
    richtext::RichTextBox* box = window->RichTextBox1;
    if (box->selLength() > 0) return box->selText();
    box->span(QStringLiteral("<"), false, false);
    if (box->selLength() > 0) return box->selText();
    box->span(QStringLiteral(">\r\n "), false, false);
    if (box->selLength() > 0) {
        // Right after a tag's end, a break or a blank: nothing to complete.
        box->setSelStart(box->selStart() + box->selLength());
        return QString();
    }
    box->span(QStringLiteral(" \r\n"), false, true);
    return box->selText();
}

void AutoCompletePopup::show() {
    if (shown) return;
    richtext::RichTextBox* box = window->RichTextBox1;
    const QRect caret = box->caretRect();
    const QPoint origin = box->mapTo(window, QPoint(0, 0));
    const QPoint at = box->mapTo(window, caret.topLeft());
    const QSize hint = combo->sizeHint();
    const int width = qMax(40, std::min({hint.width(), MaxWidth, box->width()}));
    combo->resize(width, hint.height());
    int x = at.x();
    // Kept inside the text area: near the right edge it ends at the edge.
    if (x + width > origin.x() + box->width()) x = origin.x() + box->width() - width;
    combo->move(qMax(origin.x(), x), at.y());
    combo->raise();
    combo->show();
    shown = true;

    editor = box->editorWidget();
    editorPolicy = editor->focusPolicy();
    editor->setFocusPolicy(Qt::NoFocus);
    combo->setFocus(Qt::PopupFocusReason);
    QCoreApplication::processEvents();
    if (!shown) return; // closed while the events ran

    typed = selectPrefix();
    if (!typed.isEmpty() && !entries.isEmpty()) combo->setCurrentIndex(matchIndex(entries, typed));
    if (combo->count() > 0) combo->showPopup();
}

void AutoCompletePopup::choose(int row) {
    if (row < 0 || row >= combo->count()) return;
    combo->setCurrentIndex(row);
    if (combo->view()->isVisible()) combo->view()->setCurrentIndex(combo->model()->index(row, 0));
}

void AutoCompletePopup::giveFocusBack() {
    combo->hidePopup();
    combo->hide();
    shown = false;
    if (editor) {
        editor->setFocusPolicy(editorPolicy);
        window->LastFocusControl = editor;
        editor->setFocus(Qt::OtherFocusReason);
    }
}

void AutoCompletePopup::accept(bool closingBracket) {
    // The highlighted line of an open list is the choice, even before the list commits it.
    int row = combo->currentIndex();
    if (combo->view()->isVisible() && combo->view()->currentIndex().isValid())
        row = combo->view()->currentIndex().row();
    QString entry = row >= 0 ? combo->itemText(row) : QString();
    if (closingBracket && !entry.endsWith(QLatin1Char('>'))) entry += QLatin1Char('>');
    window->RichTextBox1->setSelText(entry);
    giveFocusBack();
}

void AutoCompletePopup::cancel() {
    giveFocusBack();
    richtext::RichTextBox* box = window->RichTextBox1;
    if (box->selLength() > 0) box->setSelStart(box->selStart() + box->selLength());
}

bool AutoCompletePopup::eventFilter(QObject* watched, QEvent* event) {
    if (!shown || (watched != combo && watched != combo->view())) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // The accept and cancel keys belong to the drop-down, whatever the menus say.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Space ||
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            event->accept();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    switch (key->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept(false);
        return true;
    case Qt::Key_Escape:
        cancel();
        return true;
    case Qt::Key_Backspace:
        typed.chop(1);
        choose(typed.isEmpty() ? 0 : matchIndex(entries, typed));
        return true;
    default:
        if (key->text() == QLatin1String(">")) {
            accept(true);
            return true;
        }
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            // Type-ahead goes on from the word taken from the document.
            typed += key->text();
            choose(matchIndex(entries, typed));
            return true;
        }
        return false;
    }
}
