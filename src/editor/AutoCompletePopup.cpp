#include "editor/AutoCompletePopup.h"

#include "editor/frmText.h"
#include "platform/RichTextBox.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace {
constexpr int MaxWidth = 320; // pixels; longer entries are cut
constexpr int MinWidth = 40;
constexpr int VisibleRows = 12;

QScrollBar* scrollBar(QWidget* editor, Qt::Orientation orientation) {
    auto* area = qobject_cast<QAbstractScrollArea*>(editor);
    if (!area) return nullptr;
    return orientation == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
}

int scrolledBy(QWidget* editor) {
    const QScrollBar* bar = scrollBar(editor, Qt::Horizontal);
    return bar ? bar->value() : 0;
}

} // namespace

AutoCompletePopup::AutoCompletePopup(frmText* window)
    : QObject(window), window(window), list(window->Combo1) {
    // The text area keeps the keyboard: the list takes no focus, not even from a click.
    list->setFocusPolicy(Qt::NoFocus);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->viewport()->installEventFilter(this);
    list->hide();

    richtext::RichTextBox* box = window->RichTextBox1;
    box->setKeyPressFilter([this, box](QChar c) {
        if (enabled && c == QLatin1Char('<')) {
            // Typed as any key is; the drop-down opens once the "<" is in the text.
            lessTypedAt = box->selStart();
            QTimer::singleShot(0, this, [this] { lessTypedAt = -1; });
        }
        return false;
    });
    connect(box, &richtext::RichTextBox::changed, this, [this, box] {
        const int at = lessTypedAt;
        lessTypedAt = -1;
        if (at >= 0 && box->selLength() == 0 && box->selStart() == at + 1 &&
            box->textRange(at, at + 1) == QLatin1String("<") && box->tagCanStartAt(at)) {
            end();
            start(at, 1);
            return;
        }
        follow();
    });
    connect(box, &richtext::RichTextBox::selectionChanged, this, &AutoCompletePopup::follow);
}

void AutoCompletePopup::setOn(bool on) {
    enabled = on;
    if (!on) end();
}

QStringList AutoCompletePopup::sorted(const QStringList& list) {
    QStringList out = list;
    std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

int AutoCompletePopup::matchIndex(const QStringList& list, const QString& word) {
    // The list is sorted without regard to case: the first entry not below the word is the
    // only candidate.
    const auto at = std::lower_bound(
        list.begin(), list.end(), word, [](const QString& entry, const QString& w) {
            return QStringView(entry).left(w.size()).compare(w, Qt::CaseInsensitive) < 0;
        });
    if (at == list.end() || !at->startsWith(word, Qt::CaseInsensitive)) return -1;
    return int(at - list.begin());
}

void AutoCompletePopup::fill(const QStringList& fresh) {
    end();
    entries = sorted(fresh);
    longestEntry = 0;
    for (const QString& e : entries)
        longestEntry = std::max(longestEntry, int(e.size()));
    listWidth = 0; // measured when first shown
    list->clear();
    list->addItems(entries);
    if (!entries.isEmpty()) list->setCurrentRow(0);
}

void AutoCompletePopup::show() {
    richtext::RichTextBox* box = window->RichTextBox1;
    if (box->isReadOnly()) return;
    end();
    if (box->selLength() > 0) {
        start(box->selStart(), 1); // the selection is the word
        return;
    }
    const int from = wordStartBeforeCaret();
    start(from, from < box->selStart() ? 1 : 0);
}

int AutoCompletePopup::wordStartBeforeCaret() {
    richtext::RichTextBox* box = window->RichTextBox1;
    const int caret = box->selStart();
    int from = caret;
    box->span(QStringLiteral("<"), false, false);
    if (box->selLength() > 0) {
        from = box->selStart();
    } else {
        // Right after a tag's end, a break or a blank there is no word; else the word goes
        // back to the nearest blank or break.
        box->span(QStringLiteral(">\r\n "), false, false);
        if (box->selLength() == 0) {
            box->span(QStringLiteral(" \r\n"), false, true);
            from = box->selStart();
        }
    }
    box->setSelStart(caret);
    return from;
}

void AutoCompletePopup::start(int wordStart, int minimum) {
    richtext::RichTextBox* box = window->RichTextBox1;
    active = true;
    anchor = wordStart;
    minimumLength = minimum;
    navigated = false;
    editor = box->editorWidget();
    editor->installEventFilter(this);
    list->setFocusProxy(editor); // a click in the list leaves the focus where it is
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical})
        if (QScrollBar* bar = scrollBar(editor, o))
            connect(bar, &QScrollBar::valueChanged, this, &AutoCompletePopup::place);
    left = box->mapTo(window, box->caretRect().topLeft()).x() + scrolledBy(editor);
    word = QStringLiteral("\n"); // no word yet: follow() takes the one in the text
    follow();
}

void AutoCompletePopup::end() {
    if (!active) return;
    active = false;
    list->hide();
    list->setFocusProxy(nullptr);
    if (editor) {
        editor->removeEventFilter(this);
        for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical})
            if (QScrollBar* bar = scrollBar(editor, o)) disconnect(bar, nullptr, this, nullptr);
        window->LastFocusControl = editor;
    }
    editor = nullptr;
}

