#include "preview/LoadPolicy.h"

namespace loadpolicy {

bool isLocal(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // A file: address naming another host reaches it over the network.
    if (scheme == u"file") return url.host().isEmpty() || url.host() == u"localhost";
    return scheme == u"data" || scheme == u"blob" || scheme == u"about";
}

} // namespace loadpolicy
