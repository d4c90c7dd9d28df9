#pragma once
// What a preview may load. Local content (files on this machine, and what the page makes
// itself: data:, blob:, about:) always loads; anything from the network only once the user
// allowed remote content for the document.

#include <QUrl>

namespace loadpolicy {

bool isLocal(const QUrl& url);
inline bool mayLoad(const QUrl& url, bool remoteAllowed) {
    return remoteAllowed || isLocal(url);
}

} // namespace loadpolicy
