// The Disk Search & Replace tool on a tree of awkward files: what it prints against a hand
// reference and against ripgrep, a replace that changes only the matched bytes, its undo
// back to the exact bytes, a file changed between search and replace, and folder links.

#include "Prerequisite.h"
#include "rummager/ByteScan.h"
#include "rummager/Matcher.h"
#include "rummager/ReplaceTemplate.h"
#include "rummager/Replacer.h"
#include "rummager/SafeWrite.h"
#include "rummager/Search.h"
#include "rummager/UndoStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QByteArray utf16(const QString& text, bool littleEndian) {
    QByteArray out(littleEndian ? "\xFF\xFE" : "\xFE\xFF", 2);
    for (QChar c : text) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        out += littleEndian ? lo : hi;
        out += littleEndian ? hi : lo;
    }
    return out;
}

// One awkward file: its name and bytes, the lines that "--ignore-case café" prints for it,
// and its bytes once every "café" (any case) became "thé".
struct Row {
    QByteArray name;
    QByteArray bytes;
    QByteArrayList lines;
    QByteArray replaced;
};

QList<Row> awkwardFiles() {
    const QByteArray cafe = "caf\xC3\xA9", Cafe = "Caf\xC3\xA9", CAFE = "CAF\xC3\x89";
    const QByteArray the = "th\xC3\xA9";
    return {
        {"crlf.html",
         "<p>" + Cafe + " one</p>\r\nneedle\r\n<p>" + cafe + " needle2</p>\r\n",
         {"1:<p>" + Cafe + " one</p>", "3:<p>" + cafe + " needle2</p>"},
         "<p>" + the + " one</p>\r\nneedle\r\n<p>" + the + " needle2</p>\r\n"},
        {"cr-only.txt",
         "first\r" + CAFE + " au lait\rneedle last",
         {"2:" + CAFE + " au lait"},
         "first\r" + the + " au lait\rneedle last"},
        {"no-final-newline.js",
         "var a = 1;\n// " + cafe + "\nneedle",
         {"2:// " + cafe},
         "var a = 1;\n// " + the + "\nneedle"},
        {"utf8-bom.css",
         "\xEF\xBB\xBF/* " + Cafe + " */\nbody {}\n",
         {"1:/* " + Cafe + " */"},
         "\xEF\xBB\xBF/* " + the + " */\nbody {}\n"},
        {"utf16le.txt",
         utf16(QStringLiteral("caf\u00e9\r\nneedle7\r\n"), true),
         {"1:" + cafe},
         utf16(QStringLiteral("th\u00e9\r\nneedle7\r\n"), true)},
        {"utf16be.txt",
         utf16(QStringLiteral("x\nsome CAF\u00c9 here\n"), false),
         {"2:some " + CAFE + " here"},
         utf16(QStringLiteral("x\nsome th\u00e9 here\n"), false)},
        {"cp1252.html",
         "caf\xE9 \x93quoted\x94\nneedle\n",
         {"1:" + cafe + " \xE2\x80\x9Cquoted\xE2\x80\x9D"},
         "th\xE9 \x93quoted\x94\nneedle\n"},
        {"binary.bin",
         cafe + QByteArray("\0needle\n", 8) + cafe,
         {},
         cafe + QByteArray("\0needle\n", 8) + cafe},
        {"with space \xFF.txt", "un " + cafe + "\n", {"1:un " + cafe}, "un " + the + "\n"},
        {"sub/deep.txt", CAFE + "\n", {"1:" + CAFE}, the + "\n"},
        {"unreadable.txt", cafe + " needle\n", {}, cafe + " needle\n"},
    };
}

QByteArray bytesOf(const QByteArray& name) {
    for (const Row& r : awkwardFiles())
        if (r.name == name) return r.bytes;
    return QByteArray();
}

