// The checker without the text control: dictionaries, words, suggestions, the user's word
// list, the words read from a text and the language a document names.

#include "TestEnv.h"
#include "spelling/Checker.h"
#include "spelling/Dictionaries.h"
#include "spelling/DocumentLanguage.h"
#include "spelling/Session.h"
#include "spelling/WordSplitter.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace spelling;

namespace {

Dictionary installedDictionary(const QString& name) {
    for (const Dictionary& d : Dictionaries::installed())
        if (d.name == name) return d;
    return {};
}

} // namespace

class TestSpelling : public QObject {
    Q_OBJECT
    TestEnv env;

private slots:
    void systemDictionaries() {
        // scripts/deps.sh installs both.
        QVERIFY2(!installedDictionary("en_US").name.isEmpty(), "install hunspell-en-us");
        QVERIFY2(!installedDictionary("de_DE").name.isEmpty(), "install hunspell-de-de");
        QCOMPARE(installedDictionary("de_DE").displayName(), QStringLiteral("German (Germany)"));
    }

    void bestFor_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("name");
        QTest::newRow("language alone: its main region") << "de"
                                                         << "de_DE";
        QTest::newRow("english: US") << "en"
                                     << "en_US";
        QTest::newRow("region installed") << "en-GB"
                                          << "en_GB";
        QTest::newRow("capitals and underscore") << "EN_us"
                                                 << "en_US";
        QTest::newRow("region missing: the main one") << "de-AT"
                                                      << "de_DE";
        QTest::newRow("another region installed") << "de_LU"
                                                  << "de_LU";
        QTest::newRow("only a foreign region") << "pt"
                                               << "pt_PT";
        QTest::newRow("not installed") << "fr"
                                       << "";
        QTest::newRow("nothing") << ""
                                 << "";
    }
    void bestFor() {
        QFETCH(QString, tag);
        QFETCH(QString, name);
        QList<Dictionary> among;
        for (const char* n : {"de_BE", "de_DE", "de_LU", "en_GB", "en_US", "pt_PT"})
            among.append({QString::fromLatin1(n), QString(), QString()});
        QCOMPARE(Dictionaries::bestFor(tag, among).name, name);
    }

    void packages() {
        QCOMPARE(Dictionaries::packageFor("de"), QStringLiteral("hunspell-de-de"));
        QCOMPARE(Dictionaries::packageFor("en"), QStringLiteral("hunspell-en-us"));
        QCOMPARE(Dictionaries::packageFor("en_GB"), QStringLiteral("hunspell-en-gb"));
    }

    void wordsAndSuggestions() {
        Checker english(installedDictionary("en_US"));
        QVERIFY(english.isLoaded());
        QVERIFY(english.isCorrect("hello"));
        QVERIFY(english.isCorrect("Hello"));
        QVERIFY(english.isCorrect("don't"));
        QVERIFY(!english.isCorrect("helo"));
        QVERIFY(!english.isCorrect("Straße"));
        const QStringList s = english.suggestions("recieve");
        QVERIFY2(s.contains("receive"), qPrintable(s.join(',')));
        QVERIFY(s.size() <= 5);
        Checker german(installedDictionary("de_DE"));
        QVERIFY(german.isCorrect(QStringLiteral("Straße")));
        QVERIFY(!german.isCorrect(QStringLiteral("Strase")));
    }

    // An older dictionary in ISO-8859-1: words go in and suggestions come out converted.
    void dictionaryInLatin1() {
        QTemporaryDir dir;
        QFile aff(dir.filePath("xx_XX.aff")), dic(dir.filePath("xx_XX.dic"));
        QVERIFY(aff.open(QIODevice::WriteOnly) && dic.open(QIODevice::WriteOnly));
        aff.write("SET ISO8859-1\nTRY esianrtolcdugmphbyfvkwzßé\n");
        dic.write("3\nStra\xdf"
                  "e\ncaf\xe9\nSonne\n");
        aff.close();
        dic.close();
        const QList<Dictionary> found = Dictionaries::installed({dir.path()});
        QCOMPARE(found.size(), 1);
        Checker latin(found.first());
        QVERIFY(latin.isCorrect(QStringLiteral("Straße")));
        QVERIFY(latin.isCorrect(QStringLiteral("café")));
        QVERIFY(!latin.isCorrect(QStringLiteral("cafe")));
        QVERIFY(!latin.isCorrect(QStringLiteral("Ωmega"))); // not in its alphabet
        QVERIFY(latin.suggestions(QStringLiteral("Strase")).contains(QStringLiteral("Straße")));
    }

    void ownWordsSurviveARestart() {
        const QString file = env.dataHome() + "/scrivlet/words.txt";
        {
            Session first({installedDictionary("en_US")}, file);
            QVERIFY(!first.isCorrect("Scrivlet", "en_US"));
            QVERIFY(first.addToDictionary("Scrivlet"));
            QVERIFY(first.isCorrect("Scrivlet", "en_US"));
            first.ignoreAll("Frobnik");
            QVERIFY(first.isCorrect("Frobnik", "en_US"));
        }
        QCOMPARE(TestEnv::readFile(file), QByteArray("Scrivlet\n"));
        Session next({installedDictionary("en_US")}, file);
        QVERIFY(next.isCorrect("Scrivlet", "en_US"));
        QVERIFY(!next.isCorrect("Frobnik", "en_US")); // ignored for one run only
        QVERIFY(next.addToDictionary("Quuxly"));
        QCOMPARE(TestEnv::readFile(file), QByteArray("Scrivlet\nQuuxly\n"));
        QCOMPARE(PersonalWords::defaultFile(), file);
    }

    void documentLanguage() {
        Session session({installedDictionary("en_US"), installedDictionary("de_DE")},
                        env.work() + "/words.txt");
        QCOMPARE(session.dictionaryFor("de").name, QStringLiteral("de_DE"));
        session.setPreferred("de_DE");
        QCOMPARE(session.dictionaryFor().name, QStringLiteral("de_DE"));
        QCOMPARE(session.dictionaryFor("fr").name, QStringLiteral("de_DE")); // not installed
        QCOMPARE(session.dictionaryFor("en").name, QStringLiteral("en_US"));
    }

    void words_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words");
        QTest::newRow("plain") << "Hello, world."
                               << "Hello|world";
        QTest::newRow("apostrophes inside")
            << QStringLiteral("don't l’homme 'quoted'") << "don't|l'homme|quoted";
        QTest::newRow("hyphens part") << "well-known"
                                      << "well|known";
        QTest::newRow("left out") << "abc123 x_y NASA camelCase a I"
                                  << "";
        QTest::newRow("addresses")
            << "see http://exampel.com/pagge, www.foo.org me@mail.de /usr/shre ok"
            << "see|ok";
        QTest::newRow("names with dots") << "readme.txt e.g. sentence."
                                         << "sentence";
        QTest::newRow("other scripts") << QStringLiteral("Grüße aus Köln, Привет мир")
                                       << QStringLiteral("Grüße|aus|Köln|Привет|мир");
        QTest::newRow("through a kept bookmark") << QStringLiteral("bo\uFFFCok") << "book";
        QTest::newRow("soft hyphen") << QStringLiteral("hyphen\u00ADation") << "hyphenation";
    }
    void words() {
        QFETCH(QString, text);
        QFETCH(QString, words);
        QStringList found;
        for (const Word& w : wordsToCheck(text))
            found << w.text;
        QCOMPARE(found.join('|'), words);
    }

    void languageOfDocuments_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("rtf");
        QTest::addColumn<QString>("language");
        QTest::newRow("html lang")
            << QByteArray("<!DOCTYPE html>\n<HTML Lang=\"de-AT\"><head>") << false << "de-AT";
        QTest::newRow("xhtml xml:lang")
            << QByteArray("<html xmlns=\"x\" xml:lang='en'>") << false << "en";
        QTest::newRow("xml root") << QByteArray("<?xml version=\"1.0\"?><doc xml:lang=\"fr\">")
                                  << false << "fr";
        QTest::newRow("no language") << QByteArray("<html><p lang=\"de\">") << false << "";
        QTest::newRow("rtf: the most runs")
            << QByteArray("{\\rtf1\\deflang1033{\\lang1031 Hallo}{\\lang1031 Welt}{\\lang1033 x}}")
            << true << "de_DE";
        QTest::newRow("rtf: default language")
            << QByteArray("{\\rtf1\\ansi\\deflang2057 text}") << true << "en_GB";
        QTest::newRow("rtf: no proofing, far east")
            << QByteArray("{\\rtf1\\langfe1028\\lang1024 x}") << true << "";
        QTest::newRow("rtf: none") << QByteArray("{\\rtf1 plain}") << true << "";
    }
    void languageOfDocuments() {
        QFETCH(QByteArray, head);
        QFETCH(bool, rtf);
        QFETCH(QString, language);
        QCOMPARE(rtf ? languageOfRtf(head) : languageOfMarkup(QString::fromUtf8(head)), language);
    }
};

QTEST_GUILESS_MAIN(TestSpelling)
#include "tst_spelling.moc"
