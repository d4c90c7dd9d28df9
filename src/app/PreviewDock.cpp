#include "app/PreviewDock.h"

#include "app/CommandState.h"
#include "app/DocumentController.h"
#include "app/SettingsCatalogue.h"
#include "app/frmMyMDI.h"
#include "editor/Document.h"
#include "editor/frmText.h"
#include "platform/Dialogs.h"
#include "platform/RichTextBox.h"
#include "preview/PreviewMarkup.h"
#include "preview/PreviewPane.h"

#include <QDockWidget>
#include <QEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <utility>

namespace {

const QString shownKey = QStringLiteral("PreviewShown");
const QString widthKey = QStringLiteral("PreviewWidth");

// A width is written once the user has stopped dragging the dock's edge.
constexpr int widthPauseMs = 500;

} // namespace

PreviewDock::PreviewDock(frmMyMDI& main, QMdiArea& area) : QObject(&main), main(main), area(area) {
    widthPause.setSingleShot(true);
    widthPause.setInterval(widthPauseMs);
    connect(&widthPause, &QTimer::timeout, this, &PreviewDock::rememberWidth);
    connect(&area, &QMdiArea::subWindowActivated, this, &PreviewDock::follow);
    DocumentRegistry& registry = main.documents().registry();
    // A document saved under another name may become a page, or stop being one.
    connect(&registry, &DocumentRegistry::renamed, this, &PreviewDock::follow);
    connect(&registry, &DocumentRegistry::closing, this, [this](Document* document) {
        if (document != shown) return;
        detach();
        previewPane->showNoDocument();
    });
}

PreviewDock::~PreviewDock() {
    detach();
}

void PreviewDock::restore() {
    if (settings::Reader(main.store()).boolean(shownKey, false)) setShown(true, false);
}

void PreviewDock::windowGoing() {
    disconnect(&area, nullptr, this, nullptr);
    disconnect(&main.documents().registry(), nullptr, this, nullptr);
    if (dockWidget) {
        disconnect(dockWidget, nullptr, this, nullptr);
        dockWidget->removeEventFilter(this);
    }
    detach();
}

bool PreviewDock::isShown() const {
    return dockWidget && !dockWidget->isHidden();
}

bool PreviewDock::previews(const frmText* window) {
    if (!window || !window->isLoaded() || !window->document()) return false;
    const Document& document = *window->document();
    if (document.kind() != richtext::Kind::Plain) return false;
    // A new document has no type yet: it is taken for the page it most likely is.
    return document.isUntitled() || previewmarkup::isPagePath(document.caption());
}

void PreviewDock::mnuPreview_Click() {
    setShown(!isShown());
}

void PreviewDock::setShown(bool show, bool remember) {
    if (!dockWidget) makeDock();
    if (show == isShown()) {
        main.commandState().refreshCommands(); // the menu item flipped its own check
        return;
    }
    dockWidget->setVisible(show);
    if (remember) settings::write(main.store(), shownKey, settings::boolText(show));
}

void PreviewDock::makeDock() {
    dockWidget = new QDockWidget(tr("Preview"), &main);
    dockWidget->setObjectName(QStringLiteral("PreviewDock"));
    // Docked beside the documents only: the web view is not moved between windows.
    dockWidget->setFeatures(QDockWidget::DockWidgetClosable);
    dockWidget->setAllowedAreas(Qt::RightDockWidgetArea);
    previewPane = new PreviewPane(dockWidget);
    dockWidget->setWidget(previewPane);
    dockWidget->hide();
    main.addDockWidget(Qt::RightDockWidgetArea, dockWidget);
    dockWidget->installEventFilter(this);
    connect(dockWidget, &QDockWidget::visibilityChanged, this, [this] {
        follow();
        main.commandState().refreshCommands();
    });
    connect(previewPane, &PreviewPane::lineClicked, this, &PreviewDock::goToLine);
    connect(previewPane, &PreviewPane::pageShown, this, &PreviewDock::pageShown);
    connect(previewPane, &PreviewPane::pdfExported, this, &PreviewDock::pdfExported);
}

