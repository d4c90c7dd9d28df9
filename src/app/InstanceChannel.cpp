/*
 * Carries one request from a second process to the running one over a local socket. The sender
 * encodes the request as compact JSON and writes it as a length-prefixed byte array; the listener
 * waits until the whole array has arrived, decodes it, answers with a short plain word and closes
 * the connection. Only then does it call its handler. The sender reports success only for the
 * accepting word, so a refusal, a timeout and a missing listener all look the same to its caller.
 */
#include "app/InstanceChannel.h"

#include <QDataStream>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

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

// Fails only when the bytes are not a JSON object. Entries without a path are skipped, and a
// message with no files still counts as valid.
bool decode(const QByteArray& bytes, commandline::Request& request, QByteArray& input) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
    const QJsonObject message = doc.object();
    for (const QJsonValue& v : message.value(QStringLiteral("files")).toArray()) {
        const QJsonObject f = v.toObject();
        const QString path = f.value(QStringLiteral("path")).toString();
        if (path.isEmpty()) continue;
        request.files << commandline::FileRequest{path, f.value(QStringLiteral("line")).toInt()};
    }
    // The key's presence is the flag, so empty standard input still differs from input that was
    // not asked for.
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
    : QObject(parent), server(new QLocalServer(this)), open(std::move(open)) {
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &Listener::accept);
}

Listener::~Listener() = default;

bool Listener::listen(const QString& path) {
    // On Unix a socket file left behind makes listen() fail. Removing it would also cut off a live
    // listener, which is why the caller must hold the lock.
    QLocalServer::removeServer(path);
    return server->listen(path);
}

void Listener::accept() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream in(socket);
            // readyRead can fire with part of the message. A failed commit puts the bytes back,
            // and the next signal reads again from the length prefix.
            in.startTransaction();
            QByteArray bytes;
            in >> bytes;
            if (!in.commitTransaction()) return; // the rest is still coming
            commandline::Request request;
            QByteArray input;
            const bool ok = decode(bytes, request, input);
            // Answer first: the sender exits at once, whatever the opening asks the user.
            socket->write(ok ? Accepted : QByteArray("refused"));
            // Without this the answer could wait for the event loop, which the handler below may
            // hold up.
            socket->flush();
            socket->disconnectFromServer();
            if (ok) open(request, input);
        });
    }
}

} // namespace instance
