// The help pages as shipped: every caption the program shows is explained in the manual, every
// tag of the auto-complete list has a page in the reference, and no link inside the help leads
// nowhere.

#include "WindowTestCase.h"
#include "app/MenuTables.h"
#include "app/frmMyMDI.h"
#include "help/HelpFiles.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Passes on the folder that HelpFiles reports, so the tests look at the same pages that HelpFiles
// regards as shipped.
QString helpDir() {
    return HelpFiles::shippedHelpDir();
}

// A file that cannot be opened reads as an empty string. Callers therefore see a missing file only
// through their next check, such as a contains() or a minimum count.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The manual's text as a reader sees it, blanks collapsed.
const QString& manualText() {
    // Parsed once and kept, because the caption test asks for the text again for each caption. If
    // no page was found the text stays empty and the next call scans the folder again.
    static QString text;
    if (text.isEmpty()) {
        QDirIterator it(helpDir() + QStringLiteral("/manual"), {QStringLiteral("*.html")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QTextDocument doc;
            doc.setHtml(readText(it.next()));
            // Going through QTextDocument drops the tags and decodes the entities, so a caption
            // that is partly bold or wrapped in the source is still found. The line feed after
            // each page keeps a caption from matching across the end of one page and the start of
            // the next.
            text += doc.toPlainText().simplified() + '\n';
        }
    }
    return text;
}

// "&Save document\tCtrl+S" reads "Save document"; "Scrivlet && more" reads "Scrivlet & more".
QString shownCaption(QString caption) {
    caption = caption.section('\t', 0, 0);
    // The doubled ampersand is parked as character 1 before the single ones are removed. Without
    // this step the next line would delete both halves, and "Scrivlet && more" would end as
    // "Scrivlet more".
    caption.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    caption.remove('&');
    caption.replace(QChar(1), QChar('&'));
    return caption.simplified();
}

// The captions of a menu table: every item the menus show, submenus included.
void collectItems(const QList<menus::Item>& items, QSet<QString>& captions) {
    for (const menus::Item& i : items) {
        // A hidden item takes its whole submenu with it, because the loop moves on before it
        // reaches the recursion.
        if (i.hidden || i.caption.isEmpty()) continue;
        captions.insert(shownCaption(i.caption));
        collectItems(i.children, captions);
    }
}

void collectMenu(const QMenu* menu, QSet<QString>& captions) {
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        // The recent projects and the window list name files, not commands.
        if (a->objectName().startsWith(QLatin1String("mnuRecentFile")) || a->objectName().isEmpty())
            continue;
        // A submenu is entered only when its own action is visible and has an object name, since
        // the tests above have already skipped the others.
        if (a->menu()) collectMenu(a->menu(), captions);
        captions.insert(shownCaption(a->text()));
    }
}

} // namespace

