#pragma once
// A document window's auto-complete drop-down Combo1: the entries sorted without regard to
// case, opened at the caret with the word before the caret as its first choice. Space, Enter
// or ">" put the chosen entry in place of that word, except that ">" never turns a word the
// user typed into a longer entry the type-ahead guessed; Escape leaves the word as typed.
// While it is open the text area gives up the keyboard focus.

#include <QObject>
#include <QStringList>

class QComboBox;
class QWidget;
class frmText;

class AutoCompletePopup : public QObject {
    Q_OBJECT
public:
    explicit AutoCompletePopup(frmText* window);

    // With auto-complete on, typing "<" opens the drop-down.
    void setOn(bool on) { enabled = on; }
    bool isOn() const { return enabled; }

    // Empties the drop-down and fills it with the entries, sorted; the first is chosen.
    void fill(const QStringList& entries);
    // Opens the drop-down at the caret (ShowAutoComplete).
    void show();
    bool isShown() const { return shown; }

    // The index in the sorted entries of the first one beginning with prefix (ignoring case);
    // failing that, with the longest leading part of it; else 0.
    static int matchIndex(const QStringList& sorted, const QString& prefix);
    static QStringList sorted(const QStringList& entries);
    // What an accepting key (">", " ", or a null QChar for Enter) puts in place of the typed
    // word: the typed word and the key where the user's typing stands, else the highlighted
    // entry. `picked`: the user moved the highlight in the list rather than by typing.
    static QString acceptedText(const QStringList& sortedEntries, const QString& typed,
                                const QString& highlighted, bool picked, QChar key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void accept(QChar key);
    void placeList();
    void cancel();
    void giveFocusBack();
    void choose(int row);
    QString selectPrefix();

    frmText* window;
    QComboBox* combo;
    QStringList entries; // as shown, sorted
    QString typed;       // the word from the document and what was typed since
    QWidget* editor = nullptr;
    Qt::FocusPolicy editorPolicy = Qt::StrongFocus;
    bool enabled = false;
    bool shown = false;
    bool navigated = false; // the highlight was moved in the list, not by type-ahead
};