void AutoCompletePopup::follow() {
    if (!active) return;
    richtext::RichTextBox* box = window->RichTextBox1;
    const int start = box->selStart();
    const int stop = start + box->selLength();
    // The caret left the word, the typed "<" went, or no entry can be that long.
    if (start < anchor || stop < anchor + minimumLength || stop - anchor > longestEntry) {
        end();
        return;
    }
    const QString now = box->textRange(anchor, stop);
    if (now.contains(QLatin1Char('\n')) || now.contains(QLatin1Char('\r'))) {
        end();
        return;
    }
    if (now != word) {
        word = now;
        navigated = false;
        const int row = matchIndex(entries, word);
        matching = row >= 0;
        if (matching) {
            list->setCurrentRow(row);
            list->scrollToItem(list->item(row), QAbstractItemView::PositionAtTop);
        }
    }
    if (!matching) {
        list->hide();
        return;
    }
    place();
    list->show();
    list->raise();
}

void AutoCompletePopup::place() {
    if (!active || !editor) return;
    richtext::RichTextBox* box = window->RichTextBox1;
    if (listWidth == 0) {
        const int bar = list->count() > VisibleRows
                            ? list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list)
                            : 0;
        listWidth = std::clamp(list->sizeHintForColumn(0) + 2 * list->frameWidth() + bar + 4,
                               MinWidth, MaxWidth);
    }
    const QRect area(editor->mapTo(window, QPoint(0, 0)), editor->size());
    const QRect caret = box->caretRect().translated(box->mapTo(window, QPoint(0, 0)));
    const int width = std::min(listWidth, area.width());
    // Kept inside the text area: near the right edge it ends at the edge.
    const int x = std::clamp(left - scrolledBy(editor), area.left(), area.right() + 1 - width);
    const int rowHeight = std::max(1, list->sizeHintForRow(0));
    const int frame = 2 * list->frameWidth();
    const int wanted = std::min(VisibleRows, list->count()) * rowHeight + frame;
    // Under the caret's line, or above it where there is more room; never over it.
    const int below = area.bottom() - caret.bottom();
    const int above = caret.top() - area.top();
    int height = wanted;
    int y = caret.bottom() + 1;
    if (wanted > below) {
        if (wanted <= above || above > below) {
            height = std::min(wanted, above);
            y = caret.top() - height;
        } else {
            height = below;
        }
    }
    list->setGeometry(x, y, width, std::max(height, std::min(wanted, rowHeight + frame)));
}

void AutoCompletePopup::moveHighlight(int rows) {
    const int row = std::clamp(list->currentRow() + rows, 0, list->count() - 1);
    list->setCurrentRow(row);
    list->scrollToItem(list->item(row));
    navigated = true;
}

void AutoCompletePopup::accept(QChar key) {
    follow();
    if (!active || list->isHidden() || !list->currentItem()) return;
    QString entry = list->currentItem()->text();
    if (key == QLatin1Char('>') && !entry.endsWith(QLatin1Char('>'))) entry += QLatin1Char('>');
    richtext::RichTextBox* box = window->RichTextBox1;
    const int from = anchor;
    const int to = box->selStart() + box->selLength();
    end();
    box->setSelStart(from);
    box->setSelLength(to - from);
    if (box->selectionEditable())
        box->setSelText(entry);
    else
        box->setSelStart(to);
}

bool AutoCompletePopup::eventFilter(QObject* watched, QEvent* event) {
    if (!active) return false;
    if (watched == list->viewport()) return listClick(event);
    if (watched == editor) return editorKey(event);
    return false;
}

bool AutoCompletePopup::editorKey(QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) end();
        return false;
    case QEvent::Resize:
        QTimer::singleShot(0, this, &AutoCompletePopup::place);
        return false;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const bool shown = !list->isHidden();
    const bool listKey = shown && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                   key->key() == Qt::Key_Tab || key->key() == Qt::Key_Escape ||
                                   key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                                   key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown);
    if (event->type() == QEvent::ShortcutOverride) {
        // While the list shows, these keys are the drop-down's, whatever the menus say.
        if (listKey) event->accept();
        return listKey;
    }
    follow(); // the caret may have moved without a word from the editor yet
    if (!active) return false;
    if (list->isHidden()) {
        if (key->key() == Qt::Key_Escape || key->text() == QLatin1String(">")) end();
        return false;
    }
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        accept(QChar());
        return true;
    case Qt::Key_Up:
        moveHighlight(-1);
        return true;
    case Qt::Key_Down:
        moveHighlight(1);
        return true;
    case Qt::Key_PageUp:
        moveHighlight(-(VisibleRows - 1));
        return true;
    case Qt::Key_PageDown:
        moveHighlight(VisibleRows - 1);
        return true;
    case Qt::Key_Escape: {
        end();
        richtext::RichTextBox* box = window->RichTextBox1;
        if (box->selLength() > 0) box->setSelStart(box->selStart() + box->selLength());
        return true;
    }
    default:
        break;
    }
    const QString text = key->text();
    if (text == QLatin1String(">") || text == QLatin1String(" ")) {
        // Only a highlight the user moved is a choice; else the key is typed, and a typed
        // ">" finishes the tag as it stands.
        if (navigated) {
            accept(text.at(0));
            return true;
        }
        if (text == QLatin1String(">")) end();
    }
    return false;
}

bool AutoCompletePopup::listClick(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return true;
        const QModelIndex index = list->indexAt(mouse->position().toPoint());
        if (!index.isValid()) return true;
        if (index.row() == list->currentRow()) {
            accept(QChar());
        } else {
            list->setCurrentRow(index.row());
            navigated = true;
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return true; // no drag selection in the list
    default:
        return false;
    }
}