// The tree, readable by "nobody" when the test runs as root: the search then runs as nobody,
// for whom the unreadable file is unreadable.
class AwkwardTree {
public:
    AwkwardTree() {
        root = temp.path() + QStringLiteral("/tree");
        QDir().mkpath(root + QStringLiteral("/sub"));
        for (const Row& r : awkwardFiles()) {
            // Written by their bytes: one name is not UTF-8.
            const int fd = ::open(raw(r.name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 ||
                ::write(fd, r.bytes.constData(), size_t(r.bytes.size())) != r.bytes.size())
                qFatal("cannot write %s", raw(r.name).constData());
            ::close(fd);
        }
        // A link back up: a walk that followed it would never end. And a link to a file.
        QFile::link(QStringLiteral(".."), root + QStringLiteral("/sub/loop"));
        QFile::link(QStringLiteral("../crlf.html"), root + QStringLiteral("/sub/link.html"));
        QDir().mkpath(stateHome());
        if (geteuid() == 0) {
            chmod(QFile::encodeName(temp.path()).constData(), 0755);
            QList<QByteArray> all = {QFile::encodeName(temp.path()), QFile::encodeName(root),
                                     raw("sub"), QFile::encodeName(stateHome()),
                                     QFile::encodeName(temp.path() + "/state")};
            for (const Row& r : awkwardFiles())
                all << raw(r.name);
            for (const QByteArray& p : all)
                if (chown(p.constData(), Nobody::uid(), Nobody::gid()) != 0)
                    qFatal("cannot give %s to nobody", p.constData());
        }
        chmod(raw("unreadable.txt").constData(), 0);
    }
    ~AwkwardTree() {
        // QTemporaryDir cannot remove a name that is not UTF-8.
        for (const Row& r : awkwardFiles())
            ::unlink(raw(r.name).constData());
    }
    // A file's path as the system takes it, and as the tool reports it.
    QByteArray raw(const QByteArray& name) const { return QFile::encodeName(root) + '/' + name; }
    QString path(const QByteArray& name) const { return QFile::decodeName(raw(name)); }
    QString stateHome() const { return temp.path() + QStringLiteral("/state/home"); }
    QString undoFolder() const {
        return stateHome() + QStringLiteral("/scrivlet/rummager/last-replace");
    }

    QTemporaryDir temp;
    QString root;

private:
    using Nobody = prerequisite::AsUnprivilegedUser;
};

struct Run {
    int status = -1;
    QByteArray out, err;
};

// Runs a program as the user the tree is made for: root's children become nobody.
Run run(const QString& program, const QStringList& arguments, const QString& stateHome) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
    p.setProcessEnvironment(env);
    if (geteuid() == 0) {
        p.setChildProcessModifier([] {
            const gid_t gid = prerequisite::AsUnprivilegedUser::gid();
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 ||
                setuid(prerequisite::AsUnprivilegedUser::uid()) != 0)
                _exit(126);
        });
    }
    p.start(program, arguments);
    Run r;
    if (!p.waitForFinished(60000)) return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QByteArrayList sortedLines(const QByteArray& text) {
    QByteArrayList lines = text.split('\n');
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end());
    return lines;
}

// ripgrep's output as this tool prints it: without the CR of a CR LF, and without the
// files that ripgrep reads otherwise (CR alone is no line break to it; Windows-1252 is read
// by a run of its own, told the encoding).
QByteArrayList ripgrepReference(const QByteArray& output, const QByteArray& windows1252,
                                const QString& root) {
    QByteArrayList lines;
    const QByteArray prefix = QFile::encodeName(root) + '/';
    for (QByteArray line : sortedLines(output) + sortedLines(windows1252)) {
        if (line.endsWith('\r')) line.chop(1);
        if (line.startsWith(prefix + "cr-only.txt:")) continue;
        lines << line;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

QByteArray readAll(const QByteArray& path) {
    QByteArray out;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0) return "<unreadable>";
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    ::close(fd);
    return out;
}

class CollectingSink : public rummager::SearchSink {
public:
    std::vector<rummager::FileResult> results;
    QStringList problems;
    std::mutex lock;
    void matched(rummager::FileResult& r, rummager::FileScanner&) override {
        std::lock_guard<std::mutex> guard(lock);
        results.push_back(std::move(r));
    }
    void problem(const std::string& path, const std::string&) override {
        std::lock_guard<std::mutex> guard(lock);
        problems << QFile::decodeName(path.c_str());
    }
};

} // namespace

