#pragma once
// The text as it is read: a character format per distinct set of character properties, and
// the runs of the paragraph under construction.

#include "platform/rtf/RtfReaderState.h"

#include <QTextFormat>
#include <unordered_map>
#include <vector>

namespace rtf::reader {

class FontTable;
class ColorTable;
class FieldReader;

class CharFormats {
public:
    // keepStyles: runs keep their character style's number (a whole document's).
    CharFormats(const FontTable& fonts, const ColorTable& colors, const FieldReader& fields,
                bool keepStyles)
        : fonts_(fonts), colors_(colors), fields_(fields), keepStyles_(keepStyles) {
        formats_.reserve(64);
    }

    // The format of text with these properties, made once per distinct set.
    int index(const CharProps& c) {
        auto it = ids_.find(c);
        return it != ids_.end() ? it->second : make(c);
    }
    const QTextCharFormat& at(int i) const { return formats_[size_t(i)]; }
    // A format of its own (not shared by properties); returns its index.
    int add(const QTextCharFormat& f) {
        formats_.push_back(f);
        return int(formats_.size()) - 1;
    }
    const std::vector<QTextCharFormat>& all() const { return formats_; }

private:
    int make(const CharProps& c);

    const FontTable& fonts_;
    const ColorTable& colors_;
    const FieldReader& fields_;
    const bool keepStyles_;
    std::vector<QTextCharFormat> formats_;
    std::unordered_map<CharProps, int, CharPropsHash> ids_;
};

// A paragraph's content, kept until its \par says which paragraph format it has.
struct ParagraphRuns {
    std::vector<Run> runs;
    QString text;    // the run being written
    int format = -1; // its format
    std::vector<QTextCharFormat> images;
    int footnoteMark = -1; // the run of the last footnote mark

    bool empty() const { return text.isEmpty() && runs.empty(); }
    // Text of format f follows: it continues the run being written or starts one.
    void setFormat(int f) {
        if (f == format) return;
        if (!text.isEmpty()) runs.push_back({std::move(text), format, -1});
        text.clear();
        format = f;
    }
    // Ends the run being written.
    void closeText() {
        if (!text.isEmpty()) runs.push_back({std::move(text), format, -1});
        text.clear();
        format = -1;
    }
    // A picture or an anchor (image) after the text; format: the run's character format.
    void addObject(const QTextCharFormat& image, int runFormat) {
        closeText();
        images.push_back(image);
        runs.push_back({QString(), runFormat, int(images.size()) - 1});
    }
    // Hands the runs on and starts empty.
    void clear() {
        runs.clear();
        images.clear();
    }
};

} // namespace rtf::reader
