#include "spelling/Checker.h"

#include <QFile>
#include <hunspell.hxx>

namespace spelling {

namespace {

constexpr qsizetype KnownLimit = 200000; // remembered answers before starting afresh

// The names Hunspell's SET gives an encoding, as ICU knows them.
QByteArray codecName(const std::string& set) {
    const QByteArray name = QByteArray::fromStdString(set).trimmed().toUpper();
    if (name.startsWith("MICROSOFT-CP")) return "windows-" + name.mid(12);
    if (name.startsWith("TIS620")) return "TIS-620";
    if (name.startsWith("ISO8859-")) return "ISO-8859-" + name.mid(8);
    return name;
}

} // namespace

Checker::Checker(const Dictionary& dictionary) : dict(dictionary) {
    if (!QFile::exists(dict.affixFile) || !QFile::exists(dict.wordsFile)) return;
    hunspell = std::make_unique<Hunspell>(QFile::encodeName(dict.affixFile).constData(),
                                          QFile::encodeName(dict.wordsFile).constData());
    const QByteArray name = codecName(hunspell->get_dict_encoding());
    utf8 = name == "UTF-8" || name.isEmpty();
    if (!utf8) {
        encoder = QStringEncoder(name.constData());
        decoder = QStringDecoder(name.constData());
        if (!encoder.isValid() || !decoder.isValid()) {
            encoder = QStringEncoder(QStringConverter::Latin1);
            decoder = QStringDecoder(QStringConverter::Latin1);
        }
    }
}

Checker::~Checker() = default;

bool Checker::encode(const QString& word, std::string& out) {
    if (utf8) {
        out = word.toStdString();
        return true;
    }
    encoder.resetState();
    const QByteArray bytes = encoder.encode(word);
    out = bytes.toStdString();
    return !encoder.hasError();
}

bool Checker::isCorrect(const QString& word) {
    if (!hunspell) return true;
    const auto it = known.constFind(word);
    if (it != known.cend()) return *it;
    std::string bytes;
    // A word the dictionary's alphabet cannot write is not in it.
    const bool correct = encode(word, bytes) && hunspell->spell(bytes);
    if (known.size() >= KnownLimit) known.clear();
    known.insert(word, correct);
    return correct;
}

QStringList Checker::suggestions(const QString& word, int count) {
    QStringList out;
    std::string bytes;
    if (!hunspell || !encode(word, bytes)) return out;
    for (const std::string& s : hunspell->suggest(bytes)) {
        const QString text =
            utf8 ? QString::fromStdString(s) : decoder.decode(QByteArray::fromStdString(s));
        if (!text.isEmpty() && !out.contains(text)) out << text;
        if (out.size() >= count) break;
    }
    return out;
}

void Checker::accept(const QString& word) {
    std::string bytes;
    if (!hunspell || !encode(word, bytes)) return;
    hunspell->add(bytes);
    known.clear(); // the forms the word allows are answered again
}

} // namespace spelling
