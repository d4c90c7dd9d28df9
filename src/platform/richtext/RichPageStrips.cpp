#include "platform/richtext/RichPageStrips.h"

#include "platform/richtext/RichEdit.h"
#include "platform/rtf/Rtf.h"

#include <QTextBlock>
#include <QTextDocument>

namespace richtext {

RichPageStrips::RichPageStrips(RichEdit* edit) : edit(edit) {
    timer.setSingleShot(true);
    timer.setInterval(150);
    QObject::connect(&timer, &QTimer::timeout, edit, [this] { refresh(); });
}

void RichPageStrips::refresh() {
    timer.stop();
    const QTextDocument& document = *edit->document();
    const QStringList headers = rtf::headersAndFooters(document, &headersInText);
    const QStringList notes = rtf::footnotes(document);
    notesShown = !notes.isEmpty();
    edit->setPageStrips(headers, notes);
}

void RichPageStrips::contentsChanged(int from, int removed, int added) {
    if (timer.isActive()) return;
    if ((removed > 0 && (notesShown || headersInText)) || hasStripAnchor(from, from + added))
        timer.start();
}

bool RichPageStrips::hasStripAnchor(int from, int to) const {
    const QTextDocument* document = edit->document();
    for (QTextBlock b = document->findBlock(from); from < to && b.isValid() && b.position() < to;
         b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() >= to || f.position() + f.length() <= from) continue;
            const QTextCharFormat cf = f.charFormat();
            if (cf.intProperty(rtf::SpecialCharProperty) == 2) return true; // a footnote mark
            if (cf.objectType() != rtf::KeptObjectType) continue;
            const QString kept = cf.stringProperty(rtf::KeptRtfProperty);
            if (kept.startsWith(QLatin1String("{\\header")) ||
                kept.startsWith(QLatin1String("{\\footer")))
                return true;
        }
    return false;
}

} // namespace richtext
