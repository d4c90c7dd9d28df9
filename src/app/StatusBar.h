#pragma once
// The main window's status bar "StatusBar1": date (or a button description), time, the lock
// and insert key states, the font of the selection, and at the right the caret's line and
// column and the active document's encoding and line breaks. A click on the line panel asks
// to go to a line.

#include <QHash>
#include <QStatusBar>
#include <QStringList>

class QLabel;
class QTimer;

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
    ~StatusBar() override;

    // "stsDate", "stsTime", "stsCaps", "stsNum", "stsInsert", "stsScroll", "stsFont",
    // "stsLine", "stsEncoding", "stsLineEnd".
    static const QStringList& panelKeys();
    QString panelText(const QString& key) const;
    QLabel* panel(const QString& key) const;

    // Panel 1 as plain text; written only when the text differs.
    void showDescription(const QString& text);
    // Panel 1 back to the current date.
    void showDate();
    bool isShowingDate() const { return showingDate; }

    // The tip says more where the text is short (the font asked for when another is drawn).
    void setFontText(const QString& text, const QString& toolTip = QString());
    // The caret (1-based; "" without a document), the encoding and the line breaks.
    void setCaret(int line, int column);
    void clearCaret();
    void setFileFormat(const QString& encoding, const QString& lineEnding);
    // On shows "INS".
    void setInsertMode(bool on);

    // Brings date, time and the lock keys up to date now (the timer does it regularly).
    void refresh();

signals:
    void linePanelClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPanel(const QString& key, const QString& text);
    void setLockStates(bool caps, bool num, bool scroll);
    bool readLockStates(bool& caps, bool& num, bool& scroll) const;

    QHash<QString, QLabel*> panels;
    QTimer* timer = nullptr;
    bool showingDate = true;
    // Tracked from key presses where the window system cannot be asked.
    bool caps = false, num = false, scroll = false;
};
