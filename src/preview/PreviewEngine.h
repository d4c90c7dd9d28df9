#pragma once
// Between the preview pane and the web engine, which lives in a plugin loaded the first time a
// preview is shown (so the program starts without it). Only these abstract classes cross: the
// plugin links nothing of the program, and everything it reports goes back through the pane.

#include <QPointF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtPlugin>
#include <functional>

class QWidget;

// One page to show.
struct PreviewLoad {
    QString html; // the page (its rendered copy)
    QUrl fileUrl; // when set, the copy is too big to hand over inline: load this file
    QUrl baseUrl; // what an inline copy's relative addresses resolve against; may be empty
    bool keepScroll = true; // stay where the shown page is scrolled to, else go to scroll
    QPointF scroll;
    // Set when html is the shown page after an edit of its lines firstChangedLine to
    // lastChangedLine (later lines moved by lineShift): the engine may change the shown page
    // in place, which keeps everything the edit did not touch.
    bool mayPatch = false;
    int firstChangedLine = 0, lastChangedLine = 0, lineShift = 0;
};

// What the engine tells the pane. Called on the UI thread.
class PreviewEngineClient {
public:
    virtual ~PreviewEngineClient() = default;
    // Every request of the page (its subresources, frames, scripts' fetches); false blocks it.
    virtual bool requestStarted(const QUrl& url) = 0;
    // The page of the last load() drew its first frame: its text and style sheets are in.
    virtual void pageDrawn() = 0;
    // The last load() ended (pictures and all); ok is false when it failed.
    virtual void pageLoaded(bool ok) = 0;
    // The last load() was made by changing the shown page in place; it is on screen.
    virtual void pagePatched() = 0;
    // The user clicked an element that came from this source line.
    virtual void sourceLineClicked(int line) = 0;
    // The user followed a link; the page stays.
    virtual void linkClicked(const QUrl& url) = 0;
    virtual void pdfWritten(const QString& path, bool ok) = 0;
};

class PreviewEngine {
public:
    virtual ~PreviewEngine() = default; // closes the page and its web process
    virtual QWidget* widget() = 0;
    virtual void load(const PreviewLoad& page) = 0;
    // Hands back where the shown page is scrolled to, as the page itself has it (the view's
    // own figure follows the page's a frame or more later); for a page still on its way, where
    // it goes back to. done is called once, unless the engine goes first.
    virtual void readScroll(std::function<void(QPointF)> done) = 0;
    // Shows the element that the line's text belongs to, unless it is already in view.
    virtual void scrollToLine(int line) = 0;
    virtual void printToPdf(const QString& path) = 0;
    // Runs a script in the page's own world and hands back its result.
    virtual void runScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    virtual qint64 webProcessId() const = 0; // 0 when none runs
};

class PreviewEngineFactory {
public:
    virtual ~PreviewEngineFactory() = default;
    virtual PreviewEngine* create(PreviewEngineClient* client, QWidget* parent) = 0;
};

#define PreviewEngineFactory_iid "org.veltrix.Scrivlet.PreviewEngineFactory/1"
Q_DECLARE_INTERFACE(PreviewEngineFactory, PreviewEngineFactory_iid)
