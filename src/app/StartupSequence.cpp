#include "app/StartupSequence.h"

#include "app/AutoCompleteSwitch.h"
#include "app/CommandState.h"
#include "app/MainLayout.h"
#include "app/MainToolbar.h"
#include "app/OpenRequests.h"
#include "app/SettingsCatalogue.h"
#include "app/WindowCommands.h"
#include "app/frmMyMDI.h"
#include "collections/TextCollections.h"
#include "disktree/DiskTree.h"
#include "editor/Document.h"
#include "editor/frmText.h"
#include "help/About.h"
#include "help/Help.h"
#include "help/HelpFiles.h"
#include "platform/AppPaths.h"
#include "platform/rtf/Rtf.h"
#include "project/ProjectFile.h"
#include "project/ProjectList.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cmath>
#include <optional>

using namespace settings;

namespace {
// Handles waiting events, so other handlers can run in the middle of the start-up steps. State
// they may look at has to be set before the call.
void yield() {
    QCoreApplication::processEvents();
}
} // namespace

void StartupSequence::load() {
    AppState& s = main.state();
    SettingsStore& store = main.store();
    const Reader read(store);

    s.ProgramFolder = AppPaths::userDataDir();
    s.HelpFilePath = HelpFiles::collectionPath(s.ProgramFolder);
    Help::setProgramFolder(s.ProgramFolder);
    Help::installContextHelp();
    s.FirstRun = firstRunSetup();

    s.extensions = read.text(QStringLiteral("Extensions"));
    main.documents().BuildDocumentTypes();

    const FontSetting font = parseFont(read.text(QStringLiteral("Font")), defaultDocumentFont());
    s.fontName = font.name;
    s.fontSize = font.size;

    main.documents().registry().ResetDocWindows();

    s.tabsText = read.text(QStringLiteral("Tabs"));
    s.backColor = read.integer(QStringLiteral("rtbBackColor"), SystemWindowColor);
    main.documents().CreateTabStops();
    main.projectList()->refreshRecentMenus();

    s.autoCopy = read.boolean(QStringLiteral("AutoCopy"), false);
    s.reopenDocuments = read.boolean(QStringLiteral("ReopenDocuments"), true);
    s.saveWindowState = read.boolean(QStringLiteral("SaveWindowState"), false);
    readWindowState();

    s.treeDelMethod = read.boolean(QStringLiteral("TreeDelMethod"), false);
    rtf::setShowHiddenByDefault(read.boolean(QStringLiteral("ShowHiddenText"), false));

    s.ToolBarStyle = read.int16(QStringLiteral("ToolBarStyle"), 1);
    s.listFontSize = read.single(QStringLiteral("ListFontSize"), 10);
    if (s.listFontSize <= 0 || s.listFontSize > 200) s.listFontSize = 10;
    main.projectList()->setListFontSize(s.listFontSize);
    // The left pane's width, in twips like the other remembered sizes.
    LeftPane* pane = main.Picture1();
    if (const int paneWidth = read.integer(QStringLiteral("PaneWidth"), 0); paneWidth > 0)
        pane->setPreferredWidth(std::min(int(std::lround(paneWidth / pane->twipsPerPixel())),
                                         main.width() / 2)); // a smaller screen since

    s.emailApp = read.text(QStringLiteral("EmailApp"), QStringLiteral("mailto:"));
    s.newsApp = read.text(QStringLiteral("NewsApp"), QStringLiteral("news://"));
    s.snewsApp = read.text(QStringLiteral("SNewsApp"), QStringLiteral("snews://"));
    s.ftpApp = read.text(QStringLiteral("FTPApp"), QStringLiteral("FTP://"));

    // The About box is ready before it is first asked for; its two web pages are settings.
    About::instance().setAddresses(
        read.text(QStringLiteral("AboutWebPage1"), About::defaultAddress(0)),
        read.text(QStringLiteral("AboutWebPage2"), About::defaultAddress(1)));

    yield();
    // The toolbar layout is restored once, as soon as the event queue is served.
    main.commandState().restoreToolbarLayoutSoon();
}

void StartupSequence::readWindowState() {
    AppState& s = main.state();
    const Reader read(main.store());
    if (s.saveWindowState) {
        const QString size = read.text(QStringLiteral("WindowSize"));
        if (!size.isEmpty()) {
            const qint16 state = read.int16(QStringLiteral("WindowSize"), 0);
            if (state == 2)
                main.setWindowState(Qt::WindowMaximized);
            else if (state == 1)
                main.setWindowState(Qt::WindowMinimized);
        }
        s.SaveArrange = read.int16(QStringLiteral("SaveArrange"), -1);
        s.QuotesState = read.int16(QStringLiteral("QuotesState"), -1);
        s.TextState = read.int16(QStringLiteral("TextState"), -1);
        s.TextBlocksState = read.int16(QStringLiteral("TextBlocksState"), -1);
        s.MyPadState = read.int16(QStringLiteral("MyPadState"), -1);
        s.myPadSize =
            parsePadSize(read.text(QStringLiteral("MyPadSize"), QStringLiteral("6780,4230")));
    } else {
        s.SaveArrange = s.QuotesState = s.TextState = s.TextBlocksState = s.MyPadState = -1;
        s.myPadSize = parsePadSize(QStringLiteral("6780,4230"));
    }
    main.documents().setPendingWindowState(s.TextState);
}

