#include "app/ProgramSession.h"

#include "app/DocumentController.h"
#include "app/StartupSequence.h"
#include "app/frmMyMDI.h"
#include "collections/TextCollections.h"
#include "collections/frmMyPad.h"
#include "editor/OutsideChanges.h"
#include "editor/Recovery.h"
#include "find/FindSession.h"
#include "help/Help.h"
#include "project/ProjectList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

ProgramSession::ProgramSession(frmMyMDI& main, const Options& options)
    : QObject(&main), main(main), sequence(std::make_unique<StartupSequence>(main)) {
    if (options.detectInstance) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        QDir().mkpath(runtime);
        instanceLock = std::make_unique<QLockFile>(runtime + QStringLiteral("/scrivlet.lock"));
        instanceLock->setStaleLockTime(0);
        main.state().anotherInstance = !instanceLock->tryLock(0);
    }
    watch = new outside::DiskWatch(this);
    copies = new recovery::Recorder(recovery::folder(), this);
    if (options.recoveryIdleMs > 0) copies->idleMs = options.recoveryIdleMs;
    connect(copies, &recovery::Recorder::protectionLost, this,
            [this](const QString& text) { this->main.showStatusMessage(text); });
    // The copies are written when the user turns to another program, not when the focus
    // moves inside this one (opening the find dialog must not wait for a copy); queued, as
    // the change may come from inside a control that is being rebuilt.
    connect(
        qApp, &QGuiApplication::applicationStateChanged, copies,
        [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive) copies->recordChanged();
        },
        Qt::QueuedConnection);
}

ProgramSession::~ProgramSession() = default;

void ProgramSession::load() {
    recordNotes();
    sequence->load();
}

void ProgramSession::Form_Activate() {
    const bool first = !main.state().FirstActivationDone;
    sequence->firstActivation();
    // The instance that holds the lock looks after what a crashed run left behind.
    if (first && instanceLock && !main.state().anotherInstance)
        QTimer::singleShot(0, this, &ProgramSession::offerRecovery);
    // The find dialog is made once the window has been idle a while, so that the first
    // Ctrl+F shows it at once.
    if (first) QTimer::singleShot(1000, this, [this] { main.findSession().dialog(); });
}

void ProgramSession::offerRecovery() {
    recovery::offerRestore(
        &main, recovery::leftBehind(recovery::folder()),
        [this](const recovery::Entry& entry) { return restoreRecovered(entry); },
        [this] { copies->recordChangedNow(); });
}

bool ProgramSession::restoreRecovered(const recovery::Entry& entry) {
    if (entry.kind == QLatin1String("notes")) {
        const QString prefix = QStringLiteral("Notes: ");
        const QString path =
            entry.caption.startsWith(prefix) ? entry.caption.mid(prefix.size()) : entry.caption;
        frmMyPad& pad = main.textCollections().MyPad();
        if (!pad.isShown() || pad.path() != path) pad.MyShow(path);
        pad.Text1()->setPlainText(QString::fromUtf8(entry.content)); // marks it changed
        return pad.isChanged();
    }
    return main.documents().restoreRecovered(entry);
}

// The notes pad's unsaved text is kept like a document's: as plain text under its caption.
void ProgramSession::recordNotes() {
    auto* notes = new QObject(this);
    notesRecord = notes;
    const auto pad = [this]() -> frmMyPad* {
        frmMyPad* shown = main.textCollections().notesWindow();
        return shown && shown->isShown() ? shown : nullptr;
    };
    recovery::Source source;
    source.isModified = [pad] { return pad() && pad()->isChanged(); };
    source.caption = [pad] { return pad() ? pad()->caption() : QString(); };
    source.kind = [] { return QStringLiteral("notes"); };
    source.encoding = [] { return QString(); };
    source.snapshot = [pad](QByteArray& into) {
        if (frmMyPad* shown = pad()) into = shown->Text1()->toPlainText().toUtf8();
    };
    copies->add(notes, std::move(source));
    // The pad is made on first use; its edits are noticed by their revision at focus changes.
    auto revision = std::make_shared<int>(-1);
    connect(qApp, &QApplication::focusChanged, notes, [this, notes, pad, revision] {
        frmMyPad* shown = pad();
        if (!shown || !shown->isChanged()) return;
        const int now = shown->Text1()->document()->revision();
        if (now == *revision) return;
        *revision = now;
        copies->edited(notes);
    });
}

void ProgramSession::windowGoing() {
    delete notesRecord;
    notesRecord = nullptr;
}

void ProgramSession::endForTermination(int signalNumber) {
    // Nobody is there to answer a question: the unsaved text goes to the recovery folder.
    copies->recordChangedNow();
    std::fflush(nullptr);
    ::_exit(128 + signalNumber);
}

void ProgramSession::commitSession() {
    copies->recordChangedNow();
    sessionEnding = true;
}

void ProgramSession::closeEvent(QCloseEvent* e) {
    if (unloaded) {
        e->accept();
        return;
    }
    if (sessionEnding) {
        // Nobody is there to answer; the unsaved text waits in the recovery folder.
        sequence->rememberOpenDocuments();
        sequence->writeRememberedState();
        unloaded = true;
        e->accept();
        return;
    }
    if (!main.projectList()->fncconfirm(QStringLiteral("Project"))) {
        e->ignore();
        return;
    }
    // Every document may ask about its changes; one Cancel keeps the program running.
    DocumentController& documents = main.documents();
    if (!documents.queryUnloadAll()) {
        e->ignore();
        return;
    }
    // The notes pad asks about its changes too; the side windows record their states.
    if (!main.textCollections().closeAll()) {
        e->ignore();
        return;
    }
    Help::closeViewerWindows();
    sequence->rememberOpenDocuments();
    documents.closeAllAsked();
    sequence->writeRememberedState();
    documents.hideAll();
    unloaded = true;
    e->accept();
}
