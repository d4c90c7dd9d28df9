// Spelling checked as the user types, and what it costs: a 100 MB web page (lorem ipsum, so
// that every word of its text is misspelled) and a 5 MB RTF letter, each opened in the text
// control and typed in at its top, middle and end, with the checking off and then on, in the
// same process. Prints the open until painted and idle (and, checking, until first marked),
// the median processor time of a keystroke until painted and idle, the longest stall of the event
// loop while the check after the typing ran, and a whole check of what is shown. Usage:
// bench_spelling [page MB (100)] [RTF MB (5)]

#include "BenchRtf.h"
#include "BenchSupport.h"
#include "platform/RichTextBox.h"
#include "platform/TextMarks.h"
#include "spelling/AsYouType.h"
#include "spelling/Session.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <climits>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// The processor time of this thread: other programs on the machine barely change it.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double ms(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

struct Figures {
    double open = 0, marked = 0, fullCheck = 0;
    double keys[3] = {}, stalls[3] = {};
    int marks = 0;
};

Figures measure(const QString& path, richtext::Kind kind, spelling::Session* session) {
    Figures f;
    QWidget window;
    window.resize(900, 700);
    auto* box = new richtext::RichTextBox(&window);
    box->resize(900, 700);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) qFatal("the window is not shown");
    QElapsedTimer t;
    t.start();
    box->loadFile(path, kind);
    box->editorWidget()->repaint();
    turnEventLoop();
    f.open = ms(t);
    std::unique_ptr<spelling::AsYouType> checker;
    if (session) {
        checker = std::make_unique<spelling::AsYouType>(box, session);
        QSignalSpy checked(checker.get(), &spelling::AsYouType::checked);
        checked.wait(5000);
        f.marked = ms(t);
        f.marks = int(box->marks()->marks({0, INT_MAX}).size());
        QElapsedTimer whole;
        whole.start();
        checker->setEnabled(false);
        checker->setEnabled(true); // checks what is shown from nothing
        f.fullCheck = ms(whole);
    }
    QWidget* editor = box->editorWidget();
    auto* area = qobject_cast<QAbstractScrollArea*>(editor);
    editor->setFocus();
    const int lastLine = 1 << 30;
    const int places[3] = {0, -1, lastLine};
    for (int p = 0; p < 3; ++p) {
        if (places[p] == -1) {
            // The middle, by the scroll bar as a user would go there, then a click.
            QScrollBar* bar = area->verticalScrollBar();
            bar->setValue(bar->maximum() / 2);
            turnEventLoop();
            QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(60, 60));
        } else {
            box->goToLine(places[p]);
        }
        box->editorWidget()->repaint();
        turnEventLoop();
        if (checker) {
            QSignalSpy settled(checker.get(), &spelling::AsYouType::checked);
            settled.wait(300);
        }
        std::vector<double> keys;
        for (int i = 0; i < 30; ++i) {
            const double before = threadCpuMs();
            QTest::keyClicks(editor, i % 5 == 4 ? " " : "x");
            area->viewport()->repaint();
            turnEventLoop();
            keys.push_back(threadCpuMs() - before);
        }
        f.keys[p] = median(keys);
        if (checker) {
            FreezeMeter freeze;
            QSignalSpy checked(checker.get(), &spelling::AsYouType::checked);
            freeze.start();
            checked.wait(2000);
            f.stalls[p] = freeze.stop();
        }
    }
    return f;
}

void print(const char* what, const Figures& off, const Figures& on) {
    std::printf("%s\n", what);
    std::printf("  open to painted and idle: off %.0f ms, on %.0f ms (marked at %.0f ms, %d "
                "marks); a whole check of what is shown %.1f ms\n",
                off.open, on.open, on.marked, on.marks, on.fullCheck);
    const char* names[3] = {"top", "middle", "end"};
    for (int p = 0; p < 3; ++p)
        std::printf("  keystroke at the %-6s off %6.2f ms, on %6.2f ms (%+5.1f%%); the check "
                    "after typing stalls %.1f ms\n",
                    names[p], off.keys[p], on.keys[p], 100.0 * (on.keys[p] / off.keys[p] - 1),
                    on.stalls[p]);
    std::fflush(stdout);
}

// The better of two runs of each figure: other work on the machine only ever slows one.
Figures best(const Figures& a, const Figures& b) {
    Figures f = a;
    f.open = std::min(a.open, b.open);
    f.marked = std::min(a.marked, b.marked);
    f.fullCheck = std::min(a.fullCheck, b.fullCheck);
    for (int p = 0; p < 3; ++p) {
        f.keys[p] = std::min(a.keys[p], b.keys[p]);
        f.stalls[p] = std::min(a.stalls[p], b.stalls[p]);
    }
    return f;
}

// Off and on in turn, twice.
void compare(const char* what, const QString& path, richtext::Kind kind,
             spelling::Session* session) {
    const Figures off1 = measure(path, kind, nullptr);
    const Figures on1 = measure(path, kind, session);
    const Figures off2 = measure(path, kind, nullptr);
    const Figures on2 = measure(path, kind, session);
    print(what, best(off1, off2), best(on1, on2));
}

} // namespace

int main(int argc, char** argv) {
    const BenchHome home;
    QApplication app(argc, argv);
    const qint64 pageMb = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 100;
    const qint64 rtfMb = argc > 2 ? QString::fromLocal8Bit(argv[2]).toLongLong() : 5;
    spelling::Session session(spelling::Dictionaries::installed(),
                              home.path() + QStringLiteral("/words.txt"));
    session.setPreferred(QStringLiteral("en_US"));
    if (session.dictionaryFor().name.isEmpty()) qFatal("no dictionary: install hunspell-en-us");

    const QString page = home.path() + QStringLiteral("/page.html");
    writeLoremPage(page, pageMb);
    compare(qPrintable(QStringLiteral("%1 MB web page").arg(pageMb)), page, richtext::Kind::Plain,
            &session);

    const QString letter = home.path() + QStringLiteral("/letter.rtf");
    {
        QFile f(letter);
        f.open(QIODevice::WriteOnly);
        f.write(makeRtf(rtfMb * 1000 * 1000));
    }
    compare(qPrintable(QStringLiteral("%1 MB RTF").arg(rtfMb)), letter, richtext::Kind::Rich,
            &session);
    return 0;
}
