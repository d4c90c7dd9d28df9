// Feeds arbitrary bytes to the RTF reader, then writes the document and reads it again.
#include "platform/rtf/Rtf.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv); // pictures need a GUI application
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    QTextDocument doc;
    rtf::read(input, doc);
    const QByteArray written = rtf::write(doc);
    QTextDocument again;
    rtf::read(written, again);
    return 0;
}