// Returns true only on the run that creates the data folder's contents. If the record exists, it
// returns before touching anything, so files and settings the user has changed since are not
// overwritten.
bool StartupSequence::firstRunSetup() {
    const QString record = AppPaths::firstRunRecord();
    if (QFileInfo::exists(record)) return false;
    AppState& s = main.state();
    QDir().mkpath(s.ProgramFolder);
    AppPaths::copyShippedFiles(AppPaths::shippedDataDir(), s.ProgramFolder);
    {
        QFile marker(record);
        if (marker.open(QIODevice::WriteOnly)) marker.write("1\n");
    }

    // The current directory is changed below only to obtain full folder paths, and is put back
    // before returning.
    const QString remembered = QDir::currentPath();
    QString folder = s.ProgramFolder;
    if (QDir::setCurrent(folder)) folder = QDir::currentPath();
    // Failures below are ignored: a missing or write-protected folder just leaves files out.
    ProjectFile::write(
        folder + QStringLiteral("/Welcome.prj"),
        {folder + '/', folder + QStringLiteral("/Templates/"),
         folder + QStringLiteral("/Veltrix Text & HTML Scrivlet on the Web!.url.lnk"),
         folder + QStringLiteral("/Veltrix Text and HTML Scrivlet readme.txt"),
         folder + QStringLiteral("/Welcome.rtf")});
    // On success folder now means the Templates folder, so the project and the four text files
    // below get paths inside it. If the change fails, they are placed directly in the program
    // folder.
    if (QDir::setCurrent(folder + QStringLiteral("/Templates"))) folder = QDir::currentPath();
    ProjectFile::write(folder + QStringLiteral("/Templates.prj"),
                       {folder + '/', folder + QStringLiteral("/HTMTemplate.htm"),
                        folder + QStringLiteral("/LetterTemplate.rtf")});

    s.quoteFile = folder + QStringLiteral("/Quotes.txt");
    s.notesFile = folder + QStringLiteral("/Notes.txt");
    s.textBlocksFile = folder + QStringLiteral("/Often Used Text Blocks.txt");
    s.autoTagFile = folder + QStringLiteral("/AutoComplete.txt");
    SettingsStore& store = main.store();
    const SettingsStore::Batch batch(store);
    write(store, QStringLiteral("QuoteFile"), s.quoteFile);
    write(store, QStringLiteral("NotesFile"), s.notesFile);
    write(store, QStringLiteral("TextBlocks"), s.textBlocksFile);
    write(store, QStringLiteral("AutoTagFile"), s.autoTagFile);

    QDir::setCurrent(remembered);
    return true;
}

void StartupSequence::firstActivation() {
    AppState& s = main.state();
    if (s.FirstActivationDone) return;
    s.FirstActivationDone = true;
    const Reader read(main.store());

    if (s.ToolBarStyle != 0)
        main.commandState().mnuToolbarButtonFlat_Click();
    else
        main.commandState().mnuToolbarButtonRaised_Click();
    if (QAction* left = main.Toolbar1()->buttonAction(QStringLiteral("Align left")))
        left->setChecked(true);

    s.plusImage = read.integer(QStringLiteral("PlusImage"), 14);
    main.projectList()->setPlusImage(s.plusImage);
    s.autoTagFile = read.text(QStringLiteral("AutoTagFile"));
    if (!s.autoTagFile.isEmpty()) main.autoComplete().LoadAutoCompleteFile(s.autoTagFile);
    yield();
    s.autoCompleteAtStartup = read.boolean(QStringLiteral("AutoCompleteAtStartup"), true);
    // Without a list there is nothing to switch on; no warning at every start.
    if (s.autoCompleteAtStartup && main.autoComplete().list().isLoaded())
        main.autoComplete().mnuAutoCompleteToggle_Click();

    s.treeSync = read.boolean(QStringLiteral("TreeSync"), false);
    s.textBlocksFile = read.text(QStringLiteral("TextBlocks"));
    s.quoteFile = read.text(QStringLiteral("QuoteFile"));
    s.notesFile = read.text(QStringLiteral("NotesFile"));

    if (s.saveWindowState && s.SaveArrange >= 0)
        main.windowCommands().arrangeWindows(s.SaveArrange);

    if (!s.anotherInstance) {
        TextCollections& side = main.textCollections();
        side.loadAtStartup(s.textBlocksFile, s.quoteFile, s.notesFile);
        if (s.saveWindowState)
            side.restoreWindowStates(s.QuotesState, s.TextBlocksState, s.MyPadState);
        // The side windows record states they did not restore as "not open".
        s.QuotesState = s.TextBlocksState = s.MyPadState = -1;
        yield();
    }

    s.autoLoadProject = read.boolean(QStringLiteral("AutoLoadProject"), false);
    s.mostRecent = read.integer(QStringLiteral("Most Recent"), 0);

    ProjectList& projects = *main.projectList();
    const bool askedToOpen = !s.startRequest.files.isEmpty() || s.startRequest.readStandardInput;
    if (askedToOpen) {
        projects.mnuNewProject_Click();
        yield();
        openRequested(main, s.startRequest, s.startInput, s.documentOpened);
    } else if (s.autoLoadProject && s.mostRecent >= 1 && s.mostRecent <= 5 &&
               projects.loadRecentEntry(s.mostRecent)) {
    } else if (!s.FirstRun) {
        projects.mnuNewProject_Click();
    } else {
        // The welcome project opens its readme and welcome document on the first run.
        projects.openWelcomeProject(s.ProgramFolder + QStringLiteral("/Welcome.prj"));
    }
    // The documents open at the last exit come back; files named on the command line take
    // their place, and another running instance has them open already.
    if (!askedToOpen && !s.anotherInstance && s.reopenDocuments) reopenDocuments();
    yield();
    if (s.treeSync) {
        main.diskTree()->TreeSyncWithCurDir();
    } else {
        // The tree opens where the user left it; on the first run, or when that folder is
        // gone, on the home folder.
        const QString left = s.FirstRun ? QString() : read.text(QStringLiteral("TreeFolder"));
        if (left.isEmpty() || !main.diskTree()->showFolder(left))
            main.diskTree()->showFolder(QDir::homePath());
    }
    yield();
    if (!askedToOpen) main.activateWindow();
}

