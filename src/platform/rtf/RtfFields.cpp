#include "platform/rtf/RtfFields.h"
#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfKeywords.h"

namespace rtf::reader {

void FieldReader::instWord(int field, int w, int param, int uc, int& ucSkip) {
    if (w != W_u) return;
    fields_[size_t(field)].inst += QChar(char16_t(param < 0 ? param + 65536 : param));
    ucSkip = uc;
}

void FieldReader::instText(int field, const char* p, int n) {
    if (fields_[size_t(field)].inst.size() < 4096)
        fields_[size_t(field)].inst += QString::fromLatin1(p, n);
}

void FieldReader::instByte(int field, unsigned char b, int ansiCp) {
    fields_[size_t(field)].inst += QChar(codePage(ansiCp).map(b));
}

namespace {

// HYPERLINK "url" [\l "anchor"] or HYPERLINK url: the link's target.
QString hyperlinkTarget(const QString& inst) {
    QString rest = inst.mid(9).trimmed();
    QString url;
    QString anchor;
    while (!rest.isEmpty()) {
        QString token;
        if (rest.startsWith(QLatin1Char('"'))) {
            int close = rest.indexOf(QLatin1Char('"'), 1);
            token = rest.mid(1, close < 0 ? -1 : close - 1);
            rest = close < 0 ? QString() : rest.mid(close + 1).trimmed();
        } else {
            int sp = rest.indexOf(QLatin1Char(' '));
            token = rest.left(sp);
            rest = sp < 0 ? QString() : rest.mid(sp + 1).trimmed();
        }
        if (token == QLatin1String("\\l")) {
            anchor = QStringLiteral("#");
        } else if (token.startsWith(QLatin1Char('\\'))) {
            continue;
        } else if (anchor == QLatin1String("#")) {
            anchor += token;
        } else if (url.isEmpty()) {
            url = token;
        }
    }
    return url + anchor;
}

} // namespace

void FieldReader::result(State& s) {
    Field& field = fields_[size_t(s.field)];
    const QString inst = field.inst.trimmed();
    if (!inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) {
        // the result shows; the instruction goes back with it on saving
        s.chr.field = s.field;
        return;
    }
    field.hyperlink = true;
    const QString url = hyperlinkTarget(inst);
    if (!url.isEmpty()) {
        links_.push_back(url);
        s.chr.link = int(links_.size()) - 1;
    }
}

} // namespace rtf::reader
