// Writes the HTML tag reference from its one table: a page per element, the index, the pages
// of global attributes, character entities and input types, and the Qt help project that
// puts them into the help collection.
//
// The table is line based; "#" starts a comment line.
//   attr NAME: text              what an attribute does, shared by every element that has it
//   element NAME                 starts an element; the lines after it describe it:
//     status: obsolete           (optional) the element is no longer part of the language
//     use: text                  (obsolete elements) what to write instead
//     purpose: text
//     content: text              its content model in one line
//     attrs: a, b, c=own text    its own attributes; "=" gives a text for this element only
//     example: line              repeated for several lines
//   global NAME: text            a global attribute
//   entity NAME HEX: text        a character entity: its name, code point and a description
//   input TYPE: text             a type of <input>
//
// Usage: scrivlet_tagref TABLE OUTPUT_FOLDER
//        scrivlet_tagref --lexer-names TABLE HEADER
// The second form writes the element and attribute names as a C++ header, for the editor's
// HTML colouring.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>

namespace {

// One element of the table. attributes holds pairs of name and text; while reading, an empty text
// stands for the shared one, which readTable fills in before it returns true. line is where the
// element starts, kept for errors found only after the whole file has been read.
struct Element {
    QString name;
    bool obsolete = false;
    QString use;
    QString purpose;
    QString content;
    QList<QPair<QString, QString>> attributes;
    QStringList example;
    int line = 0;
};

// A row of one of the plain lists. extra is used by entities alone, for the code point in
// hexadecimal.
struct Entry {
    QString name;
    QString extra;
    QString text;
};

// The lists keep the order of the file, and functions that need the elements by name sort a copy.
// An attribute text given twice keeps the later one.
struct Table {
    QMap<QString, QString> attributeTexts;
    QList<Element> elements;
    QList<Entry> globals;
    QList<Entry> entities;
    QList<Entry> inputs;
};

QString esc(const QString& s) {
    return s.toHtmlEscaped();
}

// Returns false for every message, so a caller can report a problem and give up in one statement.
bool fail(const QString& message) {
    std::fprintf(stderr, "scrivlet_tagref: %s\n", qPrintable(message));
    return false;
}

// "NAME: text" → name, text.
bool splitNamed(const QString& rest, QString& name, QString& text) {
    // The separator is a colon followed by a space, so a name may hold a colon itself: "xml:lang:
    // language" gives xml:lang and language. readTable trims its lines, so a name with nothing
    // after the colon has no separator left and is refused.
    const int colon = rest.indexOf(QLatin1String(": "));
    if (colon < 0) return false;
    name = rest.left(colon).trimmed();
    text = rest.mid(colon + 2).trimmed();
    return !name.isEmpty();
}

// Reads the table in one pass, then completes and checks the elements. current is the element that
// key lines such as "purpose:" belong to; it is null before the first element and after attr,
// global, input and entity lines, so a key line there is an error. The first problem ends the
// reading, and table may then be half filled.
bool readTable(const QString& path, Table& table) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return fail("cannot read " + path);
    QTextStream in(&file);
    Element* current = nullptr;
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString raw = in.readLine();
        ++lineNumber;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QString where = QStringLiteral("%1:%2: ").arg(path).arg(lineNumber);
        const int blank = line.indexOf(' ');
        // left(-1) returns the whole text, so a line without a blank, such as a bare "example:",
        // is a word with an empty rest.
        const QString word = line.left(blank);
        const QString rest = blank < 0 ? QString() : line.mid(blank + 1);
        QString name, text;
        if (word == QLatin1String("element")) {
            table.elements.append(Element{});
            // Appending may move the elements in memory. The pointer stays good because only this
            // branch appends to the list, and it takes a fresh pointer each time.
            current = &table.elements.last();
            current->name = rest.trimmed();
            current->line = lineNumber;
        } else if (word == QLatin1String("attr") || word == QLatin1String("global") ||
                   word == QLatin1String("input")) {
            if (!splitNamed(rest, name, text)) return fail(where + "expected NAME: text");
            if (word == QLatin1String("attr"))
                table.attributeTexts.insert(name, text);
            else
                (word == QLatin1String("global") ? table.globals : table.inputs)
                    .append({name, {}, text});
            current = nullptr;
        } else if (word == QLatin1String("entity")) {
            if (!splitNamed(rest, name, text)) return fail(where + "expected NAME HEX: text");
            const QStringList parts = name.split(' ', Qt::SkipEmptyParts);
            if (parts.size() != 2) return fail(where + "expected NAME HEX: text");
            table.entities.append({parts[0], parts[1], text});
            current = nullptr;
        } else if (current && word.endsWith(':')) {
            // The 9 below is the length of "example:" and one blank, so "example:   x" keeps two
            // blanks before the x. A bare "example:" adds an empty line.
            const QString key = word.chopped(1);
            // Examples keep their own indentation after "example: ".
            const QString value = key == QLatin1String("example")
                                      ? raw.mid(raw.indexOf(QLatin1String("example:")) + 9)
                                      : rest.trimmed();
            if (key == QLatin1String("status"))
                current->obsolete = value == QLatin1String("obsolete");
            else if (key == QLatin1String("use"))
                current->use = value;
            else if (key == QLatin1String("purpose"))
                current->purpose = value;
            else if (key == QLatin1String("content"))
                current->content = value;
            else if (key == QLatin1String("example"))
                current->example << value;
            else if (key == QLatin1String("attrs")) {
                // Commas separate attributes; inside an element's own text ("type=1, a, A")
                // a comma only ends the text before a known attribute or another "name=".
                static const QRegularExpression start(QStringLiteral("^[A-Za-z-]+(=.*)?$"));
                for (const QString& raw : value.split(',', Qt::SkipEmptyParts)) {
                    const QString part = raw.trimmed();
                    // Only after an own text is a piece in doubt. Take "type=1, a, A, start" with
                    // start known from an attr line: "type=1" opens type with the text 1, "a" and
                    // "A" are neither known nor hold "=", so the text grows to "1, a, A", and
                    // "start" opens the next attribute.
                    const bool ownText = !current->attributes.isEmpty() &&
                                         !current->attributes.last().second.isEmpty();
                    // Known names are looked up while the file is still being read, so an attr
                    // line must stand above an element that lists its name after an own text;
                    // otherwise the name would join that text. Before "=" only letters and hyphens
                    // count as a name, so "see x=2" continues the text.
                    const bool startsAttribute =
                        start.match(part).hasMatch() &&
                        (part.contains('=') || table.attributeTexts.contains(part));
                    if (ownText && !startsAttribute) {
                        current->attributes.last().second += QStringLiteral(", ") + part;
                        continue;
                    }
                    // Only the first "=" splits, so an own text may hold further ones.
                    const int eq = part.indexOf('=');
                    current->attributes.append({(eq < 0 ? part : part.left(eq)).trimmed(),
                                                eq < 0 ? QString() : part.mid(eq + 1).trimmed()});
                }
            } else
                return fail(where + "unknown key " + key);
        } else {
            return fail(where + "cannot read this line");
        }
    }
    // Shared texts are filled in after the whole file, because an attr line may come after an
    // element that uses it. The page functions rely on this loop: they do not check for missing
    // texts themselves.
    for (Element& e : table.elements) {
        const QString where = QStringLiteral("%1:%2: %3: ").arg(path).arg(e.line).arg(e.name);
        if (e.purpose.isEmpty() || e.content.isEmpty() || e.example.isEmpty())
            return fail(where + "needs purpose, content and example");
        for (auto& a : e.attributes) {
            if (a.second.isEmpty()) a.second = table.attributeTexts.value(a.first);
            if (a.second.isEmpty()) return fail(where + "no text for attribute " + a.first);
        }
    }
    return true;
}

