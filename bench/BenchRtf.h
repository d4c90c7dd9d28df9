#pragma once
// The generated RTF the benchmarks read and open: word-processor paragraphs with runs of
// fonts, sizes, emphasis and colours, alignment and indents, some non-ASCII text.

#include <QByteArray>

inline QByteArray makeRtf(qint64 bytes) {
    QByteArray out =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman "
        "Times New Roman;}{\\f2\\fmodern Courier New;}}{\\colortbl ;\\red255\\green0"
        "\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;}\\viewkind4\\uc1\r\n";
    out.reserve(bytes + 4096);
    const char* aligns[] = {"", "\\qc", "\\qr", "\\qj"};
    for (int n = 0; out.size() < bytes; ++n) {
        out += "\\pard";
        out += aligns[n % 4];
        if (n % 3 == 0) out += "\\li720\\fi-360";
        out += "\\f" + QByteArray::number(n % 3) + "\\fs" + QByteArray::number(20 + n % 5 * 2);
        out += " Paragraph " + QByteArray::number(n) + " has \\b bold\\b0 , \\i italic\\i0 , ";
        out += "\\cf" + QByteArray::number(1 + n % 3) + " coloured\\cf0  and \\ul underlined";
        out += "\\ulnone  words, caf\\'e9 na\\u239?ve \\u8364\\'80 10, ";
        out += "{\\f2\\fs18 some code} and text that goes on for a while to make the paragraph ";
        out += "a realistic length for a document.\\par\r\n";
    }
    out += "}";
    return out;
}
