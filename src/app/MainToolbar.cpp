#include "app/MainToolbar.h"

#include "app/ToolbarCustomizeDialog.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QToolButton>

namespace {

using Style = MainToolbar::Style;

QList<MainToolbar::ButtonSpec> makeTable() {
    const bool bar = true;
    const bool none = false;
    return {
        {none,
         "New",
         "Create a new project or document",
         "New",
         1,
         Style::DropDown,
         {{"&Project", "Project"}, {"&Document", "Document"}, {"&RTF document", "RtfDocument"}}},
        {none,
         "Open",
         "Open a project or document...",
         "Open",
         4,
         Style::DropDown,
         {{"&Project...", "Project"}, {"&Document...", "Document"}}},
        {none,
         "Save",
         "Save project or document...",
         "Save",
         5,
         Style::DropDown,
         {{"&Project", "Project"}, {"&Document", "Document"}}},
        {bar, "Print", "Print document...", "Print", 11, Style::Plain, {}},
        {none, "View", "View in external application", "View", 6, Style::Plain, {}},
        {none, "Preview", "Show or hide the live preview", "Preview", 26, Style::Check, {}},
        {bar, "Find", "Find...", "Find", 14, Style::Plain, {}},
        {bar, "Cut", "Cut selected text", "Cut", 12, Style::Plain, {}},
        {none, "Copy", "Copy to clipboard", "Copy", 2, Style::Plain, {}},
        {none, "Paste", "Paste from clipboard", "Paste", 3, Style::Plain, {}},
        {none, "Clear", "Clear selected text", "Clear", 13, Style::Plain, {}},
        {bar, "Bold", "Bold", "Bold", 15, Style::Check, {}},
        {none, "Italics", "Italics", "Italics", 16, Style::Check, {}},
        {none, "Underline", "Underline", "Underline", 17, Style::Check, {}},
        {none, "Strikethru", "Strikethru", "Strikethru", 21, Style::Check, {}},
        {none, "Font", "Change font...", "Font", 7, Style::Plain, {}},
        {bar, "Align left", "Align left", "Left", 8, Style::Group, {}},
        {none, "Align center", "Align center", "Center", 9, Style::Group, {}},
        {none, "Align right", "Align right", "Right", 10, Style::Group, {}},
        {bar, "Bullet", "Bullet...", "Bullet", 22, Style::Check, {}},
        {bar, "Protected", "Protected", "Protected", 25, Style::Check, {}},
        {bar, "Auto", "Enable/disable Auto-Complete", "Auto-Complete", 24, Style::Check, {}},
        {bar,
         "Strip",
         "Strip characters...",
         "Strip",
         19,
         Style::DropDown,
         {{"&CRLF's", "CRLF"}, {"Excess &blanks", "Blanks"}, {"&ASCII character...", "ASCII"}}},
        {bar,
         "Quotes",
         "Quotes",
         "Quotes",
         20,
         Style::DropDown,
         {{"&Load a quotes file...", "Load"},
          {"&Find a quote...", "Find"},
          {"Find &next quote", "Next"},
          {"&Pick random quote", "Random"},
          {"&Copy quote", "Copy"}}},
    };
}

// Each toolbar picture: our own file, and the icon theme's name for it where the desktop's
// icon naming has one, so the buttons look like the rest of the user's desktop.
struct ImageName {
    // The file is a bare name, completed to ":/toolbar/<name>.svg" by imageIcon(). A null theme
    // name means that our own picture is used on every desktop.
    int image;
    const char* file;
    const char* theme;
};
constexpr ImageName imageNames[] = {
    {1, "new", "document-new"},
    {2, "copy", "edit-copy"},
    {3, "paste", "edit-paste"},
    {4, "open", "document-open"},
    {5, "save", "document-save"},
    {6, "view", "document-open-remote"},
    {7, "font", "preferences-desktop-font"},
    {8, "align-left", "format-justify-left"},
    {9, "align-center", "format-justify-center"},
    {10, "align-right", "format-justify-right"},
    {11, "print", "document-print"},
    {12, "cut", "edit-cut"},
    {13, "clear", "edit-clear"},
    {14, "find", "edit-find"},
    {15, "bold", "format-text-bold"},
    {16, "italic", "format-text-italic"},
    {17, "underline", "format-text-underline"},
    {19, "strip", nullptr},
    {20, "quotes", nullptr},
    {21, "strikethrough", "format-text-strikethrough"},
    {22, "bullet", "format-list-unordered"},
    {24, "auto-complete", nullptr},
    {25, "protected", nullptr},
    {26, "preview", nullptr},
};

// The result points into the constant table, so it stays valid and is not to be freed.
const ImageName* imageName(int image) {
    for (const ImageName& n : imageNames)
        if (n.image == image) return &n;
    return nullptr;
}

// Half-tone picture over a dotted ground: the state differs across the selection.
QIcon mixedIcon(const QIcon& icon, const QSize& size) {
    QIcon result;
    // One pixmap for normal and one for double density: a size of 24 by 24 gives 24 and 48 pixels.
    // With the pixel ratio set before painting, both are drawn in the same logical coordinates.
    for (qreal scale : {1.0, 2.0}) {
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        // The ground is painted before the opacity drops, so that only the picture is halved.
        p.fillRect(QRect(QPoint(), size), QBrush(QColor(120, 120, 120, 110), Qt::Dense6Pattern));
        p.setOpacity(0.5);
        icon.paint(&p, QRect(QPoint(), size));
        // Painting has to end before the pixmap is copied into the icon.
        p.end();
        result.addPixmap(pixmap);
    }
    return result;
}

} // namespace

