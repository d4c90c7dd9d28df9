// Printing and dropping through the main window: "Export as PDF..." of a plain HTML document
// of 60,000 lines (about 1,000 pages) with its progress dialog, and 100 files dropped on a
// rich text document as the disk tree hands them over. Also prints the longest stretch
// without event processing during the export.

#include "BenchSupport.h"
#include "app/frmMyMDI.h"
#include "editor/frmText.h"
#include "platform/AppPaths.h"
#include "platform/RichTextBox.h"
#include "testing/ScriptedDialogs.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace {

// Runs two jobs in one main window: a long export, then a large drop. Both begin with openWith,
// which writes the given bytes to disk, closes the file so that nothing stays in its buffer, and
// returns the document that is active after opening. Export and drop are then driven by direct
// calls and events, with the dialog answer prepared beforehand. Neither job closes its document,
// so the drop runs with the exported one left as it was.
frmText* openWith(frmMyMDI& main, const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    QString p = path;
    main.OpenPath(p);
    return main.activeDocument();
}

void exportPdf(frmMyMDI& main, const QString& folder) {
    QByteArray html;
    for (int i = 1; i <= 60'000; ++i)
        html += "<p class=\"line\">Line " + QByteArray::number(i) +
                " of the document, <b>printed</b> with its colours.</p>\n";
    frmText* doc = openWith(main, folder + "/long.html", html);
    // The target name must be supplied before the click, because the command asks for it while it
    // runs and nobody is there to type.
    ScriptedDialogs ask;
    const QString out = folder + "/long.pdf";
    ask.answerFile(out);
    FreezeMeter meter;
    meter.start();
    QElapsedTimer clock;
    clock.start();
    doc->mnuExportPdf_Click();
    const qint64 ms = clock.elapsed();
    QProcess info;
    info.start("pdfinfo", {out});
    info.waitForFinished();
    // The question mark stays if pdfinfo cannot be started or prints no page line. From "Pages:
    // 1000" the code cuts six characters and trims the rest to "1000".
    QByteArray pages = "?";
    for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:")) pages = line.mid(6).trimmed();
    std::printf("export as PDF, 60,000 lines: %lld ms, %s pages, %.1f MB, longest freeze %.0f ms\n",
                ms, pages.constData(), QFileInfo(out).size() / 1e6, meter.stop());
}

void dropFiles(frmMyMDI& main, const QString& folder, int count) {
    frmText* doc = openWith(main, folder + "/target.rtf", "{\\rtf1 }");
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        // Even numbers become pictures and odd ones text files, so 100 files give 50 of each.
        const QString path = folder + QString("/dropped%1.%2").arg(i).arg(i % 2 ? "txt" : "png");
        if (i % 2) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("some text\n");
        } else {
            QImage picture(64, 48, QImage::Format_RGB32);
            // The number serves as the red value, which gives each picture its own colour. QColor
            // accepts values up to 255, which limits count to 256.
            picture.fill(QColor(i, 100, 200));
            picture.save(path);
        }
        urls << QUrl::fromLocalFile(path);
    }
    QMimeData data;
    data.setUrls(urls);
    // Qt scroll areas receive drag and drop through their viewport, so the events go there. The
    // cast relies on the editor widget being a QAbstractScrollArea.
    QWidget* viewport =
        qobject_cast<QAbstractScrollArea*>(doc->RichTextBox1->editorWidget())->viewport();
    QElapsedTimer clock;
    clock.start();
    // As in a real drag, the enter event precedes the drop. Both hold only a pointer to data,
    // which therefore has to outlive them.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    const qint64 ms = clock.elapsed();
    std::printf("drop of %d files (half pictures) on a rich document: %lld ms, %s, %d characters\n",
                count, ms, drop.isAccepted() ? "accepted" : "NOT accepted",
                doc->RichTextBox1->textLength());
}

} // namespace

int main(int argc, char** argv) {
    const BenchHome home;
    QApplication app(argc, argv);
    home.markNotFirstRun();

    frmMyMDI main(frmMyMDI::standalone());
    main.show();
    main.Form_Activate();
    QCoreApplication::processEvents();

    exportPdf(main, home.path());
    dropFiles(main, home.path(), 100);
    return 0;
}