// The title is plain text and is escaped here, while body must be HTML already. Both go in with a
// single arg call, which does not look at inserted text again; in a chain of calls a "%2" in the
// title would be taken for the body's place.
QString page(const QString& title, const QString& body) {
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<title>%1</title>\n<link rel=\"stylesheet\" href=\"tagref.css\">\n"
                          "</head>\n<body>\n<p class=\"nav\"><a href=\"index.html\">HTML tag "
                          "reference</a> · <a href=\"global-attributes.html\">Global "
                          "attributes</a> · <a href=\"entities.html\">Character entities</a> · "
                          "<a href=\"input-types.html\">Input types</a></p>\n%2</body>\n</html>\n")
        .arg(esc(title), body);
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failure leaves an
// older page whole. commit() also returns false after a failed write, which is why write() is not
// checked.
bool write(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail("cannot write " + path);
    file.write(text.toUtf8());
    return file.commit() || fail("cannot write " + path);
}

// Attribute names link to the global attributes page where they are global ones.
QString elementPage(const Element& e) {
    // Table text passes through esc before it joins the body, so tags in an example are shown and
    // not rendered.
    QString body;
    body += QStringLiteral("<h1>&lt;%1&gt;</h1>\n").arg(esc(e.name));
    if (e.obsolete)
        body += QStringLiteral("<p class=\"obsolete\">Obsolete: browsers may still show it, but "
                               "new pages should not use it.%1</p>\n")
                    .arg(e.use.isEmpty() ? QString()
                                         : QStringLiteral(" Use instead: ") + esc(e.use) + '.');
    else
        body += QStringLiteral("<p class=\"current\">Part of the current HTML standard.</p>\n");
    body += QStringLiteral("<h2>What it is for</h2>\n<p>%1</p>\n").arg(esc(e.purpose));
    body += QStringLiteral("<h2>Content</h2>\n<p>%1</p>\n").arg(esc(e.content));
    body += QStringLiteral("<h2>Attributes</h2>\n");
    if (e.attributes.isEmpty()) {
        body += QStringLiteral("<p>Only the <a href=\"global-attributes.html\">global "
                               "attributes</a>.</p>\n");
    } else {
        body += QStringLiteral("<dl>\n");
        for (const auto& a : e.attributes)
            body += QStringLiteral("<dt><code>%1</code></dt><dd>%2</dd>\n")
                        .arg(esc(a.first), esc(a.second));
        body += QStringLiteral("</dl>\n<p>Besides these, the <a href=\"global-attributes.html\">"
                               "global attributes</a>.</p>\n");
    }
    body += QStringLiteral("<h2>Example</h2>\n<pre>%1</pre>\n").arg(esc(e.example.join('\n')));
    return page(QStringLiteral("<%1> element").arg(e.name), body);
}