const QList<MainToolbar::ButtonSpec>& MainToolbar::buttonTable() {
    // Built on the first call and kept until the program ends. Each Button holds a pointer to its
    // entry, so the list must never be changed or rebuilt.
    static const QList<ButtonSpec> table = makeTable();
    return table;
}

QStringList MainToolbar::defaultKeys() {
    QStringList keys;
    for (const ButtonSpec& def : buttonTable())
        keys << def.key;
    return keys;
}

// The pictures live in the static library; nothing else would pull them into a program.
static void loadToolbarImages() {
    // Qt's macro cannot be used inside a namespace, which is why this function stands outside the
    // unnamed one above.
    Q_INIT_RESOURCE(icons);
}

QIcon MainToolbar::imageIcon(int image) {
    // The static initialiser runs the loading once, before the first ":/toolbar" path is used.
    static const bool loaded = (loadToolbarImages(), true);
    Q_UNUSED(loaded);
    const ImageName* name = imageName(image);
    if (!name) return QIcon();
    const QIcon own(QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(name->file)));
    // The theme's picture wins; our own is the fallback when the theme lacks that name.
    return name->theme ? QIcon::fromTheme(QLatin1String(name->theme), own) : own;
}

MainToolbar::MainToolbar(QWidget* parent) : QToolBar(parent) {
    setObjectName("Toolbar1");
    setWindowTitle(tr("Toolbar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(24, 24));
    // The right button switches the look; no toolbar context menu of the main window.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Makes Qt send the hover events that eventFilter() turns into descriptions.
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);

    alignGroup = new QActionGroup(this);
    // Checking one alignment button releases the other two.
    alignGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);

    for (const ButtonSpec& def : buttonTable()) {
        // The record is freed by the destructor, while its actions and widgets belong to the
        // toolbar as children.
        auto* b = new Button;
        b->def = &def;
        b->command = new QAction(imageIcon(def.image), def.description, this);
        b->command->setObjectName(def.key);
        b->command->setToolTip(def.tooltip);
        b->command->setStatusTip(QString()); // the description goes to the status bar by hover
        b->command->setCheckable(def.style == Style::Check || def.style == Style::Group);
        if (def.style == Style::Group) alignGroup->addAction(b->command);
        const QString key = def.key;
        // The triggered signal does not fire on setChecked(), so code can show a document's
        // formatting on the buttons without causing a buttonClicked().
        connect(b->command, &QAction::triggered, this, [this, key] { emit buttonClicked(key); });

        b->widget = new QToolButton(this);
        b->widget->setObjectName(def.key);
        // The widget takes its picture, tooltip, checked and enabled state from the command, so
        // later changes are made on the command alone.
        b->widget->setDefaultAction(b->command);
        b->widget->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->widget->setIconSize(iconSize());
        b->widget->installEventFilter(this);
        if (def.style == Style::DropDown) {
            b->menu = new QMenu(b->widget);
            for (const ItemSpec& item : def.items) {
                QAction* a = b->menu->addAction(item.caption);
                a->setObjectName(item.key);
                b->items.insert(item.key.toLower(), a);
                const QString itemKey = item.key;
                connect(a, &QAction::triggered, this,
                        [this, key, itemKey] { emit itemClicked(key, itemKey); });
            }
            b->widget->setMenu(b->menu);
            // The face still triggers the command and the arrow beside it opens the menu, so such
            // a button can emit both buttonClicked() and itemClicked().
            b->widget->setPopupMode(QToolButton::MenuButtonPopup);
        }
        // Each button has a separator of its own, which can then move or vanish with it.
        b->separator = new QAction(this);
        b->separator->setSeparator(true);

        buttons << b;
        byKey.insert(def.key.toLower(), b);
    }
    // Has to follow the loop, since the keys are looked up in byKey.
    applyShownKeys(defaultKeys());
    // Pressed at start.
    buttonAction("Align left")->setChecked(true);
    setFlatLook(true);
}

