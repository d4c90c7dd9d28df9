#pragma once
// The character and paragraph formats of a rich document's selection, read and written
// through its QTextEdit: a reader reports a value shared by the whole selection or none
// (mixed); a writer changes the selection, or without one what is typed next.

#include "platform/richtext/Backend.h"

#include <QList>
#include <QTextBlock>
#include <QTextCharFormat>

class QTextDocument;

namespace richtext {

class RichEdit;

class RichFormats : public TextFormats {
public:
    explicit RichFormats(RichEdit* edit);

    Tri charFlag(CharFlag flag) const override;
    void setCharFlag(CharFlag flag, bool on) override;
    std::optional<QString> fontName() const override;
    void setFontName(const QString& name) override;
    std::optional<double> fontSize() const override;
    void setFontSize(double points) override;
    std::optional<int> color() const override;
    void setColor(int color) override;
    std::optional<int> charOffset() const override;
    void setCharOffset(int twips) override;

    std::optional<int> alignment() const override;
    void setAlignment(int alignment) override;
    Tri bullet() const override;
    void setBullet(bool on) override;
    std::optional<int> indent() const override;
    void setIndent(int twips) override;
    std::optional<int> hangingIndent() const override;
    void setHangingIndent(int twips) override;
    std::optional<int> rightIndent() const override;
    void setRightIndent(int twips) override;
    void setBulletIndent(int twips) override;
    QList<int> tabs() const; // twips
    void setTabs(const QList<int>& twips);

private:
    // The character formats of the selection, or the format typing would use.
    QList<QTextCharFormat> selectionFormats() const;
    QList<QTextBlock> selectionBlocks() const;
    void mergeChar(const QTextCharFormat& format);
    template <typename T, typename Get> std::optional<T> uniformChar(Get get) const;
    template <typename T, typename Get> std::optional<T> uniformBlock(Get get) const;

    RichEdit* edit;
    QTextDocument* document;
    int bulletIndentTwips = 0;
};

} // namespace richtext
