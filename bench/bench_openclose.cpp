// Memory after closing documents: a 100 MB HTML file opened in a document control, shown,
// edited once and closed, ten rounds in one process. A close releases the control, which
// stays for the next open as a closed document's window does. Prints the resident memory
// after each close and the peak; every round should end near where the first began.
//
//   bench_openclose [MB] [rounds]

#include "platform/RichTextBox.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

long residentKb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

void generate(const QString& path, qint64 bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    QByteArray chunk;
    qint64 written = 0;
    for (qint64 i = 0; written < bytes; ++i) {
        const QByteArray line = "<tr><td class=\"c" + QByteArray::number(i % 7) + "\">Row " +
                                QByteArray::number(i) + "</td><td>lorem ipsum dolor sit amet, " +
                                "consectetur</td></tr>\n";
        chunk += line;
        written += line.size();
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 mb = args.size() >= 2 ? args[1].toLongLong() : 100;
    const int rounds = args.size() >= 3 ? args[2].toInt() : 10;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    generate(path, mb << 20);
    const long startKb = residentKb();
    QList<long> after;
    richtext::RichTextBox kept;
    kept.resize(900, 600);
    richtext::RichTextBox* box = &kept;
    for (int round = 0; round < rounds; ++round) {
        if (!box->loadFile(path, richtext::Kind::Plain).ok) qFatal("load failed");
        box->show();
        QCoreApplication::processEvents();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(box->editorWidget(), &press);
        box->setSelStart(box->textLength()); // the position index is counted to the end
        QCoreApplication::processEvents();
        box->release();
        box->hide();
        QCoreApplication::processEvents();
        after << residentKb();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld MB, %d rounds (%s): resident before %ld MB; after each close:", mb, rounds,
                qPrintable(QGuiApplication::platformName()), startKb / 1024);
    for (long kb : after)
        std::printf(" %ld", kb / 1024);
    std::printf(" MB; last/before %.2f; peak %ld MB\n", double(after.last()) / startKb,
                usage.ru_maxrss / 1024);
    return 0;
}
