#include "rummager/CommandLine.h"

#include "rummager/Matcher.h"
#include "rummager/NameFilter.h"
#include "rummager/ReplaceTemplate.h"
#include "rummager/Replacer.h"
#include "rummager/SafeWrite.h"
#include "rummager/Search.h"
#include "rummager/UndoStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace rummager {

namespace {

const char* const ModeOptions[] = {"--print", "--replace", "--help", "-h", "--version", "-v"};

void fail(const QString& message) {
    const QByteArray text = message.toLocal8Bit();
    std::fprintf(stderr, "rummager: %s\n", text.constData());
}

// Prints PATH:LINE:TEXT for every matching line; each file's lines stay together.
class PrintSink : public SearchSink {
public:
    void matched(FileResult& result, FileScanner&) override {
        thread_local std::string out;
        out.clear();
        char number[24];
        for (const LineHit& line : result.lines) {
            out += result.path;
            out += ':';
            const int n = std::snprintf(number, sizeof number, "%lld", (long long)line.number);
            out.append(number, size_t(n));
            out += ':';
            out += result.lineText(line);
            out += '\n';
        }
        std::lock_guard<std::mutex> guard(lock);
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    void problem(const std::string& path, const std::string& message) override {
        std::lock_guard<std::mutex> guard(lock);
        std::fflush(stdout);
        std::fprintf(stderr, "rummager: %s: %s\n", path.c_str(), message.c_str());
    }

protected:
    std::mutex lock;
};

// Replaces in each matching file as soon as it has been searched.
class ReplaceSink : public PrintSink {
public:
    ReplaceSink(UndoStore& store, SafeWriter& writer, ReplaceReport& report)
        : store(store), writer(writer), report(report) {}
    void matched(FileResult& result, FileScanner& scanner) override {
        replaceInFile(result, scanner.raw(), nullptr, store, writer, report);
    }

private:
    UndoStore& store;
    SafeWriter& writer;
    ReplaceReport& report;
};

} // namespace

void describeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Disk Search & Replace: finds text in the files of folders and replaces it.\n"
        "Without --print or --replace the window opens (on FOLDER, if given).\n\n"
        "  rummager --print [options] PATTERN FOLDER...\n"
        "      prints every matching line as PATH:LINE:TEXT\n"
        "  rummager --replace TEXT [options] PATTERN FOLDER...\n"
        "      replaces every match in place and prints how many matches in how many files\n\n"
        "Files are read in their own encoding (UTF-8 with or without BOM, UTF-16 with BOM, else\n"
        "Windows-1252) and printed in UTF-8; files holding NUL bytes are binary and skipped.\n"
        "A replace keeps each file's encoding, BOM and line endings and changes only the matched\n"
        "bytes; the originals are kept for the window's \"Undo last replace\".\n"
        "Exit status: 0 something matched, 1 nothing matched, 2 an error."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("print"), QStringLiteral("Print the matching lines.")});
    parser.addOption({QStringLiteral("replace"),
                      QStringLiteral("Replace every match with TEXT (with --regex, $1 or \\1 "
                                     "put in a group, $0 the whole match)."),
                      QStringLiteral("TEXT")});
    parser.addOption({{QStringLiteral("i"), QStringLiteral("ignore-case")},
                      QStringLiteral("Ignore the case of letters.")});
    parser.addOption(
        {{QStringLiteral("w"), QStringLiteral("word")}, QStringLiteral("Match whole words only.")});
    parser.addOption({QStringLiteral("regex"),
                      QStringLiteral("PATTERN is a Perl-compatible regular expression (PCRE2); "
                                     "without it, literal text.")});
    parser.addOption({QStringLiteral("include"),
                      QStringLiteral("Search only files whose name matches GLOB (any of them "
                                     "when given more than once; case is ignored)."),
                      QStringLiteral("GLOB")});
    parser.addOption({QStringLiteral("exclude"),
                      QStringLiteral("Skip files and folders whose name matches GLOB."),
                      QStringLiteral("GLOB")});
    parser.addPositionalArgument(QStringLiteral("PATTERN"), QStringLiteral("What to find."));
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QStringLiteral("Folders (or files) to search, with their "
                                                "subfolders."),
                                 QStringLiteral("FOLDER..."));
}

