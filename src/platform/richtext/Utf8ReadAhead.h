#pragma once
// Reads a file to its end on a thread of its own, chunks ahead of the caller: each chunk is
// checked as UTF-8 and its line breaks counted there, so that the caller, putting the chunks
// into the editor, does nothing else while the next ones are read.

#include "platform/TextCodec.h"

#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace richtext {

class Utf8ReadAhead {
public:
    static constexpr qsizetype ChunkBytes = 4 << 20;

    // Reads the open file `fd` from `offset` on (pread: the file's own offset is not used).
    Utf8ReadAhead(int fd, qint64 offset);
    ~Utf8ReadAhead();

    // The next chunk, checked, valid until the next call; false at the end of the file, on
    // an error and at the first chunk that is not UTF-8 (which is not given).
    bool next(const char** data, qsizetype* size);

    // Once next() has said false:
    int error() const { return readError; } // errno of a failed read, else 0
    bool wholeFileValid() const { return !invalid && utf8.complete(); }
    const textcodec::LineEndingScanner& breaks() const { return scanner; }
    qint64 utf16Units() const { return units; } // of the text given

private:
    void run();

    int fd;
    qint64 offset;
    static constexpr int SlotCount = 3;
    QByteArray buffers[SlotCount];
    qsizetype filledSize[SlotCount] = {};
    std::deque<int> filled, empty;
    int current = -1; // the slot the caller holds
    bool ended = false, stopping = false;
    std::mutex lock;
    std::condition_variable changed;
    // The worker's until it ends.
    textcodec::Utf8Validator utf8;
    textcodec::LineEndingScanner scanner;
    qint64 units = 0;
    bool invalid = false;
    int readError = 0;
    std::thread worker;
};

} // namespace richtext
