/*
 * Carries out the editing commands that put something into a text box: pasting in three forms,
 * date and time stamps, text transforms and embedded objects. The paste, stamp and transform
 * commands first check that the selection may be edited, then replace it through the box. Object
 * insertion instead asks for a file through dialogs, lets the box try to embed it, and looks for a
 * reason only when that fails.
 */
#include "editor/EditCommands.h"

#include "editor/TextTransforms.h"
#include "platform/Dialogs.h"
#include "platform/RichTextBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace editcommands {

namespace {

// Both names are in use for RTF data. The offer test and the reading share this list, so whatever
// is offered can also be fetched; the earlier name is preferred.
const QStringList rtfFormats = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};

QByteArray clipboardRtf(const QMimeData* data) {
    for (const QString& format : rtfFormats)
        if (data->hasFormat(format)) return data->data(format);
    return {};
}

// The clipboard owns the returned data, so the commands fetch it afresh each time and don't keep
// the pointer.
const QMimeData* clipboardData() {
    return QGuiApplication::clipboard()->mimeData();
}

// Builds the pattern list from the formats the installed Qt image plugins can read, so it can
// differ between systems.
QString pictureFilter() {
    QStringList patterns;
    for (const QByteArray& suffix : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(suffix);
    return QStringLiteral("Pictures|") + patterns.join(QLatin1Char(';')) +
           QStringLiteral("|All Files|*.*");
}

// Why a file could not be embedded, in the system's words where it has them.
QString embedFailure(const QString& path) {
    const QFileInfo info(path);
    // Existence is tested first because a missing file would also count as unreadable and get the
    // wrong message.
    if (!info.exists()) return QString::fromLocal8Bit(std::strerror(ENOENT));
    if (info.isDir()) return QString::fromLocal8Bit(std::strerror(EISDIR));
    if (!info.isReadable()) return QString::fromLocal8Bit(std::strerror(EACCES));
    return QStringLiteral("The object could not be inserted here.");
}

} // namespace

PasteOffer pasteOffer(const QMimeData* data) {
    PasteOffer offer;
    // Null data offers nothing. The paste commands rely on this: they test the offer before they
    // touch the data pointer.
    if (!data) return offer;
    offer.text = data->hasText();
    for (const QString& format : rtfFormats)
        offer.rtf = offer.rtf || data->hasFormat(format);
    return offer;
}

PasteOffer clipboardOffer() {
    return pasteOffer(clipboardData());
}

void pasteAsText(richtext::RichTextBox& box) {
    const QMimeData* data = clipboardData();
    if (!pasteOffer(data).text || !box.selectionEditable()) return;
    box.setSelRTF(data->text().toUtf8());
}

void pasteAsRtf(richtext::RichTextBox& box) {
    const QMimeData* data = clipboardData();
    if (!pasteOffer(data).rtf || !box.selectionEditable()) return;
    box.setSelRTF(clipboardRtf(data));
}

// The target becomes the href and the element stays empty: "a.htm" gives <a href="a.htm"></a>.
QString htmlLink(const QString& target) {
    return QStringLiteral("<a href=\"") + target + QStringLiteral("\"></a>");
}

void pasteAsLink(richtext::RichTextBox& box) {
    const QMimeData* data = clipboardData();
    if (!pasteOffer(data).text || !box.selectionEditable()) return;
    box.setSelRTF(htmlLink(data->text()).toUtf8());
}

QString stampText(Stamp stamp, const QDateTime& when, const QLocale& locale) {
    const QDate date = when.date();
    const QTime time = when.time();
    // Qt's long time names the time zone, which a time typed into a text does not carry.
    auto longTime = [&] {
        QString format = locale.timeFormat(QLocale::LongFormat);
        // Removes a whole word made of the letter t together with the blanks before it, so
        // "h:mm:ss AP t" becomes "h:mm:ss AP".
        format.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
        return locale.toString(time, format.trimmed());
    };
    switch (stamp) {
    case Stamp::GeneralDate: {
        QString text = locale.toString(date, QLocale::ShortFormat);
        // Midnight exactly is written as a date alone.
        if (time != QTime(0, 0)) text += QLatin1Char(' ') + longTime();
        return text;
    }
    case Stamp::LongDate:
        return locale.toString(date, QLocale::LongFormat);
    case Stamp::MediumDate:
        // The pattern is fixed but the month name follows the locale; in English 5 March 2024
        // gives "05-Mar-24".
        return locale.toString(date, QStringLiteral("dd-MMM-yy"));
    case Stamp::ShortDate:
        return locale.toString(date, QLocale::ShortFormat);
    case Stamp::LongTime:
        return longTime();
    case Stamp::MediumTime:
        // AP switches hh to the 12-hour clock: 14:05 becomes 02:05 with the locale's afternoon
        // mark, while ShortTime below keeps 14:05.
        return locale.toString(time, QStringLiteral("hh:mm AP"));
    case Stamp::ShortTime:
        return locale.toString(time, QStringLiteral("HH:mm"));
    }
    return {};
}

void insertStamp(richtext::RichTextBox& box, Stamp stamp) {
    if (!box.selectionEditable()) return;
    // The clock is read once, so the date and the time of a stamp belong to the same moment.
    box.setSelRTF(stampText(stamp, QDateTime::currentDateTime()).toUtf8());
}

void refresh(richtext::RichTextBox& box) {
    // Works only by collapsing the selection.
    box.setSelLength(0);
}