QString indexPage(const Table& t) {
    // Pointers are sorted because the table is const; they stay valid as its list does not change
    // meanwhile.
    QList<const Element*> sorted;
    for (const Element& e : t.elements)
        sorted << &e;
    std::sort(sorted.begin(), sorted.end(),
              [](const Element* a, const Element* b) { return a->name < b->name; });
    QString current, obsolete;
    for (const Element* e : sorted) {
        const QString row = QStringLiteral("<tr><td><a href=\"%1.html\">&lt;%2&gt;</a></td>"
                                           "<td>%3</td></tr>\n")
                                .arg(e->name, esc(e->name), esc(e->purpose));
        (e->obsolete ? obsolete : current) += row;
    }
    QString body = QStringLiteral(
        "<h1>HTML tag reference</h1>\n<p>Every element of the HTML language as browsers read it "
        "today, with what it is for, what it may contain, its own attributes and a short "
        "example. The obsolete elements follow at the end: you meet them in older pages.</p>\n"
        "<p>See also the <a href=\"global-attributes.html\">global attributes</a>, which every "
        "element takes, the <a href=\"entities.html\">character entities</a> and the <a "
        "href=\"input-types.html\">types of the input element</a>.</p>\n");
    body += QStringLiteral("<h2>Elements</h2>\n<table>\n") + current + QStringLiteral("</table>\n");
    body += QStringLiteral("<h2>Obsolete elements</h2>\n<table>\n") + obsolete +
            QStringLiteral("</table>\n");
    return page(QStringLiteral("HTML tag reference"), body);
}

