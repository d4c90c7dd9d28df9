#include "platform/richtext/Utf8ReadAhead.h"

#include <cerrno>
#include <unistd.h>

namespace richtext {

Utf8ReadAhead::Utf8ReadAhead(int fd, qint64 offset) : fd(fd), offset(offset) {
    for (int i = 0; i < SlotCount; ++i) {
        buffers[i] = QByteArray(ChunkBytes, Qt::Uninitialized);
        empty.push_back(i);
    }
    worker = std::thread([this] { run(); });
}

Utf8ReadAhead::~Utf8ReadAhead() {
    {
        const std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    changed.notify_all();
    worker.join();
}

void Utf8ReadAhead::run() {
    for (;;) {
        int slot = -1;
        {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [this] { return stopping || !empty.empty(); });
            if (stopping) break;
            slot = empty.front();
            empty.pop_front();
        }
        char* data = buffers[slot].data();
        ssize_t n;
        do
            n = ::pread(fd, data, size_t(ChunkBytes), off_t(offset));
        while (n < 0 && errno == EINTR);
        bool end = n <= 0;
        if (n < 0) readError = errno ? errno : EIO;
        if (n > 0) {
            offset += n;
            if (utf8.feed(data, n)) {
                scanner.feed(data, n);
                units += textcodec::utf16Length(data, n);
            } else
                invalid = end = true;
        }
        const std::lock_guard<std::mutex> guard(lock);
        if (end) {
            ended = true;
            empty.push_back(slot);
        } else {
            filledSize[slot] = qsizetype(n);
            filled.push_back(slot);
        }
        changed.notify_all();
        if (end) break;
    }
}

bool Utf8ReadAhead::next(const char** data, qsizetype* size) {
    std::unique_lock<std::mutex> guard(lock);
    if (current >= 0) {
        empty.push_back(current);
        current = -1;
        changed.notify_all();
    }
    changed.wait(guard, [this] { return ended || !filled.empty(); });
    if (filled.empty()) return false;
    current = filled.front();
    filled.pop_front();
    *data = buffers[current].constData();
    *size = filledSize[current];
    return true;
}

} // namespace richtext
