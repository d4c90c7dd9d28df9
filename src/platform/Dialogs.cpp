#include "platform/Dialogs.h"

#include "platform/FontDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace Dialogs {

namespace {

QMessageBox::Icon toQtIcon(Icon icon) {
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Custom colours live for the whole run; the first six start as pale paper tones.
void presetCustomColors() {
    // Runs once, so that colours the user defines later in the run are not overwritten when the
    // colour dialog opens again.
    static bool done = false;
    if (done) return;
    done = true;
    const QColor presets[] = {{255, 255, 180}, {255, 255, 225}, {255, 255, 238},
                              {253, 245, 230}, {250, 240, 230}, {230, 230, 230}};
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, i < 6 ? presets[i] : QColor(Qt::black));
}

// Shared by the open and save dialogs. A null string means that the user cancelled or nothing was
// selected; otherwise the first selected path is returned.
QString runFileDialog(QWidget* owner, const FileRequest& r, bool save) {
    QFileDialog dialog(owner, r.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    const QStringList filters = qtFilters(r.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // Turns the 1-based index into a list position: 2 selects filters.at(1), while 0 and 1
        // both select the first. An index past the end selects nothing, so the dialog keeps its
        // own default.
        const int index = r.filterIndex > 0 ? r.filterIndex - 1 : 0;
        if (index < filters.size()) dialog.selectNameFilter(filters.at(index));
    }
    QString ext = r.defaultExtension;
    if (ext.startsWith('.')) ext.remove(0, 1);
    // Qt adds the dot itself, so ".txt" is passed as "txt". A wildcard such as "*" is no real
    // suffix and would end up in the name of the saved file.
    if (!ext.isEmpty() && !ext.contains('*')) dialog.setDefaultSuffix(ext);
    if (!r.initialDir.isEmpty()) dialog.setDirectory(r.initialDir);
    if (!r.fileName.isEmpty()) {
        const QFileInfo info(r.fileName);
        // An explicit initialDir wins over the folder in fileName. Only the bare name goes to
        // selectFile below, so the folder chosen here stays in force.
        if (info.isAbsolute() && r.initialDir.isEmpty()) dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (save) {
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting unless told not to, so it is the missing flag that needs an
        // option set.
        if (!(r.flags & ConfirmOverwrite)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        // AnyFile lets the user type the name of a file that does not exist yet, so callers that
        // omit FileMustExist must be ready for such a path.
        dialog.setFileMode((r.flags & FileMustExist) ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
    }
    if (r.flags & NoDereferenceLinks) dialog.setOption(QFileDialog::DontResolveSymlinks);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

class InteractiveProvider : public Provider {
public:
    int message(QWidget* owner, const QString& text, Buttons buttons, Icon icon,
                const QString& title) override {
        QMessageBox box(toQtIcon(icon), title, text, QMessageBox::NoButton, owner);
        switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case Buttons::YesCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes:
            return Yes;
        case QMessageBox::No:
            return No;
        case QMessageBox::Cancel:
            return Cancel;
        default:
            return buttons == Buttons::Ok ? Ok : Cancel;
        }
    }
    QString input(QWidget* owner, const QString& prompt, const QString& title,
                  const QString& defaultText) override {
        bool ok = false;
        const QString text =
            QInputDialog::getText(owner, title, prompt, QLineEdit::Normal, defaultText, &ok);
        return ok ? (text.isNull() ? QStringLiteral("") : text) : QString();
    }
    QString openFile(QWidget* owner, const FileRequest& request) override {
        return runFileDialog(owner, request, false);
    }
    QString saveFile(QWidget* owner, const FileRequest& request) override {
        return runFileDialog(owner, request, true);
    }
    int color(QWidget* owner, int initial) override {
        presetCustomColors();
        const QColor chosen = QColorDialog::getColor(toQColor(initial), owner);
        return chosen.isValid() ? fromQColor(chosen) : -1;
    }
    bool font(QWidget* owner, FontChoice& choice) override {
        FontDialog dialog(owner, choice);
        if (dialog.exec() != QDialog::Accepted) return false;
        choice = dialog.choice();
        return true;
    }
    bool print(QWidget* owner, QPrinter* printer, bool hasSelection,
               bool* selectionChosen) override {
        QPrintDialog dialog(printer, owner);
        QPrintDialog::PrintDialogOptions options = dialog.options();
        options &= ~QAbstractPrintDialog::PrintPageRange;
        options.setFlag(QAbstractPrintDialog::PrintSelection, hasSelection);
        dialog.setOptions(options);
        if (hasSelection) dialog.setPrintRange(QAbstractPrintDialog::Selection);
        if (dialog.exec() != QDialog::Accepted) return false;
        if (selectionChosen)
            *selectionChosen = dialog.printRange() == QAbstractPrintDialog::Selection;
        return true;
    }
    int exec(QDialog* dialog) override { return dialog->exec(); }
};

InteractiveProvider& interactive() {
    static InteractiveProvider instance;
    return instance;
}

// Not owned: an installed provider must stay alive until setProvider replaces it or is given
// nullptr.
Provider* current = nullptr;

QString titleOr(const QString& title) {
    return title.isEmpty() ? applicationTitle() : title;
}

} // namespace

Provider& provider() {
    return current ? *current : interactive();
}
void setProvider(Provider* p) {
    current = p;
}

QString applicationTitle() {
    return QStringLiteral("Veltrix Text and HTML Scrivlet");
}

int message(QWidget* owner, const QString& text, Buttons buttons, Icon icon, const QString& title) {
    // Takes one override cursor off the stack, so that a busy cursor does not stay over the box.
    // It is not put back afterwards; a caller that still wants it must set it again.
    QApplication::restoreOverrideCursor();
    return provider().message(owner, text, buttons, icon, titleOr(title));
}

void fileError(QWidget* owner, const QString& prefix, const QString& path,
               const QString& description) {
    message(owner, prefix + path + QStringLiteral("\r\n") + description, Buttons::Ok,
            Icon::Exclamation);
}

QString input(QWidget* owner, const QString& prompt, const QString& title,
              const QString& defaultText) {
    return provider().input(owner, prompt, titleOr(title), defaultText);
}

namespace {

// A dialog asked to offer to create a missing file asks before it gives one back; No shows
// the dialog again with the name given, to correct it or cancel.
QString askForFile(QWidget* owner, FileRequest request, bool save) {
    for (;;) {
        const QString path =
            save ? provider().saveFile(owner, request) : provider().openFile(owner, request);
        if (path.isEmpty() || !(request.flags & CreatePrompt) || QFileInfo::exists(path))
            return path;
        const QString question =
            QDir::toNativeSeparators(path) + QStringLiteral("\r\nThis file does not exist.\r\n"
                                                            "Do you want to create it?");
        if (message(owner, question, Buttons::YesNo, Icon::Question, request.title) == Yes)
            return path;
        request.fileName = path;
    }
}

} // namespace

QString openFile(QWidget* owner, const FileRequest& request) {
    return askForFile(owner, request, false);
}
QString saveFile(QWidget* owner, const FileRequest& request) {
    return askForFile(owner, request, true);
}
int color(QWidget* owner, int initial) {
    return provider().color(owner, initial);
}
bool font(QWidget* owner, FontChoice& choice) {
    return provider().font(owner, choice);
}
bool print(QWidget* owner, QPrinter* printer, bool hasSelection, bool* selectionChosen) {
    if (selectionChosen) *selectionChosen = false;
    return provider().print(owner, printer, hasSelection, selectionChosen);
}
int exec(QDialog* dialog) {
    return provider().exec(dialog);
}

QStringList qtFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split('|');
    // Takes the parts in pairs of label and patterns: "Text|*.a;*.b" gives "Text (*.a *.b)". A
    // last label without patterns is dropped, and an empty filter gives an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(';', ' ');
        // As a wildcard, "*.*" demands a dot in the name, which would leave out files such as
        // "Makefile".
        if (patterns.trimmed() == QLatin1String("*.*")) patterns = QStringLiteral("*");
        // A label that names its patterns already ("Project files (*.prj)") keeps them once.
        const QString& label = parts.at(i);
        if (label.contains(QLatin1Char('(') + parts.at(i + 1) + QLatin1Char(')')))
            result << label;
        else
            result << QStringLiteral("%1 (%2)").arg(label, patterns);
    }
    return result;
}

QColor toQColor(int value) {
    // SystemWindowColor has its top bit set and so is negative as an int; any other negative value
    // is treated the same way.
    if (value < 0) return QApplication::palette().color(QPalette::Base);
    // Red is in the lowest byte: 65535 is 0x00FFFF, which gives red 255, green 255, blue 0.
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

// Drops alpha. A system colour does not survive the round trip: toQColor resolves it to the
// palette's present colour, and this returns that fixed value.
int fromQColor(const QColor& c) {
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

} // namespace Dialogs