bool applyTransform(richtext::RichTextBox& box,
                    const std::function<QString(const QString&)>& transform) {
    if (!box.selectionEditable()) return false; // protected text stays as it is
    const QString result = transform(box.selText());
    // The start is noted before the replacement, which can move the selection. The result is then
    // selected at its new length, so another transform can follow on the same passage: three
    // characters at 4 that shrink to two leave 4 and 5 selected.
    const int start = box.selStart();
    box.setSelText(result);
    box.setSelStart(start);
    box.setSelLength(int(result.size()));
    return true;
}

bool stripAscii(QWidget* owner, richtext::RichTextBox& box, QString& remembered) {
    const QString answer = Dialogs::input(
        owner, QStringLiteral("Input the ASCII code of the character you want to strip."),
        QString(), remembered);
    if (answer.isEmpty()) return false;
    // Stored before the range check, so even a code that is refused comes back as the next
    // suggestion.
    remembered = answer;
    // Rounds to a whole code; in the default rounding mode halves go to the even neighbour, so
    // 64.5 gives 64 and 65.5 gives 66.
    const double code = std::nearbyint(transforms::leadingNumber(answer));
    // A code that names no character strips nothing.
    if (code < 0 || code > 255) return false;
    // The code is used directly as a Unicode value, so 128 to 255 mean the Latin-1 characters: 233
    // strips "é".
    const QChar c{char16_t(code)};
    return applyTransform(box, [c](const QString& t) { return transforms::stripCharacter(t, c); });
}

// ---- insert object -------------------------------------------------------------------------

InsertObjectDialog::InsertObjectDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("InsertObjectDialog"));
    setWindowTitle(QStringLiteral("Insert Object"));
    auto* grid = new QGridLayout(this);
    optCreateNew = new QRadioButton(QStringLiteral("Create &New"), this);
    optCreateNew->setObjectName(QStringLiteral("optCreateNew"));
    optCreateFromFile = new QRadioButton(QStringLiteral("Create from &File"), this);
    optCreateFromFile->setObjectName(QStringLiteral("optCreateFromFile"));
    lstObjectType = new QListWidget(this);
    lstObjectType->setObjectName(QStringLiteral("lstObjectType"));
    lstObjectType->addItem(QStringLiteral("Picture"));
    // Selects the single entry so that objectKind() has a current item to read.
    lstObjectType->setCurrentRow(0);
    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setMaxLength(256);
    auto* browseButton = new QPushButton(QStringLiteral("&Browse..."), this);
    chkLink = new QCheckBox(QStringLiteral("&Link"), this);
    chkLink->setObjectName(QStringLiteral("chkLink"));
    chkLink->setEnabled(false); // embedded copies only
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    grid->addWidget(optCreateNew, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Object &Type:"), this), 0, 1);
    grid->addWidget(lstObjectType, 1, 1, 1, 2);
    grid->addWidget(optCreateFromFile, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Fi&le:"), this), 2, 1);
    grid->addWidget(txtFile, 3, 1);
    grid->addWidget(browseButton, 3, 2);
    grid->addWidget(chkLink, 4, 1);
    grid->addWidget(buttons, 5, 0, 1, 3);

    optCreateNew->setChecked(true);
    // One connection is enough: the two radio buttons share a parent and exclude each other, so
    // each switch between them toggles this one.
    connect(optCreateNew, &QRadioButton::toggled, this, &InsertObjectDialog::updateEnabled);
    connect(browseButton, &QPushButton::clicked, this, &InsertObjectDialog::browse);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The first setChecked() came before the connection, so the initial enabled state has to be
    // set by hand.
    updateEnabled();
}

bool InsertObjectDialog::createFromFile() const {
    return optCreateFromFile->isChecked();
}
QString InsertObjectDialog::fileName() const {
    return txtFile->text().trimmed();
}

QString InsertObjectDialog::objectKind() const {
    const QListWidgetItem* item = lstObjectType->currentItem();
    return item ? item->text() : QString();
}

void InsertObjectDialog::updateEnabled() {
    lstObjectType->setEnabled(!createFromFile());
    txtFile->setEnabled(createFromFile());
}

void InsertObjectDialog::browse() {
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Browse");
    request.filter = QStringLiteral("All Files|*.*");
    request.fileName = fileName();
    request.flags = Dialogs::FileMustExist | Dialogs::HideReadOnly;
    const QString chosen = Dialogs::openFile(this, request);
    // A cancelled dialog returns an empty name and leaves the typed one in place.
    if (!chosen.isEmpty()) txtFile->setText(chosen);
}

void insertObject(QWidget* owner, richtext::RichTextBox& box) {
    InsertObjectDialog dialog(owner);
    if (Dialogs::exec(&dialog) != QDialog::Accepted) return;
    QString path;
    // A typed file name goes to the box unchecked; a wrong one is reported after the attempt
    // below.
    if (dialog.createFromFile()) {
        path = dialog.fileName();
    } else {
        // The one kind we create is a picture, and a new picture comes from a picture file.
        Dialogs::FileRequest request;
        request.title = QStringLiteral("Select a picture");
        request.filter = pictureFilter();
        request.flags = Dialogs::FileMustExist | Dialogs::HideReadOnly;
        path = Dialogs::openFile(owner, request);
        // Cancelling the picture dialog ends the command without a message.
        if (path.isEmpty()) return;
    }
    if (!box.insertObject(path))
        Dialogs::message(owner, embedFailure(path), Dialogs::Buttons::Ok, Dialogs::Icon::None);
}

} // namespace editcommands