MainToolbar::~MainToolbar() {
    // Frees the records only; Qt deletes the child actions and widgets afterwards.
    qDeleteAll(buttons);
}

MainToolbar::Button* MainToolbar::find(const QString& key) const {
    return byKey.value(key.toLower(), nullptr);
}

QAction* MainToolbar::buttonAction(const QString& key) const {
    Button* b = find(key);
    return b ? b->command : nullptr;
}

QAction* MainToolbar::itemAction(const QString& buttonKey, const QString& itemKey) const {
    Button* b = find(buttonKey);
    return b ? b->items.value(itemKey.toLower(), nullptr) : nullptr;
}

QToolButton* MainToolbar::toolButton(const QString& key) const {
    Button* b = find(key);
    return b ? b->widget : nullptr;
}

const MainToolbar::ButtonSpec* MainToolbar::buttonSpec(const QString& key) const {
    Button* b = find(key);
    return b ? b->def : nullptr;
}

QString MainToolbar::descriptionAt(const QPoint& pos) const {
    for (const Button* b : shown) {
        if (!b->widget->isVisible()) continue; // pushed into the overflow menu
        const QRect r = b->widget->geometry();
        // All four edges are exclusive: a button at left 10 with width 24 answers for x from 11 to
        // 33.
        if (r.left() < pos.x() && pos.x() < r.left() + r.width() && r.top() < pos.y() &&
            pos.y() < r.top() + r.height())
            return b->def->description;
    }
    return QString();
}

void MainToolbar::setMixed(const QString& key, bool mixed) {
    Button* b = find(key);
    // Unknown keys and buttons that cannot be checked are ignored, and an unchanged state saves
    // redrawing the picture.
    if (!b || !b->command->isCheckable() || b->mixed == mixed) return;
    b->mixed = mixed;
    updateButtonLook(*b);
}

bool MainToolbar::isMixed(const QString& key) const {
    Button* b = find(key);
    return b && b->mixed;
}

void MainToolbar::setDocumentButtonsEnabled(bool enable) {
    // New, Open, Save and Quotes are left out because they work without a document. Each key here
    // must exist in the table, as the lookups below are used without a null test.
    static const QStringList documentKeys = {
        "Print",     "View",       "Find",         "Cut",         "Copy",     "Paste", "Clear",
        "Font",      "Align left", "Align center", "Align right", "Strip",    "Bold",  "Italics",
        "Underline", "Bullet",     "Strikethru",   "Auto",        "Protected"};
    for (const QString& key : documentKeys)
        find(key)->command->setEnabled(enable);
    itemAction("Save", "Document")->setEnabled(enable);
}

void MainToolbar::setFlatLook(bool isFlat) {
    flat = isFlat;
    for (Button* b : buttons)
        updateButtonLook(*b);
}

