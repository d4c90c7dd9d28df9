#include "app/InstanceChannel.h"

#include <QDataStream>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace instance {

namespace {

// The answer has no length prefix, so the sender relies on this word's size to know when it has
// read enough.
const QByteArray Accepted = "opened";

// Standard input travels as base64 because JSON strings hold text and the input may be any bytes.
// newWindow is not sent, so it arrives as false.
QByteArray encode(const commandline::Request& request, const QByteArray& input) {
    QJsonArray files;
    for (const commandline::FileRequest& f : request.files)
        files.append(
            QJsonObject{{QStringLiteral("path"), f.path}, {QStringLiteral("line"), f.line}});
    QJsonObject message{{QStringLiteral("files"), files}};
    if (request.readStandardInput)
        message.insert(QStringLiteral("stdin"), QString::fromLatin1(input.toBase64()));
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

bool decode(const QByteArray& bytes, commandline::Request& request, QByteArray& input) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
    const QJsonObject message = doc.object();
    for (const QJsonValue& v : message.value(QStringLiteral("files")).toArray()) {
        const QJsonObject f = v.toObject();
        const QString path = f.value(QStringLiteral("path")).toString();
        // A sender gives absolute paths; anything else ("--new-window", "-h", a bare name
        // resolved against nobody knows which folder) is not opened.
        if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0))) continue;
        request.files << commandline::FileRequest{QDir::cleanPath(path),
                                                  qMax(0, f.value(QStringLiteral("line")).toInt())};
    }
    if (message.contains(QStringLiteral("stdin"))) {
        request.readStandardInput = true;
        input =
            QByteArray::fromBase64(message.value(QStringLiteral("stdin")).toString().toLatin1());
    }
    return true;
}

} // namespace

QString socketPath() {
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) runtime = QDir::tempPath();
    return runtime + QStringLiteral("/scrivlet.socket");
}

// Blocks the caller. The timeout applies to each wait separately, so the total can exceed
// timeoutMs.
bool handOver(const commandline::Request& request, const QByteArray& standardInput, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs)) return false;
    QDataStream out(&socket);
    out << encode(request, standardInput);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // The answer may come in pieces. Six bytes are enough to decide, since "refused" already
    // differs from "opened" at its first letter.
    while (socket.bytesAvailable() < Accepted.size())
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    return socket.readAll().startsWith(Accepted);
}

Listener::Listener(Handler open, QObject* parent)
    : QObject(parent), server(new QLocalServer(this)), open(std::move(open)),
      watchdog(new QTimer(this)) {
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &Listener::accept);
    watchdog->setInterval(IdleMs);
    connect(watchdog, &QTimer::timeout, this, &Listener::relistenIfLost);
}

Listener::~Listener() = default;

bool Listener::listen(const QString& path) {
    listenPath = path;
    QLocalServer::removeServer(path);
    const bool ok = server->listen(path);
    if (ok) watchdog->start();
    return ok;
}

void Listener::relistenIfLost() {
    // Qt closes the server (and removes its socket file) when an accept fails, for instance
    // when the process is out of file descriptors for a moment.
    if (!server->isListening() && !listenPath.isEmpty()) {
        QLocalServer::removeServer(listenPath);
        server->listen(listenPath);
    }
}

void Listener::accept() {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        if (connections >= MaxConnections) {
            socket->abort(); // closed at once: its descriptor is not kept
            socket->deleteLater();
            continue;
        }
        serve(socket);
    }
}

void Listener::serve(QLocalSocket* socket) {
    ++connections;
    connect(socket, &QObject::destroyed, this, [this] { --connections; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Held no longer than this, and dropped when it falls silent.
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    auto drop = [socket] {
        socket->abort();
        socket->deleteLater();
    };
    connect(idle, &QTimer::timeout, socket, drop);
    idle->start(idleMs);
    QTimer::singleShot(LifetimeMs, socket, drop);
    socket->setReadBufferSize(MaxMessageBytes + 16);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, idle, drop] {
        idle->start(idleMs);
        // The length comes first (QDataStream, big-endian): a message that would be too large
        // is refused before any of it is kept.
        if (socket->bytesAvailable() >= 4) {
            const QByteArray prefix = socket->peek(4);
            const quint32 length = (quint32(uchar(prefix[0])) << 24) |
                                   (quint32(uchar(prefix[1])) << 16) |
                                   (quint32(uchar(prefix[2])) << 8) | quint32(uchar(prefix[3]));
            if (length != 0xffffffffu && qint64(length) > MaxMessageBytes) {
                drop();
                return;
            }
        }
        QDataStream in(socket);
        in.startTransaction();
        QByteArray bytes;
        in >> bytes;
        if (!in.commitTransaction()) return; // the rest is still coming
        idle->stop();
        commandline::Request request;
        QByteArray input;
        const bool ok = decode(bytes, request, input) &&
                        (!request.files.isEmpty() || request.readStandardInput);
        // Answer first: the sender exits at once, whatever the opening asks the user.
        socket->write(ok ? Accepted : QByteArray("refused"));
        socket->flush();
        socket->disconnectFromServer();
        if (ok) open(request, input);
    });
}

} // namespace instance
