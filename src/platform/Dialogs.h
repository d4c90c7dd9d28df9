#pragma once
// The one seam through which the program asks the user anything: message boxes, input
// boxes, file, colour, font and print dialogs, and the program's own modal dialogs.
// Tests install a ScriptedDialogs provider that answers from a script and records the asks.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace Dialogs {

// Answer codes of the message boxes.
enum Answer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesCancel };
enum class Icon { None, Information, Exclamation, Question, Critical };

// File dialog flags, summed as the callers give them.
enum FileFlag {
    ConfirmOverwrite = 2,
    HideReadOnly = 4,
    NoChangeDir = 8,
    NoValidate = 256,
    FileMustExist = 4096,
    CreatePrompt = 8192,
    NoDereferenceLinks = 1048576,
};

struct FileRequest {
    QString title;
    QString filter;      // "Text Files (*.TXT)|*.TXT|All Files|*.*"
    int filterIndex = 0; // 1-based; 0 means the first
    QString defaultExtension;
    QString initialDir;
    QString fileName;
    int flags = 0;
};

// A name left empty and a size of 0 stand for a selection of several.
struct FontChoice {
    QString name;
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool strikeOut = false;
    bool underline = false;
    // red + 256*green + 65536*blue; none for a selection of several colours, and back from
    // the dialog unless the user chose one
    std::optional<int> color = 0;
    bool withColor = false; // the dialog offers the colour
};

// What was asked, kept by the scripted provider for tests to read.
struct Ask {
    enum Kind { Message, Input, OpenFile, SaveFile, Color, Font, Print, Modal } kind;
    QString text;  // message or prompt; the file request's title; the dialog's class name
    QString title; // box title; for file dialogs the proposed name
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    FileRequest file;
};

class Provider {
public:
    virtual ~Provider() = default;
    virtual int message(QWidget* owner, const QString& text, Buttons buttons, Icon icon,
                        const QString& title) = 0;
    // Returns the typed text, or a null QString when cancelled.
    virtual QString input(QWidget* owner, const QString& prompt, const QString& title,
                          const QString& defaultText) = 0;
    virtual QString openFile(QWidget* owner, const FileRequest& request) = 0;
    virtual QString saveFile(QWidget* owner, const FileRequest& request) = 0;
    // Returns the chosen colour value, or -1 on cancel.
    virtual int color(QWidget* owner, int initial) = 0;
    virtual bool font(QWidget* owner, FontChoice& choice) = 0;
    // Returns false when cancelled. selectionChosen is set when the user asked for the selection.
    virtual bool print(QWidget* owner, QPrinter* printer, bool hasSelection,
                       bool* selectionChosen) = 0;
    // Runs one of the program's own modal dialogs; returns QDialog::exec's result.
    virtual int exec(QDialog* dialog) = 0;
};

// The provider in use; the interactive one unless a test installed another.
Provider& provider();
void setProvider(Provider* provider); // nullptr restores the interactive provider

QString applicationTitle();

// Convenience front ends; the title defaults to the application title.
int message(QWidget* owner, const QString& text, Buttons buttons = Buttons::Ok,
            Icon icon = Icon::None, const QString& title = QString());
// The standard failure message: prefix + path + CR LF + description (exclamation, OK).
void fileError(QWidget* owner, const QString& prefix, const QString& path,
               const QString& description);
QString input(QWidget* owner, const QString& prompt, const QString& title = QString(),
              const QString& defaultText = QString());
QString openFile(QWidget* owner, const FileRequest& request);
QString saveFile(QWidget* owner, const FileRequest& request);
int color(QWidget* owner, int initial);
bool font(QWidget* owner, FontChoice& choice);
bool print(QWidget* owner, QPrinter* printer, bool hasSelection, bool* selectionChosen = nullptr);
int exec(QDialog* dialog);

// Converts "Desc|*.a;*.b|All Files|*.*" to Qt's "Desc (*.a *.b);;All Files (*)" and back.
QStringList qtFilters(const QString& filter);

// Colour values as stored in the settings: red + 256*green + 65536*blue; the system window
// colour 0x80000005 stands for the palette's Base colour.
constexpr int SystemWindowColor = static_cast<int>(0x80000005u);
QColor toQColor(int value);
int fromQColor(const QColor& color);

} // namespace Dialogs