void MainToolbar::updateButtonLook(Button& b) {
    b.widget->setAutoRaise(flat);
    // The button takes its picture from its action whenever the action changes, so the
    // mixed picture goes on the action.
    const QIcon plain = imageIcon(b.def->image);
    // Starts from the plain picture each time, so repeated calls do not fade it further.
    b.command->setIcon(b.mixed ? mixedIcon(plain, iconSize()) : plain);
    b.widget->setProperty("mixed", b.mixed);
}

QStringList MainToolbar::shownKeys() const {
    QStringList keys;
    for (const Button* b : shown)
        keys << b->def->key;
    return keys;
}

void MainToolbar::applyShownKeys(const QStringList& keys) {
    // The new order is settled before the bar is touched: "Cut", "cut", "Foo", "New" becomes Cut,
    // New.
    QList<Button*> order;
    QSet<Button*> seen;
    for (const QString& key : keys) {
        Button* b = find(key.trimmed());
        if (b && !seen.contains(b)) {
            order << b;
            seen.insert(b);
        }
    }
    // Removing an action does not delete it, so separators and placements can be added again
    // below.
    for (Button* b : shown) {
        removeAction(b->separator);
        removeAction(b->placement);
    }
    shown = order;
    for (Button* b : shown) {
        // Separators go with their buttons, but never lead the toolbar.
        if (b->def->separatorBefore && b != shown.first()) addAction(b->separator);
        // addWidget() creates the placement the first time a button is shown; later calls put the
        // same one back, so the widget is never wrapped twice.
        if (!b->placement)
            b->placement = addWidget(b->widget);
        else
            addAction(b->placement);
        b->widget->show();
    }
    // Buttons left out remain children of the bar without a place on it, so they are hidden
    // explicitly.
    for (Button* b : buttons)
        if (!seen.contains(b)) b->widget->hide();
}

// Gives, for example, "New|Open|Save". This can be split again because no key in the table
// contains the bar character.
QString MainToolbar::saveLayout() const {
    return shownKeys().join('|');
}

bool MainToolbar::restoreLayout(const QString& value) {
    const QStringList keys = value.split('|', Qt::SkipEmptyParts);
    bool any = false;
    for (const QString& key : keys)
        any = any || find(key.trimmed());
    // Without this test a value with no known key would empty the toolbar. One known key is
    // enough: "Foo|New" shows New alone.
    if (!any) return false;
    applyShownKeys(keys);
    return true;
}

void MainToolbar::customize(QWidget* owner) {
    QList<ToolbarCustomizeDialog::Entry> entries;
    for (const ButtonSpec& def : buttonTable())
        entries << ToolbarCustomizeDialog::Entry{def.key, def.description, imageIcon(def.image)};
    // The dialog works on copies, so cancelling leaves the toolbar as it was.
    ToolbarCustomizeDialog dialog(entries, shownKeys(), owner ? owner : this);
    if (Dialogs::exec(&dialog) != QDialog::Accepted) return;
    const QStringList chosen = dialog.shownKeys();
    if (chosen == shownKeys()) return;
    applyShownKeys(chosen);
    // Emitted only here; applyShownKeys() and restoreLayout() change the bar silently.
    emit layoutChanged();
}

bool MainToolbar::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    // Lets through whatever is neither the bar nor a direct child of it; the cast yields null for
    // objects that are not widgets.
    if (!w || (w != this && w->parentWidget() != this))
        return QToolBar::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::HoverMove:
        // The toolbar hears every move over itself and its buttons, enabled or not.
        if (w == this)
            emit hoverDescription(
                descriptionAt(static_cast<QHoverEvent*>(event)->position().toPoint()));
        break;
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            emit rightClicked();
            // Swallows the press, so the button below does not react to it as well.
            return true;
        }
        break;
    }
    case QEvent::HoverLeave:
        // Clears the description when the pointer leaves the bar. Leaving a single button is
        // ignored, since the pointer may still be over the bar.
        if (w == this) emit hoverDescription(QString());
        break;
    default:
        break;
    }
    return QToolBar::eventFilter(watched, event);
}