void StartupSequence::reopenDocuments() {
    const Reader read(main.store());
    for (const OpenDocument& d : parseOpenDocuments(read.text(QStringLiteral("OpenDocuments")))) {
        // A file gone since is left out without a word; a shortcut is never launched here.
        if (!QFileInfo(d.path).isFile() ||
            d.path.endsWith(QLatin1String("lnk"), Qt::CaseInsensitive))
            continue;
        QString path = d.path;
        if (Document* document = main.OpenPath(path)) document->text().goToLine(d.line - 1);
        yield();
    }
}

void StartupSequence::rememberOpenDocuments() {
    QList<OpenDocument> open;
    std::optional<OpenDocument> active;
    for (frmText* doc : main.loadedDocuments()) {
        const QFileInfo file(doc->caption());
        if (!file.isFile()) continue; // untitled, or never saved
        const OpenDocument d{file.absoluteFilePath(),
                             doc->RichTextBox1->caretLineColumn().line + 1};
        if (doc == main.activeDocument())
            active = d;
        else
            open << d;
    }
    if (active) open << *active; // opened last, it is the active one again
    main.state().documentsAtExit = open;
}

void StartupSequence::writeRememberedState() {
    AppState& s = main.state();
    SettingsStore& store = main.store();
    const SettingsStore::Batch batch(store);
    if (s.documentsAtExit && !s.anotherInstance)
        write(store, QStringLiteral("OpenDocuments"),
              s.reopenDocuments ? formatOpenDocuments(*s.documentsAtExit) : QString());
    if (main.documents().AnyDocumentOpen()) return;
    ProjectList& projects = *main.projectList();
    if (const int k = projects.recent().entryOf(projects.model().ProjectPath))
        write(store, QStringLiteral("Most Recent"), QString::number(k));
    if (!main.isMinimized())
        write(store, QStringLiteral("WindowSize"),
              main.isMaximized() ? QStringLiteral("2") : QStringLiteral("0"));
    write(store, QStringLiteral("SaveArrange"), QString::number(s.SaveArrange));
    write(store, QStringLiteral("QuotesState"), QString::number(s.QuotesState));
    write(store, QStringLiteral("TextState"),
          QString::number(main.documents().pendingWindowState()));
    write(store, QStringLiteral("TextBlocksState"), QString::number(s.TextBlocksState));
    write(store, QStringLiteral("MyPadState"), QString::number(s.MyPadState));
    write(store, QStringLiteral("ToolBarStyle"), QString::number(s.ToolBarStyle));
    write(store, QStringLiteral("ListFontSize"), numberText(projects.listFontSize()));
    write(store, QStringLiteral("PlusImage"), QString::number(projects.plusImage()));
    write(store, QStringLiteral("MyPadSize"), formatPadSize(s.myPadSize));
    const LeftPane* pane = main.Picture1();
    write(store, QStringLiteral("PaneWidth"),
          QString::number(std::lround(pane->width() * pane->twipsPerPixel())));
    const QString treeFolder = main.diskTree()->shownFolder();
    if (!treeFolder.isEmpty()) write(store, QStringLiteral("TreeFolder"), treeFolder);
}