bool wantsCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return false;
        for (const char* option : ModeOptions)
            if (std::strcmp(argv[i], option) == 0 || (std::strncmp(argv[i], "--replace=", 10) == 0))
                return true;
    }
    return false;
}

int startWindow(char** argv) {
    // Found through the running program's own file, so links to it and PATH do not matter.
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string program = n > 0 ? std::string(self, size_t(n)) : std::string(argv[0]);
    program = program.substr(0, program.rfind('/') + 1) + "rummager-window";
    execv(program.c_str(), argv);
    std::fprintf(stderr, "rummager: cannot open the window: %s: %s\n", program.c_str(),
                 std::strerror(errno));
    return 2;
}

QString startFolder(const QStringList& arguments) {
    for (const QString& a : arguments) {
        if (a.startsWith(QLatin1Char('-'))) continue;
        // The editor starts its sibling tools with "," and its current folder.
        return a.startsWith(QLatin1Char(',')) ? a.mid(1) : a;
    }
    return QString();
}

int runCommandLine(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rummager"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    QCommandLineParser parser;
    describeOptions(parser);
    if (!parser.parse(QCoreApplication::arguments())) {
        fail(parser.errorText());
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("rummager %s\n", qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    const bool replacing = parser.isSet(QStringLiteral("replace"));
    if (replacing == parser.isSet(QStringLiteral("print"))) {
        fail(QStringLiteral("give either --print or --replace TEXT (see --help)"));
        return 2;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() < 2) {
        fail(QStringLiteral("give the text to find and at least one folder (see --help)"));
        return 2;
    }

    SearchQuery query;
    query.pattern = positional.at(0).toStdString();
    query.ignoreCase = parser.isSet(QStringLiteral("ignore-case"));
    query.wholeWord = parser.isSet(QStringLiteral("word"));
    query.regex = parser.isSet(QStringLiteral("regex"));
    std::string error;
    const std::unique_ptr<Matcher> matcher = Matcher::compile(query, &error);
    if (!matcher) {
        fail(QString::fromStdString(error));
        return 2;
    }
    ReplaceTemplate replacement;
    ScanOptions scan;
    if (replacing) {
        if (!replacement.parse(parser.value(QStringLiteral("replace")).toStdString(), *matcher,
                               &error)) {
            fail(QString::fromStdString(error));
            return 2;
        }
        scan.replacement = &replacement;
    }

    std::vector<std::string> includes, excludes;
    for (const QString& glob : parser.values(QStringLiteral("include")))
        for (const std::string& g : splitMasks(QFile::encodeName(glob).toStdString()))
            includes.push_back(g);
    for (const QString& glob : parser.values(QStringLiteral("exclude")))
        for (const std::string& g : splitMasks(QFile::encodeName(glob).toStdString()))
            excludes.push_back(g);
    WalkOptions walk;
    walk.names = NameFilter(includes, excludes);
    for (int i = 1; i < positional.size(); ++i)
        walk.roots.push_back(QFile::encodeName(positional.at(i)).toStdString());

    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    int64_t problems = 0, matches = 0;
    if (!replacing) {
        PrintSink sink;
        Search search(walk, *matcher, scan, sink);
        search.run();
        problems = search.progress().problems;
        matches = search.progress().matches;
    } else {
        UndoStore store;
        if (!store.begin(&error)) {
            fail(QString::fromStdString(error));
            return 2;
        }
        walk.avoid = store.folder();
        ReplaceReport report;
        SafeWriter writer;
        ReplaceSink sink(store, writer, report);
        Search search(walk, *matcher, scan, sink);
        search.run();
        report.settle(writer);
        store.finish();
        problems = search.progress().problems + int64_t(report.skipped.size());
        matches = search.progress().matches;
        for (const auto& s : report.skipped)
            std::fprintf(stderr, "rummager: %s: not replaced: %s\n", s.first.c_str(),
                         s.second.c_str());
        std::printf("Replaced %lld match%s in %lld file%s.\n", (long long)report.matches,
                    report.matches == 1 ? "" : "es", (long long)report.files,
                    report.files == 1 ? "" : "s");
    }
    std::fflush(stdout);
    if (problems) return 2;
    return matches ? 0 : 1;
}

} // namespace rummager