// entities chooses between rows with code and character and rows with an anchor. The title is
// escaped, but intro goes in as it is, so the caller must pass HTML.
QString listPage(const QString& title, const QString& intro, const QList<Entry>& entries,
                 bool entities) {
    QString body = QStringLiteral("<h1>%1</h1>\n<p>%2</p>\n<table>\n").arg(esc(title), intro);
    for (const Entry& e : entries) {
        if (entities) {
            // Reading the code and writing it back drops leading zeros: 00a0 becomes 160 and is
            // shown as A0. The reference then appears once with an escaped ampersand, to be read
            // as text, and once plain, to show the character.
            const uint code = e.extra.toUInt(nullptr, 16);
            body += QStringLiteral("<tr><td><code>&amp;%1;</code></td><td>&amp;#x%2;</td>"
                                   "<td class=\"glyph\">&#x%2;</td><td>%3</td></tr>\n")
                        .arg(esc(e.name), QString::number(code, 16).toUpper(), esc(e.text));
        } else {
            // The id is the target of the input keywords in helpProject, so both must use the name
            // alike.
            body += QStringLiteral("<tr><td id=\"%1\"><code>%1</code></td><td>%2</td></tr>\n")
                        .arg(esc(e.name), esc(e.text));
        }
    }
    body += QStringLiteral("</table>\n");
    return page(title, body);
}

// One contents entry per element, in name order.
QString elementSections(const Table& t) {
    // The address in a section, the name plus .html, must match the file that main writes for the
    // element.
    QStringList names;
    for (const Element& e : t.elements)
        names << e.name;
    names.sort();
    QString sections;
    for (const QString& n : names)
        sections +=
            QStringLiteral("        <section title=\"&lt;%1&gt;\" ref=\"%1.html\"/>\n").arg(esc(n));
    return sections;
}

// files must name the pages and the style sheet relative to the project's own folder, since only
// listed files go into the help file. An element gets two index keywords, so input is found as
// "input element" and by its tag in angle brackets.
QString helpProject(const Table& t, const QStringList& files) {
    QString keywords;
    for (const Element& e : t.elements)
        keywords += QStringLiteral("      <keyword name=\"%1 element\" ref=\"%1.html\"/>\n"
                                   "      <keyword name=\"&lt;%1&gt;\" ref=\"%1.html\"/>\n")
                        .arg(esc(e.name));
    for (const Entry& g : t.globals)
        keywords += QStringLiteral("      <keyword name=\"%1 (global attribute)\" "
                                   "ref=\"global-attributes.html\"/>\n")
                        .arg(esc(g.name));
    for (const Entry& i : t.inputs)
        keywords += QStringLiteral("      <keyword name=\"input type=%1\" "
                                   "ref=\"input-types.html#%1\"/>\n")
                        .arg(esc(i.name));
    QString fileList;
    for (const QString& f : files)
        fileList += QStringLiteral("      <file>%1</file>\n").arg(f);
    // Places are filled by number, not position: %3, the element sections, comes first in the text
    // but is the last argument. The namespace becomes the host of the page addresses; HelpWindow
    // expands only the book with the host org.scrivlet.manual, so this one starts closed.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QtHelpProject version=\"1.0\">\n"
               "  <namespace>org.scrivlet.tagref</namespace>\n  <virtualFolder>tagref"
               "</virtualFolder>\n  <filterSection>\n    <toc>\n      <section title=\"HTML "
               "tag reference\" ref=\"index.html\">\n        <section title=\"Global "
               "attributes\" ref=\"global-attributes.html\"/>\n        <section "
               "title=\"Character entities\" ref=\"entities.html\"/>\n        <section "
               "title=\"Input types\" ref=\"input-types.html\"/>\n%3      </section>\n"
               "    </toc>\n    <keywords>\n%1    </keywords>\n    <files>\n%2    </files>\n"
               "  </filterSection>\n</QtHelpProject>\n")
        .arg(keywords, fileList, elementSections(t));
}