class TestRummager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (geteuid() == 0) {
            prerequisite::AsUnprivilegedUser probe;
            SCRIVLET_REQUIRE("nonroot", probe.ok(), "the user nobody is needed to test as root");
        }
    }

    // The vector scans agree with plain loops on texts of every length and offset, with
    // line breaks, UTF-8 and stray bytes anywhere, and across their chunk boundaries.
    void scansAgreeWithPlainLoops() {
        const char ascii[] = {'a', 'A', '\r', '\n', 'x'}, other[] = {'\xC3', '\xA9', '\xFF'};
        quint32 seed = 7;
        auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
        for (int round = 0; round < 3000; ++round) {
            std::string t(next() % 300, 'a');
            for (char& c : t) // long ASCII runs, as web pages have, and now and then not
                c = next() % 40 ? ascii[next() % sizeof ascii] : other[next() % sizeof other];
            const size_t from = t.empty() ? 0 : next() % t.size();
            const size_t to = from + (t.size() > from ? next() % (t.size() - from + 1) : 0);
            int64_t breaks = 0, feeds = 0;
            for (size_t i = from; i < to; ++i) {
                feeds += t[i] == '\n';
                breaks += t[i] == '\n' || (t[i] == '\r' && (i + 1 >= t.size() || t[i + 1] != '\n'));
            }
            QCOMPARE(rummager::countLineBreaks(t.data(), t.size(), from, to, true), breaks);
            if (t.find('\r') == std::string::npos)
                QCOMPARE(rummager::countLineBreaks(t.data(), t.size(), from, to, false), feeds);
            const size_t either = t.find_first_of("xA", from);
            const char* hit = rummager::findEither(t.data() + from, t.size() - from, 'x', 'A');
            QCOMPARE(hit ? size_t(hit - t.data()) : std::string::npos, either);
            const QByteArray bytes(t.data(), qsizetype(t.size()));
            QCOMPARE(rummager::isUtf8(t.data(), t.size()),
                     QString::fromUtf8(bytes).toUtf8() == bytes);
        }
    }

    // What a pattern matches in a text: line numbers and the exact bytes of each match.
    void matchesInText_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("options"); // r regex, i ignore case, w word, m multi-line
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("matches");
        QTest::newRow("multi-line spans lines") << "</div>\\s*</div>"
                                                << "rm" << QByteArray("x</div>\r\n  </div>y\n")
                                                << QByteArrayList{"1:</div>\r\n  </div>"};
        QTest::newRow("one line at a time otherwise")
            << "</div>\\s*</div>"
            << "r" << QByteArray("x</div>\r\n  </div>y\n") << QByteArrayList{};
        QTest::newRow("a match within the line it starts on")
            << "a\\s*b"
            << "r" << QByteArray("a \nb a  b\n") << QByteArrayList{"2:a  b"};
        QTest::newRow("an accented letter is part of a word")
            << "caf"
            << "w" << QByteArray("caf\xC3\xA9 caf\n") << QByteArrayList{"1:caf"};
        QTest::newRow("words and punctuation")
            << "x-y"
            << "w" << QByteArray("ax-y x-y_ (x-y)") << QByteArrayList{"1:x-y"};
        QTest::newRow("case beyond ASCII")
            << QString::fromUtf8("\xC3\x89T\xC3\x89") << "i"
            << QByteArray("\xC3\xA9t\xC3\xA9 \xC3\x89t\xC3\xA9\n")
            << QByteArrayList{"1:\xC3\xA9t\xC3\xA9", "1:\xC3\x89t\xC3\xA9"};
        QTest::newRow("empty matches, one a line, none after the last break")
            << "^"
            << "r" << QByteArray("a\n\nb\n") << QByteArrayList{"1:", "2:", "3:"};
        QTest::newRow("CR alone ends a line")
            << "b"
            << "" << QByteArray("a\rb\r\nb") << QByteArrayList{"2:b", "3:b"};
    }
    void matchesInText() {
        QFETCH(QString, pattern);
        QFETCH(QString, options);
        QFETCH(QByteArray, text);
        rummager::SearchQuery query;
        query.pattern = pattern.toStdString();
        query.regex = options.contains('r');
        query.ignoreCase = options.contains('i');
        query.wholeWord = options.contains('w');
        query.multiLine = options.contains('m');
        std::string error;
        const auto matcher = rummager::Matcher::compile(query, &error);
        QVERIFY2(matcher, error.c_str());
        rummager::FileScanner scanner(*matcher, rummager::ScanOptions());
        rummager::FileResult result;
        std::string problem;
        scanner.scanBytes(std::string_view(text.constData(), size_t(text.size())), &result,
                          &problem);
        QByteArrayList found;
        for (const rummager::MatchHit& m : result.matches)
            found << QByteArray::number(result.lines[m.line].number) + ':' +
                         text.mid(m.rawStart, m.rawEnd - m.rawStart);
        QTEST(found, "matches");
    }

    // The command line prints the lines of the hand reference, and the lines ripgrep prints.
    void printsReferenceLines() {
        AwkwardTree tree;
        const Run mine = run(RUMMAGER_BINARY, {"--print", "--ignore-case", "caf\u00e9", tree.root},
                             tree.stateHome());
        QByteArrayList expected;
        for (const Row& r : awkwardFiles())
            for (const QByteArray& line : r.lines)
                expected << QFile::encodeName(tree.root) + '/' + r.name + ':' + line;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(sortedLines(mine.out), expected);
        // The unreadable file is reported and the search goes on; the status says so.
        QVERIFY2(mine.err.contains("unreadable.txt: Permission denied"), mine.err.constData());
        QCOMPARE(mine.status, 2);

        const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
        SCRIVLET_REQUIRE("ripgrep", !rg.isEmpty(), "ripgrep (rg) is needed as the reference");
        const QList<QStringList> queries = {{"--ignore-case", "caf\u00e9"},
                                            {"needle"},
                                            {"--word", "needle"},
                                            {"--regex", "ne+dle\\d"}};
        for (const QStringList& q : queries) {
            QStringList rgArgs = {"-n", "--no-heading"};
            for (const QString& a : q)
                if (a != "--regex") rgArgs << (a == "--word" ? "--word-regexp" : a);
            const Run reference = run(rg,
                                      QStringList(rgArgs) << "--glob"
                                                          << "!cp1252.html" << tree.root,
                                      tree.stateHome());
            const Run windows1252 =
                run(rg,
                    QStringList(rgArgs) << "-H"
                                        << "-E"
                                        << "windows-1252" << tree.path("cp1252.html"),
                    tree.stateHome());
            const Run ours =
                run(RUMMAGER_BINARY, QStringList{"--print"} << q << tree.root, tree.stateHome());
            QByteArrayList lines = sortedLines(ours.out);
            lines.erase(
                std::remove_if(lines.begin(), lines.end(),
                               [&](const QByteArray& l) { return l.contains("/cr-only.txt:"); }),
                lines.end());
            QVERIFY2(!lines.isEmpty(), qPrintable(q.join(' ')));
            QCOMPARE(lines, ripgrepReference(reference.out, windows1252.out, tree.root));
            QCOMPARE(ours.status, reference.status);
        }
        // Nothing found is status 1; a pattern that is not valid, 2 with the reason.
        QCOMPARE(run(RUMMAGER_BINARY, {"--print", "nowhere-to-be-found", tree.root + "/sub"},
                     tree.stateHome())
                     .status,
                 1);
        const Run bad =
            run(RUMMAGER_BINARY, {"--print", "--regex", "(", tree.root}, tree.stateHome());
        QCOMPARE(bad.status, 2);
        QVERIFY(bad.err.contains("not valid"));
    }

    // A replace changes the matched bytes only, in each file's encoding, and keeps mode and
    // owner; undo puts back the exact bytes.
    void replaceIsByteExactAndUndone() {
        AwkwardTree tree;
        const QByteArray kept = tree.raw("sub/deep.txt");
        QCOMPARE(chmod(kept.constData(), 0640), 0);
        struct stat before;
        QCOMPARE(stat(kept.constData(), &before), 0);

        // A character Windows-1252 lacks is no reason to change the file's encoding: it is
        // left alone and reported.
        const Run lossy = run(
            RUMMAGER_BINARY, {"--replace", "\u0109af\u00e9", "caf\u00e9", tree.path("cp1252.html")},
            tree.stateHome());
        QCOMPARE(lossy.status, 2);
        QVERIFY2(lossy.err.contains("cp1252.html: not replaced: the replacement holds characters "
                                    "that Windows-1252 cannot hold"),
                 lossy.err.constData());
        QCOMPARE(readAll(tree.raw("cp1252.html")), bytesOf("cp1252.html"));

        const Run r =
            run(RUMMAGER_BINARY, {"--replace", "th\u00e9", "--ignore-case", "caf\u00e9", tree.root},
                tree.stateHome());
        QCOMPARE(r.out, QByteArray("Replaced 10 matches in 9 files.\n"));
        QCOMPARE(r.status, 2); // the unreadable file
        prerequisite::AsUnprivilegedUser asNobody;
        for (const Row& row : awkwardFiles())
            if (row.name != "unreadable.txt") QCOMPARE(readAll(tree.raw(row.name)), row.replaced);
        struct stat after;
        QCOMPARE(stat(kept.constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);

        rummager::UndoStore store(QFile::encodeName(tree.undoFolder()).toStdString());
        QCOMPARE(int(store.entries().size()), 9);
        const rummager::UndoStore::UndoReport undone = store.undo();
        QCOMPARE(undone.restored, 9);
        QVERIFY(undone.skipped.empty());
        for (const Row& row : awkwardFiles())
            if (row.name != "unreadable.txt") QCOMPARE(readAll(tree.raw(row.name)), row.bytes);
        QCOMPARE(stat(kept.constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        QVERIFY(store.entries().empty()); // undone once
    }

    // As the window replaces: a file changed after the search is left alone and reported,
    // the others are replaced; a regular expression's groups go into the replacement.
    void changedFileSkippedAndGroupsUsed() {
        AwkwardTree tree;
        prerequisite::AsUnprivilegedUser asNobody;
        rummager::SearchQuery query;
        query.pattern = "(ne+)dle(\\d)";
        query.regex = true;
        std::string error;
        const auto matcher = rummager::Matcher::compile(query, &error);
        QVERIFY(matcher);
        rummager::ReplaceTemplate replacement;
        QVERIFY(!replacement.parse("$3", *matcher, &error)); // there are two groups
        QVERIFY(replacement.parse("\\2$1${2}", *matcher, &error));
        rummager::WalkOptions walk;
        walk.roots = {QFile::encodeName(tree.root).toStdString()};
        rummager::ScanOptions scan;
        scan.replacement = &replacement;
        scan.keepHash = true;
        CollectingSink sink;
        rummager::Search(walk, *matcher, scan, sink).run();
        QCOMPARE(int(sink.results.size()), 2); // needle2 and needle7
        QCOMPARE(sink.problems, QStringList{tree.path("unreadable.txt")});

        const QByteArray changed = "<p>changed since</p>\n";
        QFile f(tree.path("crlf.html"));
        QVERIFY(f.open(QIODevice::Append));
        f.write(changed);
        f.close();
        std::vector<rummager::ReplaceJob> jobs;
        for (const rummager::FileResult& r : sink.results)
            jobs.push_back({&r, std::vector<char>(r.matches.size(), 1)});
        rummager::UndoStore store(QFile::encodeName(tree.undoFolder()).toStdString());
        QVERIFY(store.begin(&error));
        rummager::ReplaceReport report;
        rummager::replaceFiles(jobs, store, report);
        store.finish();
        QCOMPARE(report.files, 1);
        QCOMPARE(int(report.skipped.size()), 1);
        QCOMPARE(QFile::decodeName(report.skipped[0].first.c_str()), tree.path("crlf.html"));
        QCOMPARE(QString::fromStdString(report.skipped[0].second),
                 QStringLiteral("changed on disk since the search"));
        QCOMPARE(readAll(tree.raw("crlf.html")), bytesOf("crlf.html") + changed);
        QCOMPARE(readAll(tree.raw("utf16le.txt")),
                 utf16(QStringLiteral("caf\u00e9\r\n7nee7\r\n"), true));
    }

    // A file written safely keeps its mode, its extended attributes and its hard links, and
    // a folder's other files see nothing of the write.
    void safeWriteKeepsModeAttributesAndLinks() {
        QTemporaryDir temp;
        const QByteArray page = QFile::encodeName(temp.filePath("page.html"));
        const QByteArray linked = QFile::encodeName(temp.filePath("linked.html"));
        const QByteArray other = QFile::encodeName(temp.filePath("other.html"));
        for (const QByteArray& p : {page, linked, other}) {
            QFile f(QFile::decodeName(p));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old\n");
        }
        QCOMPARE(chmod(page.constData(), 0640), 0);
        const bool attributes = setxattr(page.constData(), "user.origin", "site", 4, 0) == 0;
        QCOMPARE(::unlink(linked.constData()), 0);
        QCOMPARE(::link(other.constData(), linked.constData()), 0);
        struct stat before;
        QCOMPARE(stat(other.constData(), &before), 0);

        std::string error;
        QVERIFY(rummager::writeFileSafely(page.toStdString(), "new\n", &error));
        QVERIFY(rummager::writeFileSafely(linked.toStdString(), "linked new\n", &error));
        QCOMPARE(readAll(page), QByteArray("new\n"));
        struct stat st;
        QCOMPARE(stat(page.constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        if (attributes) {
            char value[16] = {};
            QCOMPARE(getxattr(page.constData(), "user.origin", value, sizeof value), ssize_t(4));
            QCOMPARE(QByteArray(value), QByteArray("site"));
        }
        // Both names of the linked file see the new bytes: it is still one file.
        QCOMPARE(readAll(other), QByteArray("linked new\n"));
        QCOMPARE(stat(other.constData(), &st), 0);
        QCOMPARE(st.st_ino, before.st_ino);
        QCOMPARE(st.st_nlink, nlink_t(2));
        QCOMPARE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // Following links, every folder and file is searched once: the loop ends and nothing is
    // doubled.
    void followedLinksSearchEachFolderOnce() {
        AwkwardTree tree;
        prerequisite::AsUnprivilegedUser asNobody;
        rummager::SearchQuery query;
        query.pattern = "caf\u00e9";
        query.ignoreCase = true;
        std::string error;
        const auto matcher = rummager::Matcher::compile(query, &error);
        QStringList paths[2];
        for (int follow = 0; follow < 2; ++follow) {
            rummager::WalkOptions walk;
            walk.roots = {QFile::encodeName(tree.root).toStdString()};
            walk.followLinks = follow;
            walk.names = rummager::NameFilter({"*.txt", "*.HTML"}, {"cp1252*"});
            CollectingSink sink;
            rummager::Search(walk, *matcher, rummager::ScanOptions(), sink).run();
            for (const rummager::FileResult& r : sink.results)
                paths[follow] << QFile::decodeName(r.path.c_str())
                                     .replace(QStringLiteral("sub/link.html"),
                                              QStringLiteral("crlf.html")); // the same file
            paths[follow].sort();
        }
        const QStringList expected = {tree.path("cr-only.txt"),  tree.path("crlf.html"),
                                      tree.path("sub/deep.txt"), tree.path("utf16be.txt"),
                                      tree.path("utf16le.txt"),  tree.path("with space \xFF.txt")};
        QCOMPARE(paths[0], expected);
        QCOMPARE(paths[1], expected);
    }
};

QTEST_GUILESS_MAIN(TestRummager)
#include "tst_rummager.moc"
