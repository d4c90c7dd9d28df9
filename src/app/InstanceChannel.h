#pragma once
// Hands the files of a second start to the instance already running, so a file manager's
// "Open with" opens them in the window the user has, and the second process exits.

#include "app/CommandLine.h"

#include <QByteArray>
#include <QObject>
#include <functional>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace instance {

// The socket of this user's running instance.
QString socketPath();

// Sends the request and standard input's text to the running instance; true when it took
// them. False (nobody listens, or no answer in time) means this process starts normally.
bool handOver(const commandline::Request& request, const QByteArray& standardInput,
              int timeoutMs = 3000);

// The running instance's end: calls `open` for each request another start hands over. What a
// client can cost is bounded: a message larger than MaxMessageBytes is refused from its length
// alone, a connection that sends nothing for a while (or takes too long) is dropped, and at
// most MaxConnections are served at once (more are closed at once). Every path in a message
// must be absolute; other entries (an option such as "--new-window") are left out.
class Listener : public QObject {
    Q_OBJECT
public:
    // Standard input's text travels as base64 inside the message.
    static constexpr qint64 MaxMessageBytes = 128 * 1024 * 1024;
    static constexpr int MaxConnections = 8;
    static constexpr int IdleMs = 5000;
    static constexpr int LifetimeMs = 60000;

    using Handler = std::function<void(const commandline::Request&, const QByteArray& input)>;
    Listener(Handler open, QObject* parent = nullptr);
    ~Listener() override;
    // Only the instance that holds the lock listens; a stale socket of a crashed run goes. If
    // the socket is lost later (the server closes on an error), it is made again.
    bool listen(const QString& path = socketPath());
    int connectionCount() const { return connections; }
    void setIdleTimeout(int ms) { idleMs = ms; } // for tests

private:
    void accept();
    void serve(QLocalSocket* socket);
    void relistenIfLost();
    QLocalServer* server;
    Handler open;
    QString listenPath;
    QTimer* watchdog;
    int connections = 0;
    int idleMs = IdleMs;
};

} // namespace instance