bool PreviewDock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dockWidget) {
        if (event->type() == QEvent::Close) {
            // Closed by its own button: it stays closed at the next start.
            settings::write(main.store(), shownKey, settings::boolText(false));
        } else if (event->type() == QEvent::Show && !widthRestored) {
            widthRestored = true;
            const int width =
                settings::Reader(main.store()).integer(widthKey, qMax(200, main.width() / 3));
            main.resizeDocks({dockWidget}, {qMax(100, width)}, Qt::Horizontal);
        } else if (event->type() == QEvent::Resize && widthRestored) {
            widthPause.start();
        }
    }
    return QObject::eventFilter(watched, event);
}

void PreviewDock::rememberWidth() {
    if (!isShown() || !main.isVisible() || main.isMinimized()) return;
    const int width = dockWidget->width();
    if (settings::Reader(main.store()).integer(widthKey, 0) != width)
        settings::write(main.store(), widthKey, QString::number(width));
}

void PreviewDock::follow() {
    // Hidden (not just minimized with the window), the preview follows nothing: typing beside
    // it costs nothing.
    if (!isShown()) {
        if (shown) {
            detach();
            previewPane->showNoDocument();
        }
        return;
    }
    QMdiSubWindow* sub = area.currentSubWindow();
    frmText* window = sub ? qobject_cast<frmText*>(sub->widget()) : nullptr;
    Document* document = previews(window) ? window->document() : nullptr;
    const QString path = document && !document->isUntitled()
                             ? QFileInfo(document->caption()).absoluteFilePath()
                             : QString();
    if (told && document == shown && path == shownPath) return;
    detach();
    told = true;
    if (!document) {
        previewPane->showNoDocument();
        return;
    }
    shown = document;
    shownPath = path;
    richtext::RichTextBox* box = &document->text();
    shownConnections << connect(box, &richtext::RichTextBox::changed, previewPane,
                                &PreviewPane::documentEdited);
    // The caret's line is the control's own count: no reading of the text at each move.
    shownConnections << connect(
        box, &richtext::RichTextBox::selectionChanged, previewPane,
        [this, box] { previewPane->setCaretLine(box->caretLineColumn().line); });
    // The document's load stamp names it for the run, whatever its caption becomes.
    QPointer<Document> source(document);
    previewPane->showDocument(QString::number(document->loadStamp()), path,
                              [source] { return source ? source->text().text() : QString(); });
    previewPane->setCaretLine(box->caretLineColumn().line);
}

void PreviewDock::detach() {
    for (const QMetaObject::Connection& connection : std::as_const(shownConnections))
        disconnect(connection);
    shownConnections.clear();
    shown = nullptr;
    shownPath.clear();
    told = false;
}

void PreviewDock::goToLine(int line) {
    if (!shown || !shown->view()) return;
    frmText* window = shown->view();
    if (window->subWindow()->isMinimized()) window->subWindow()->showNormal();
    main.documents().activateDocument(window);
    window->RichTextBox1->goToLine(line);
    window->RichTextBox1->editorWidget()->setFocus();
}

void PreviewDock::mnuExportPreviewPdf_Click() {
    frmText* window = main.activeDocument();
    if (!window) {
        main.NoDocumentMessage();
        return;
    }
    if (!previews(window)) return; // the command is off for such documents
    const QString name = window->caption();
    const QFileInfo info(name);
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Export preview as PDF");
    request.filter = QStringLiteral("PDF Files (*.pdf)|*.pdf|All Files|*.*");
    request.defaultExtension = QStringLiteral(".pdf");
    request.fileName = window->document()->isUntitled()
                           ? QStringLiteral("Untitled.pdf")
                           : info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                                 QStringLiteral(".pdf");
    request.flags = Dialogs::ConfirmOverwrite | Dialogs::HideReadOnly;
    const QString path = Dialogs::saveFile(&main, request);
    if (path.isEmpty()) return;
    // The page is printed as the preview shows it, so the preview shows it first.
    setShown(true);
    follow();
    if (!previewPane->engineRunning()) {
        Dialogs::message(&main, previewPane->message(), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Exclamation);
        return;
    }
    if (!previewPane->exportPdf(path)) pendingPdf = path; // once the page is on screen
}

void PreviewDock::pageShown(bool ok) {
    if (pendingPdf.isEmpty()) return;
    const QString path = std::exchange(pendingPdf, QString());
    if (!ok || !previewPane->exportPdf(path)) pdfExported(path, false);
}

void PreviewDock::pdfExported(const QString& path, bool ok) {
    if (!ok)
        Dialogs::fileError(&main, QStringLiteral("Error: "), path,
                           tr("The preview could not be written as PDF."));
}