// Space-separated, sorted, lower case: the form of a Scintilla keyword list.
QString nameList(QStringList names) {
    for (QString& n : names)
        n = n.toLower();
    names.sort();
    names.removeDuplicates();
    return names.join(' ');
}

// The names of every element and attribute; a global attribute written as "data-*" is a prefix.
QString lexerNames(const Table& t) {
    QStringList elements, attributes, prefixes;
    for (const Element& e : t.elements) {
        elements << e.name;
        for (const auto& a : e.attributes)
            attributes << a.first;
    }
    attributes << t.attributeTexts.keys();
    for (const Entry& g : t.globals)
        (g.name.endsWith('*') ? prefixes : attributes) << QString(g.name).remove('*');
    return QStringLiteral("// Written by scrivlet_tagref from the tag reference's table; not to be "
                          "edited.\n#pragma once\n\nnamespace tagref {\n\n"
                          "constexpr char elementNames[] = \"%1\";\n"
                          "constexpr char attributeNames[] = \"%2\";\n"
                          "constexpr char attributePrefixes[] = \"%3\";\n\n"
                          "} // namespace tagref\n")
        .arg(nameList(elements), nameList(attributes), nameList(prefixes));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--lexer-names")) {
        Table table;
        if (!readTable(args[2], table)) return 1;
        return write(args[3], lexerNames(table)) ? 0 : 1;
    }
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: scrivlet_tagref TABLE OUTPUT_FOLDER\n"
                             "       scrivlet_tagref --lexer-names TABLE HEADER\n");
        return 2;
    }
    Table table;
    if (!readTable(args[1], table)) return 1;
    const QString out = args[2] + QStringLiteral("/tagref");
    if (!QDir().mkpath(out)) return fail("cannot make " + out) ? 0 : 1;

    QStringList files{QStringLiteral("index.html"), QStringLiteral("global-attributes.html"),
                      QStringLiteral("entities.html"), QStringLiteral("input-types.html"),
                      QStringLiteral("tagref.css")};
    bool ok = write(out + "/index.html", indexPage(table));
    for (const Element& e : table.elements) {
        ok = ok && write(out + '/' + e.name + ".html", elementPage(e));
        files << e.name + ".html";
    }
    ok = ok &&
         write(out + "/global-attributes.html",
               listPage(QStringLiteral("Global attributes"),
                        QStringLiteral("Attributes that every HTML element takes, beside its own. "
                                       "Event handler attributes (<code>onclick</code>, "
                                       "<code>oninput</code> and the rest) are global too; each "
                                       "holds script run when its event happens."),
                        table.globals, false));
    ok = ok && write(out + "/entities.html",
                     listPage(QStringLiteral("Character entities"),
                              QStringLiteral("Named character references write characters that "
                                             "are hard to type or that HTML would otherwise read "
                                             "as markup. Any character can also be written by its "
                                             "number, as <code>&amp;#x2014;</code> or "
                                             "<code>&amp;#8212;</code>. Only <code>&amp;amp;"
                                             "</code>, <code>&amp;lt;</code>, <code>&amp;gt;"
                                             "</code> and <code>&amp;quot;</code> are needed in "
                                             "pages saved as UTF-8; the rest are a convenience."),
                              table.entities, true));
    ok = ok && write(out + "/input-types.html",
                     listPage(QStringLiteral("Input types"),
                              QStringLiteral("The values of the <code>type</code> attribute of "
                                             "<a href=\"input.html\">&lt;input&gt;</a>. A browser "
                                             "that does not know a type shows a text box."),
                              table.inputs, false));
    ok = ok && write(out + "/tagref.qhp", helpProject(table, files));
    return ok ? 0 : 1;
}
