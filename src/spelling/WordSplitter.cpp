#include "spelling/WordSplitter.h"

#include "spelling/ProseRules.h"

namespace spelling {

namespace {

bool isApostrophe(QChar c) {
    return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QChar(0x02BC);
}

// Characters that a word reads through: an embedded object's mark (a kept bookmark), a soft
// hyphen, zero-width joiners and spaces.
bool isTransparent(QChar c) {
    const char16_t u = c.unicode();
    return u == QChar::ObjectReplacementCharacter || u == 0x00AD || (u >= 0x200B && u <= 0x200D) ||
           u == 0x2060;
}

bool isLetter(QChar c) {
    return c.isLetter() || c.isMark();
}

// A run of characters without blanks that is a URL, an e-mail address, a path or a name with
// a dot inside (a file or a domain): none of its words are checked.
bool isAddress(QStringView chunk) {
    if (chunk.contains(QLatin1String("://")) ||
        chunk.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ||
        chunk.startsWith(QLatin1Char('/')) || chunk.startsWith(QLatin1String("~/")) ||
        chunk.startsWith(QLatin1String("./")) || chunk.startsWith(QLatin1String("../")) ||
        chunk.contains(QLatin1Char('\\')) || chunk.contains(QLatin1Char('=')))
        return true;
    for (qsizetype i = 1; i + 1 < chunk.size(); ++i) {
        const QChar c = chunk.at(i);
        if ((c == QLatin1Char('@') || c == QLatin1Char('.')) &&
            chunk.at(i - 1).isLetterOrNumber() && chunk.at(i + 1).isLetterOrNumber())
            return true;
    }
    return false;
}

class Splitter {
public:
    Splitter(const QString& text, const QByteArray& roles) : text(text), roles(roles) {}

    QList<Word> words(qsizetype from, qsizetype to) {
        QList<Word> out;
        // Start at the beginning of the chunk that `from` is in.
        qsizetype i = from;
        while (i > 0 && inChunk(i - 1))
            --i;
        while (i < to) {
            if (!inChunk(i)) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < text.size() && inChunk(end))
                ++end;
            if (!isAddress(QStringView(text).mid(i, end - i))) readChunk(i, end, from, to, out);
            i = end;
        }
        return out;
    }

private:
    bool inChunk(qsizetype i) const { return roles.at(i) != NotProse && !text.at(i).isSpace(); }
    bool inWord(qsizetype i, qsizetype chunkFrom, qsizetype chunkTo) const {
        const QChar c = text.at(i);
        if (roles.at(i) == LetterEntity || isLetter(c) || c.isDigit() || c == QLatin1Char('_') ||
            isTransparent(c))
            return true;
        // An apostrophe between letters.
        return isApostrophe(c) && i > chunkFrom && i + 1 < chunkTo && isLetter(text.at(i - 1)) &&
               isLetter(text.at(i + 1));
    }

    void readChunk(qsizetype chunkFrom, qsizetype chunkTo, qsizetype from, qsizetype to,
                   QList<Word>& out) const {
        for (qsizetype i = chunkFrom; i < chunkTo;) {
            if (!inWord(i, chunkFrom, chunkTo)) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < chunkTo && inWord(end, chunkFrom, chunkTo))
                ++end;
            if (i >= from && i < to) {
                Word w{i, end, QString()};
                if (readWord(w)) out.append(w);
            }
            i = end;
        }
    }

    bool readWord(Word& w) const {
        int letters = 0, capitals = 0;
        bool smallSeen = false;
        for (qsizetype i = w.from; i < w.to; ++i) {
            const QChar c = text.at(i);
            if (roles.at(i) == LetterEntity || c.isDigit() || c == QLatin1Char('_')) return false;
            if (isTransparent(c)) continue;
            if (isApostrophe(c)) {
                w.text += QLatin1Char('\'');
                continue;
            }
            if (c.isLetter()) {
                ++letters;
                if (c.isUpper()) {
                    if (smallSeen) return false; // camelCase
                    ++capitals;
                } else if (c.isLower()) {
                    smallSeen = true;
                }
            }
            w.text += c;
        }
        if (letters < 2) return false;
        return capitals < letters;
    }

    const QString& text;
    const QByteArray& roles;
};

} // namespace

QList<Word> wordsToCheck(const QString& text, const QByteArray& roles, qsizetype from,
                         qsizetype to) {
    if (roles.size() != text.size()) return {};
    return Splitter(text, roles)
        .words(qBound(qsizetype(0), from, text.size()), qBound(qsizetype(0), to, text.size()));
}

QList<Word> wordsToCheck(const QString& text) {
    const QByteArray roles(text.size(), Prose);
    return Splitter(text, roles).words(0, text.size());
}

} // namespace spelling
