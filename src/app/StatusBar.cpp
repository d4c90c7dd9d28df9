#include "app/StatusBar.h"

#include "app/LockKeys.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTime>
#include <QTimer>

namespace {

QString currentDate() {
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}
QString currentTime() {
    return QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
}

} // namespace

const QStringList& StatusBar::panelKeys() {
    static const QStringList keys = {"stsDate",     "stsTime",   "stsCaps", "stsNum",
                                     "stsInsert",   "stsScroll", "stsFont", "stsLine",
                                     "stsEncoding", "stsLineEnd"};
    return keys;
}

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName("StatusBar1");
    const QFontMetrics fm(font());
    for (const QString& key : panelKeys()) {
        auto* label = new QLabel(this);
        label->setObjectName(key);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMargin(1);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panels.insert(key, label);
        if (key == "stsFont") {
            addWidget(label, 1);
            continue;
        }
        // Wide enough for its longest text so that the panels do not jump about.
        int width = fm.horizontalAdvance("SCRL") + 12;
        if (key == "stsDate")
            width =
                qMax(fm.horizontalAdvance(currentDate()), fm.horizontalAdvance("Auto-Complete")) +
                16;
        else if (key == "stsTime")
            width = fm.horizontalAdvance(currentTime()) + 16;
        else if (key == "stsLine")
            width = fm.horizontalAdvance("Ln 9999999, Col 99999") + 16;
        else if (key == "stsEncoding")
            width = fm.horizontalAdvance("UTF-16LE without BOM") + 16;
        else if (key == "stsLineEnd")
            width = fm.horizontalAdvance("mixed") + 16;
        label->setMinimumWidth(width);
        addWidget(label);
    }

    QLabel* line = panels.value("stsLine");
    line->setCursor(Qt::PointingHandCursor);
    line->setToolTip(QStringLiteral("Go to line (Ctrl+G)"));
    panels.value("stsEncoding")->setToolTip(QStringLiteral("Encoding of the file"));
    panels.value("stsLineEnd")->setToolTip(QStringLiteral("Line breaks of the file"));

    timer = new QTimer(this);
    timer->setInterval(500);
    connect(timer, &QTimer::timeout, this, &StatusBar::refresh);
    timer->start();
    qApp->installEventFilter(this);
    refresh();
}

StatusBar::~StatusBar() {
    // The application object may already be gone at shut-down, and then there is nothing to
    // unregister from.
    if (qApp) qApp->removeEventFilter(this);
}

QLabel* StatusBar::panel(const QString& key) const {
    return panels.value(key, nullptr);
}

QString StatusBar::panelText(const QString& key) const {
    QLabel* label = panel(key);
    return label ? label->text() : QString();
}

void StatusBar::setPanel(const QString& key, const QString& text) {
    QLabel* label = panels.value(key);
    // An unknown key is ignored, and an unchanged text is not set again, since refresh comes here
    // twice a second.
    if (label && label->text() != text) label->setText(text);
}

void StatusBar::showDescription(const QString& text) {
    // Cleared so that the next refresh does not replace the description with the date.
    showingDate = false;
    setPanel("stsDate", text);
}

void StatusBar::showDate() {
    showingDate = true;
    setPanel("stsDate", currentDate());
}

void StatusBar::setFontText(const QString& text, const QString& toolTip) {
    setPanel("stsFont", text);
    panels.value("stsFont")->setToolTip(toolTip);
}

void StatusBar::setCaret(int line, int column) {
    setPanel("stsLine", QStringLiteral("Ln %1, Col %2").arg(line).arg(column));
}

void StatusBar::clearCaret() {
    setPanel("stsLine", QString());
}

void StatusBar::setFileFormat(const QString& encoding, const QString& lineEnding) {
    setPanel("stsEncoding", encoding);
    setPanel("stsLineEnd", lineEnding);
}

void StatusBar::setInsertMode(bool on) {
    setPanel("stsInsert", on ? "INS" : QString());
}

void StatusBar::refresh() {
    if (showingDate) setPanel("stsDate", currentDate());
    setPanel("stsTime", currentTime());
    // Starts from the tracked values; when the states cannot be read the panels stay as they are.
    bool c = caps, n = num, s = scroll;
    if (readLockStates(c, n, s)) setLockStates(c, n, s);
}

bool StatusBar::readLockStates(bool& c, bool& n, bool& s) const {
    return LockKeys::read(c, n, s);
}

void StatusBar::setLockStates(bool c, bool n, bool s) {
    caps = c;
    num = n;
    scroll = s;
    setPanel("stsCaps", caps ? "CAPS" : QString());
    setPanel("stsNum", num ? "NUM" : QString());
    setPanel("stsScroll", scroll ? "SCRL" : QString());
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && watched == panels.value("stsLine") &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit linePanelClicked();
        return true;
    }
    // Each key reaches a top-level window first; count it there, not at every widget it visits.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (!ke->isAutoRepeat()) {
            bool c = caps, n = num, s = scroll;
            if (!readLockStates(c, n, s)) {
                if (ke->key() == Qt::Key_CapsLock) c = !c;
                if (ke->key() == Qt::Key_NumLock) n = !n;
                if (ke->key() == Qt::Key_ScrollLock) s = !s;
            }
            setLockStates(c, n, s);
        }
    }
    return QStatusBar::eventFilter(watched, event);
}