class TestHelpContent : public WindowTestCase {
    Q_OBJECT
private slots:
    // Every menu of both menu bars, every popup menu and every toolbar button.
    void everyCaptionIsInTheManual() {
        // The popup menus and toolbars are searched for among the children of the running main
        // window, so it is started first. The menu bars need no window, as their captions come
        // straight from the tables.
        auto main = env.start();

        QSet<QString> captions;
        collectItems(menus::mainMenus(), captions);
        collectItems(menus::documentMenus(), captions);
        // The popup menus of the list, the tree and the side windows.
        for (const QMenu* menu : main->findChildren<QMenu*>())
            if (menu->objectName().startsWith(QLatin1String("mnuRC"))) collectMenu(menu, captions);
        // Counts every toolbar action that is not a separator, with or without a tool tip, so the
        // minimum below measures the scan itself and not the captions it yielded.
        int buttons = 0;
        for (const QToolBar* bar : main->findChildren<QToolBar*>()) {
            for (const QAction* a : bar->actions()) {
                if (a->isSeparator()) continue;
                ++buttons;
                // Qt derives a tool tip from the action's text when none was set, so an empty one
                // means that the action has no text either.
                if (!a->toolTip().isEmpty()) captions.insert(shownCaption(a->toolTip()));
                if (const QMenu* dropDown = a->menu())
                    for (const QAction* item : dropDown->actions())
                        if (!item->isSeparator()) captions.insert(shownCaption(item->text()));
            }
        }
        QVERIFY(captions.size() > 120);
        QVERIFY(buttons > 20);
        QStringList missing;
        // The search is a case-sensitive substring match: the manual has to show a caption with
        // the same capitals and punctuation, including the dots of a caption that ends in "...".
        for (const QString& caption : captions)
            if (!caption.isEmpty() && !manualText().contains(caption)) missing << caption;
        // A QSet has no stable order, so sorting keeps the failure message the same from run to
        // run.
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(" | "))));
    }

    void everyAutoCompleteTagHasAPage() {
        const QString list =
            readText(QStringLiteral(SCRIVLET_SOURCE_DATA_DIR "/Templates/AutoComplete.txt"));
        // Group 1 is the bare tag name: <a href=""> gives "a" and </div> gives "div". Entities,
        // bare attributes and <!DOCTYPE html> do not match and need no page.
        static const QRegularExpression tag(QStringLiteral("^</?([A-Za-z][A-Za-z0-9-]*)"));
        QSet<QString> names;
        for (const QString& line : list.split('\n')) {
            if (line.startsWith('#')) continue;
            const auto m = tag.match(line);
            // The page is looked up under the lower-case name. The set folds an opening tag, its
            // closing tag and its variants with attributes into one entry.
            if (m.hasMatch()) names.insert(m.captured(1).toLower());
        }
        // An unreadable list arrives here as an empty string, and this minimum turns that into a
        // failure.
        QVERIFY(names.size() > 100);
        QStringList missing;
        for (const QString& name : names)
            if (!QFileInfo::exists(helpDir() + QStringLiteral("/tagref/") + name + ".html"))
                missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(' ')));
    }

    // Sorts the reference pages by the class found in their source. A page with neither class
    // counts in neither total and is excused from the four sections, which leaves room for pages
    // that describe no tag.
    void referenceCoversTheStandard() {
        int current = 0, obsolete = 0;
        QDirIterator it(helpDir() + QStringLiteral("/tagref"), {QStringLiteral("*.html")});
        while (it.hasNext()) {
            const QString page = readText(it.next());
            if (page.contains(QLatin1String("class=\"current\""))) ++current;
            if (page.contains(QLatin1String("class=\"obsolete\""))) ++obsolete;
            if (page.contains(QLatin1String("class=\"current\"")) ||
                page.contains(QLatin1String("class=\"obsolete\"")))
                for (const char* part : {"What it is for", "Content", "Attributes", "Example"})
                    QVERIFY2(page.contains(QLatin1String(part)), qPrintable(it.filePath()));
        }
        QVERIFY(current > 110);
        QVERIFY(obsolete > 20);
        // These pages are asked for by name, because the counts above would not notice if one of
        // them were gone.
        for (const char* page : {"global-attributes", "entities", "input-types", "index"})
            QVERIFY(QFileInfo::exists(helpDir() + "/tagref/" + page + ".html"));
    }

    void noBrokenInternalLinks() {
        // Group 1 is the text between the double quotes, and it may be empty.
        static const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
        static const QRegularExpression scheme(QStringLiteral("^[a-z][a-z0-9+.-]*:"));
        int checked = 0;
        QStringList broken;
        QDirIterator it(helpDir(), {QStringLiteral("*.html")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString page = readText(file);
            auto matches = link.globalMatch(page);
            while (matches.hasNext()) {
                const QString target = matches.next().captured(1);
                // A target with a scheme, such as "https:" or "mailto:", leaves the help and is
                // neither counted nor opened. A relative target like "page.html#top" has no colon
                // after its first letters, so it is checked.
                if (scheme.match(target).hasMatch()) continue;
                ++checked;
                // The target is cut at the first '#': "../tagref/a.html#content" gives the path
                // "../tagref/a.html" and the fragment "content". A bare "#top" gives an empty
                // path, which stands for the page that holds the link.
                const QString path = target.section('#', 0, 0);
                const QString fragment = target.section('#', 1);
                // Relative paths start from the folder of the linking page, as in a browser, and
                // not from the help folder.
                const QString resolved =
                    path.isEmpty() ? file : QFileInfo(file).absoluteDir().filePath(path);
                bool ok = QFileInfo::exists(resolved);
                if (ok && !fragment.isEmpty()) {
                    // An existing file is not enough when the link names a fragment: the target
                    // page must carry it as an id or as a name attribute.
                    const QString targetPage = readText(resolved);
                    ok = targetPage.contains(QStringLiteral("id=\"%1\"").arg(fragment)) ||
                         targetPage.contains(QStringLiteral("name=\"%1\"").arg(fragment));
                }
                if (!ok) broken << QDir(helpDir()).relativeFilePath(file) + " -> " + target;
            }
        }
        QVERIFY(checked > 300);
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
    }

    // Every page the help numbers lead to exists, with its anchor.
    void topicsExist() {
        for (int context : {0, 1000, 2000, 2300, 2600, 3000, 4000, 4100, 5000, 5100, 7000, 10000}) {
            const QUrl url = HelpFiles::topicUrl(context);
            const QString file = helpDir() + "/manual/" + url.path().section('/', 2);
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
            if (url.hasFragment())
                QVERIFY(readText(file).contains(QStringLiteral("id=\"%1\"").arg(url.fragment())));
        }
        QVERIFY(QFileInfo::exists(helpDir() + "/manual/popups/50.html"));
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included below for its
// meta-object code to be compiled.
QTEST_MAIN(TestHelpContent)
#include "tst_helpcontent.moc"
