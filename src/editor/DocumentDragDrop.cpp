#include "editor/DocumentDragDrop.h"

#include "platform/Dialogs.h"
#include "platform/RichTextBox.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

const QString PlainType = QStringLiteral("text/plain");
const QString RtfType = QStringLiteral("text/rtf");
const QString UriListType = QStringLiteral("text/uri-list");
// Built from RtfType, so it must stay below it: the constants of one source file are initialised
// in the order they are defined. Drops accept both names, while drags offer only the first.
const QStringList RtfTypes = {RtfType, QStringLiteral("application/rtf")};

QString systemDescription(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The local files of a URL list, in order.
QStringList localFiles(const QMimeData* data) {
    QStringList paths;
    if (!data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

// hasImage() covers pictures that Qt hands over ready made; the loop finds those offered only as
// encoded bytes under an image type.
bool holdsPicture(const QMimeData* data) {
    if (data->hasImage()) return true;
    for (const QString& type : data->formats())
        if (type.startsWith(QLatin1String("image/"))) return true;
    return false;
}

// The selection, or the whole document, in each format as a receiver asks for it. An
// untitled document is saved when its file is asked for, and only once.
class DocumentMimeData : public QMimeData {
public:
    DocumentMimeData(richtext::RichTextBox* box, DocumentDragDrop::Window host)
        : box(box), host(std::move(host)) {}

    QStringList formats() const override { return {PlainType, RtfType, UriListType}; }
    bool hasFormat(const QString& type) const override { return formats().contains(type); }

protected:
    // QMimeData calls this when a receiver asks for a format, so the data is the selection as it
    // stands then, not as it was when the drag began. A deleted box or a format outside the three
    // gives an empty value.
    QVariant retrieveData(const QString& type, QMetaType) const override {
        if (!box || !formats().contains(type)) return {};
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QVariant value;
        const bool selection = box->selLength() != 0;
        if (type == PlainType) {
            QString text = selection ? box->selText() : box->text();
            // The box's text ends its lines with CR LF; receivers get a plain LF.
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            value = text;
        } else if (type == RtfType) {
            value = selection ? box->selRTF() : box->textRTF();
        } else {
            value = fileList();
        }
        QApplication::restoreOverrideCursor();
        return value;
    }

private:
    QByteArray fileList() const {
        // The optional tells "not asked yet" from "asked, but no file": after a cancelled save it
        // holds an empty array, so a receiver that asks again does not bring up the save a second
        // time.
        if (!uriList) {
            if (host.caption().startsWith(QLatin1String("Untitled:"))) host.save();
            // Read again after the save, since the caption is what yields the path of the file.
            const QString path = host.caption();
            // A save the user cancelled leaves no file to hand over.
            uriList = path.startsWith(QLatin1String("Untitled"))
                          ? QByteArray()
                          : QUrl::fromLocalFile(path).toEncoded() + "\r\n";
        }
        return *uriList;
    }

    QPointer<richtext::RichTextBox> box;
    DocumentDragDrop::Window host;
    mutable std::optional<QByteArray> uriList;
};

} // namespace

DocumentDragDrop::DocumentDragDrop(QWidget* window, richtext::RichTextBox* box, Window host)
    : QObject(window), window(window), box(box), host(std::move(host)) {
    // Kept in a replaceable function because exec() blocks until the user lets go. Only a copy is
    // offered, so no receiver can ask for the text to be removed here. A replacement must take
    // ownership of the data, as setMimeData() does, because startDrag() keeps no pointer to it.
    runDrag = [this](QMimeData* data) {
        auto* drag = new QDrag(editor ? editor.data() : this->window);
        drag->setMimeData(data);
        return drag->exec(Qt::CopyAction, Qt::CopyAction);
    };
    watchedBox = box;
    box->installEventFilter(this);
    attach();
}

QString DocumentDragDrop::dropFailure(const QString& description) {
    return QStringLiteral("OLE Error: ") + description + QStringLiteral("\r\n\r\n") +
           QStringLiteral("If you are dragging items *from* the Tree view, please make sure "
                          "they are files only; *not* folders.") +
           QStringLiteral("\r\n") + QStringLiteral("Click help for more information.");
}

// Can be called at any time: it does nothing while the box still has the editor already attached.
// A new editor needs the filter and the drop setting anew, and so does its viewport, which is
// where a scroll area receives mouse and drop events.
void DocumentDragDrop::attach() {
    if (!box || editor == box->editorWidget()) return;
    editor = box->editorWidget();
    editor->installEventFilter(this);
    editor->setAcceptDrops(true);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(editor.data())) {
        viewport = area->viewport();
        viewport->installEventFilter(this);
        viewport->setAcceptDrops(true);
    }
}

bool DocumentDragDrop::isRich() const {
    return box && box->kind() == richtext::Kind::Rich;
}

QMimeData* DocumentDragDrop::dragMimeData() {
    return new DocumentMimeData(box, host);
}

// The flag must be up for the whole of runDrag(), which returns only when the drag is over: the
// window's own drag events arrive during that call, and accepts() reads the flag to turn them
// down.
Qt::DropAction DocumentDragDrop::startDrag() {
    if (!box) return Qt::IgnoreAction;
    *host.dragOutActive = true;
    const Qt::DropAction effect = runDrag(dragMimeData());
    *host.dragOutActive = false;
    return effect;
}

// Pictures count only in a rich document; text, RTF and files are taken by both kinds. A source
// that offers nothing but a move is refused, whatever it carries.
bool DocumentDragDrop::accepts(const QMimeData* data, Qt::DropActions offered) const {
    if (!box || *host.dragOutActive || !(offered & Qt::CopyAction)) return false;
    for (const QString& type : RtfTypes)
        if (data->hasFormat(type)) return true;
    return data->hasText() || !localFiles(data).isEmpty() || (isRich() && holdsPicture(data));
}

// The order of the tests decides what is meant when a source offers several formats: RTF, then
// files, then a picture, then text. A picture that cannot be decoded falls through to the text.
// The result is the effect reported to the source, with IgnoreAction for a refused drop.
Qt::DropAction DocumentDragDrop::drop(const QMimeData* data, Qt::DropActions offered) {
    // A drag from this same window, or one that would move, does nothing here.
    if (!accepts(data, offered)) return Qt::IgnoreAction;
    for (const QString& type : RtfTypes) {
        if (data->hasFormat(type)) {
            if (!box->selectionEditable()) return Qt::IgnoreAction;
            box->setSelRTF(data->data(type));
            return Qt::CopyAction;
        }
    }
    // File managers offer the paths as text too; a file list is meant as files.
    const QStringList files = localFiles(data);
    if (!files.isEmpty()) return dropFiles(files);
    // A picture offered with its address as text is meant as the picture.
    if (isRich() && holdsPicture(data) && dropPicture(data)) return Qt::CopyAction;
    if (data->hasText()) {
        if (!box->selectionEditable()) return Qt::IgnoreAction;
        box->setSelText(data->text());
        return Qt::CopyAction;
    }
    return Qt::IgnoreAction;
}

bool DocumentDragDrop::dropPicture(const QMimeData* data) {
    if (!isRich() || !box->selectionEditable()) return false;
    QImage picture;
    if (data->hasImage()) picture = qvariant_cast<QImage>(data->imageData());
    for (const QString& type : data->formats()) {
        if (!picture.isNull()) break;
        if (type.startsWith(QLatin1String("image/"))) picture = QImage::fromData(data->data(type));
    }
    if (picture.isNull()) return false;
    return box->insertPicture(picture);
}

// Each file in order; a failure ends the drop and what came before it stays.
Qt::DropAction DocumentDragDrop::dropFiles(const QStringList& paths) {
    const bool rich = isRich();
    if (rich && !box->selectionEditable())
        return Qt::IgnoreAction; // nothing goes into protected text
    for (const QString& path : paths) {
        if (!box) return Qt::IgnoreAction;
        const QFileInfo info(path);
        if (info.isDir()) {
            fail(systemDescription(EISDIR));
            return Qt::IgnoreAction;
        }
        if (!info.exists()) {
            fail(systemDescription(ENOENT));
            return Qt::IgnoreAction;
        }
        if (rich) {
            if (!box->insertObject(path)) {
                fail(info.isReadable() ? systemDescription(EACCES) : systemDescription(EPERM));
                return Qt::IgnoreAction;
            }
        } else {
            host.openDocument(path);
        }
        QCoreApplication::processEvents();
    }
    return Qt::CopyAction;
}

void DocumentDragDrop::fail(const QString& description) {
    Dialogs::message(window, dropFailure(description), Dialogs::Buttons::Ok,
                     Dialogs::Icon::Exclamation);
}

// A plain press inside the selection would start the editor's own drag, which moves text:
// the caret goes to the press first, so the press selects afresh.
void DocumentDragDrop::collapseSelectionAt(const QPoint& viewportPos) {
    if (!box || box->selLength() == 0) return;
    const int from = box->selStart();
    const int at = box->positionAt(viewportPos);
    if (at < from || at > from + box->selLength()) return;
    box->setSelStart(at);
}

// Returning true keeps an event from the editor. That holds for all drag and drop events here, so
// the editor's own drop handling never runs; a plain press is passed on after the selection has
// been dealt with.
bool DocumentDragDrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedBox) {
        // A change of kind puts a new editor in the control.
        if (event->type() == QEvent::ChildPolished || event->type() == QEvent::Show) attach();
        return QObject::eventFilter(watched, event);
    }
    if (watched != editor && watched != viewport) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (watched != viewport) break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        *host.dragOutActive = false; // every click ends what a drag left behind
        // Tested before the modifiers, so a right press with Ctrl held still reaches the editor
        // and starts no drag.
        if (mouse->button() == Qt::RightButton) break;
        if (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
            // Returns only when the drag has ended. The press is then swallowed, or the editor
            // would extend or change the selection with it.
            startDrag();
            return true;
        }
        if (mouse->button() == Qt::LeftButton) collapseSelectionAt(mouse->position().toPoint());
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (accepts(drag->mimeData(), drag->possibleActions())) {
            // Set explicitly because the source may propose a move; accepting that would invite it
            // to delete its data.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else if (*host.dragOutActive) {
            // Taken here, refused: a drag over its own window must not reach the windows
            // around it either.
            drag->setDropAction(Qt::IgnoreAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        // The editor never saw the drag enter, so it is not told of the leaving either.
        return true;
    case QEvent::Drop: {
        auto* dropEvent = static_cast<QDropEvent*>(event);
        const Qt::DropAction effect = drop(dropEvent->mimeData(), dropEvent->possibleActions());
        // Tells the source what really happened: CopyAction after a complete drop, even if it
        // proposed a move, and IgnoreAction for one refused or broken off.
        dropEvent->setDropAction(effect);
        dropEvent->setAccepted(effect != Qt::IgnoreAction);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
