#pragma once
// A document window's auto-complete drop-down Combo1: the entries sorted without regard to
// case, shown under (or above) the line being typed once a "<" that can open a tag is typed,
// or by the command. The text area keeps the keyboard: every key is typed as it is, and the
// list's highlight follows the word typed since the "<" (the list hides while no entry begins
// with it). An entry goes into the text only when the user chooses it: Enter, Tab or a click
// on the highlighted entry, or Space or ">" after moving the highlight with the arrow keys.
// Escape, a typed ">", a line break or the caret leaving the word end it.

#include <QObject>
#include <QPointer>
#include <QStringList>

class QListWidget;
class QWidget;
class frmText;

class AutoCompletePopup : public QObject {
    Q_OBJECT
public:
    explicit AutoCompletePopup(frmText* window);

    // With auto-complete on, typing "<" opens the drop-down.
    void setOn(bool on);
    bool isOn() const { return enabled; }

    // Empties the drop-down and fills it with the entries, sorted; the first is chosen.
    void fill(const QStringList& entries);
    // Opens the drop-down for the word before the caret, or the selection (ShowAutoComplete).
    void show();
    // The drop-down follows what is typed (it may be hidden while nothing matches).
    bool isActive() const { return active; }

    // The index in the sorted entries of the first one beginning with word (ignoring case),
    // or -1.
    static int matchIndex(const QStringList& sorted, const QString& word);
    static QStringList sorted(const QStringList& entries);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start(int wordStart, int minimumLength);
    void follow();
    void end();
    void accept(QChar key);
    void moveHighlight(int rows);
    void place();
    bool editorKey(QEvent* event);
    bool listClick(QEvent* event);
    int wordStartBeforeCaret();

    frmText* window;
    QListWidget* list;
    QStringList entries; // as shown, sorted
    int longestEntry = 0;
    int listWidth = 0;
    bool enabled = false;

    int lessTypedAt = -1; // a "<" is being typed there: the drop-down opens once it is in
    bool active = false;
    int anchor = 0;           // where the word starts
    int minimumLength = 0;    // the word ends once it is shorter (a typed "<" must stay)
    QString word;             // from the anchor to the caret, as last followed
    bool matching = false;    // an entry begins with the word
    bool navigated = false;   // the highlight was moved with the keys or a click, not by typing
    int left = 0;             // the list's left edge, taken where the word began
    QPointer<QWidget> editor; // the editing widget watched while the drop-down is active
};
