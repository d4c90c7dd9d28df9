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
constexpr int VisibleRows = 12;
} // namespace

AutoCompletePopup::AutoCompletePopup(frmText* window)
    : QObject(window), window(window), combo(window->Combo1) {
    combo->setEditable(false);
    // A plain list of about twelve rows; the menu-like popup some styles use ignores the
    // row count and grows to the height of the screen.
    combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    combo->setMaxVisibleItems(VisibleRows);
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
    // The word to complete is taken before the events run: keys the user typed meanwhile
    // reach the drop-down and go on from it.
    typed = selectPrefix();
    navigated = false;
    if (!typed.isEmpty() && !entries.isEmpty()) combo->setCurrentIndex(matchIndex(entries, typed));
    combo->setFocus(Qt::PopupFocusReason);
    QCoreApplication::processEvents();
    if (!shown) return; // closed while the events ran
    if (combo->count() > 0) {
        combo->showPopup();
        placeList();
    }
}

void AutoCompletePopup::placeList() {
    QWidget* list = combo->view()->window(); // the popup frame around the list
    if (!list || list == window->window()) return;
    richtext::RichTextBox* box = window->RichTextBox1;
    const QRect area(box->mapToGlobal(QPoint(0, 0)), box->size());
    const QRect caret = box->caretRect().translated(area.topLeft());
    const int rowHeight = qMax(1, combo->view()->sizeHintForRow(0));
    const int frame = list->height() - combo->view()->viewport()->height();
    const int rows = qMin(VisibleRows, combo->count());
    int height = qMin(rows * rowHeight + qMax(0, frame), area.height());
    const int width = qMin(qMax(list->width(), combo->width()), area.width());
    // Below the caret's line, or above it when the list would pass the area's bottom.
    int y = caret.bottom() + 1;
    if (y + height > area.bottom() + 1) {
        if (caret.top() - height >= area.top())
            y = caret.top() - height;
        else
            y = qMax(area.top(), area.bottom() + 1 - height);
    }
    const int x = qBound(area.left(), caret.left(), area.right() + 1 - width);
    list->setGeometry(x, y, width, height);
    combo->view()->scrollTo(combo->view()->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void AutoCompletePopup::choose(int row) {
    if (row < 0 || row >= combo->count()) return;
    combo->setCurrentIndex(row);
    if (combo->view()->isVisible()) {
        const QModelIndex index = combo->model()->index(row, 0);
        combo->view()->setCurrentIndex(index);
        combo->view()->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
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

QString AutoCompletePopup::acceptedText(const QStringList& sortedEntries, const QString& typed,
                                        const QString& highlighted, bool picked, QChar key) {
    const QString asTyped = typed + key;
    // A complete tag typed to its end stays as typed, and so does a word the type-ahead only
    // guessed a longer entry for: the user's own keys are never replaced by a guess.
    if (key == QLatin1Char('>') || key == QLatin1Char(' ')) {
        const bool isEntry = std::binary_search(sortedEntries.begin(), sortedEntries.end(), asTyped,
                                                [](const QString& a, const QString& b) {
                                                    return a.compare(b, Qt::CaseInsensitive) < 0;
                                                });
        if (isEntry) return asTyped;
    }
    if (key == QLatin1Char('>') && !picked && highlighted.size() > typed.size()) return asTyped;
    QString entry = highlighted;
    if (key == QLatin1Char('>') && !entry.endsWith(QLatin1Char('>'))) entry += QLatin1Char('>');
    return entry;
}

void AutoCompletePopup::accept(QChar key) {
    // The highlighted line of an open list is the choice, even before the list commits it.
    int row = combo->currentIndex();
    if (combo->view()->isVisible() && combo->view()->currentIndex().isValid())
        row = combo->view()->currentIndex().row();
    const QString highlighted = row >= 0 ? combo->itemText(row) : QString();
    window->RichTextBox1->setSelText(acceptedText(entries, typed, highlighted, navigated, key));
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
        accept(QLatin1Char(' '));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept(QChar());
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        navigated = true; // the list moves the choice itself
        return false;
    case Qt::Key_Escape:
        cancel();
        return true;
    case Qt::Key_Backspace:
        typed.chop(1);
        navigated = false;
        choose(typed.isEmpty() ? 0 : matchIndex(entries, typed));
        return true;
    default:
        if (key->text() == QLatin1String(">")) {
            accept(QLatin1Char('>'));
            return true;
        }
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            // Type-ahead goes on from the word taken from the document.
            typed += key->text();
            navigated = false;
            choose(matchIndex(entries, typed));
            return true;
        }
        return false;
    }
}
