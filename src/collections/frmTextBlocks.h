#pragma once
// The text blocks pad: a whole text file of often used passages, shown for copying. It never
// writes its file; typing lasts until the next load.

#include <QWidget>

class CollectionsHost;
class QMdiSubWindow;
class QPlainTextEdit;

class frmTextBlocks : public QWidget {
    Q_OBJECT
public:
    // Larger files are shown only this far (one message says so).
    static constexpr qint64 MaxFileBytes = 2 * 1024 * 1024;

    explicit frmTextBlocks(CollectionsHost& host);

    QPlainTextEdit* Text1() const { return text; }
    QMdiSubWindow* subWindow() const { return sub; }
    QString caption() const;
    bool isShown() const;
    // The file shown: the caption without "Text blocks: ".
    QString path() const;

    void MyShow(const QString& path);

    int windowStateCode() const;
    void setWindowStateCode(int state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void copySelection();

    CollectionsHost& host;
    QMdiSubWindow* sub = nullptr;
    QPlainTextEdit* text = nullptr;
};
