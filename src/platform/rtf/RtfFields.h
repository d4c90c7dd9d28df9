#pragma once
// Fields (\field): the instruction of each, and what its result becomes in the document: a
// hyperlink, or text that carries the instruction back on saving.

#include "platform/rtf/RtfReaderState.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace rtf::reader {

struct Field {
    QString inst;
    QByteArray instRtf; // the {\\*\\fldinst ...} group as read
    bool hyperlink = false;
    bool shown = false; // result text went into the document
};

class FieldReader {
public:
    // A {\field group starts; returns its number.
    int begin() {
        fields_.emplace_back();
        return int(fields_.size()) - 1;
    }
    Field& at(int field) { return fields_[size_t(field)]; }
    const Field& at(int field) const { return fields_[size_t(field)]; }
    int count() const { return int(fields_.size()); }

    // The instruction's words, text and bytes.
    void instWord(int field, int w, int param, int uc, int& ucSkip);
    void instText(int field, const char* p, int n);
    void instByte(int field, unsigned char b, int ansiCp);

    // {\fldrslt of the group's field: a hyperlink's text links to its target; any other
    // result is shown as the field's.
    void result(State& s);

    // The targets of hyperlinks, by the number CharProps::link holds.
    const QString* link(int index) const {
        return index >= 0 && index < int(links_.size()) ? &links_[size_t(index)] : nullptr;
    }

private:
    std::vector<Field> fields_;
    std::vector<QString> links_;
};

} // namespace rtf::reader
