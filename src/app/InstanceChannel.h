#pragma once
// Hands the files of a second start to the instance already running, so a file manager's
// "Open with" opens them in the window the user has, and the second process exits.

#include "app/CommandLine.h"

#include <QByteArray>
#include <QObject>
#include <functional>

class QLocalServer;

namespace instance {

// The socket of this user's running instance.
QString socketPath();

// Sends the request and standard input's text to the running instance; true when it took
// them. False (nobody listens, or no answer in time) means this process starts normally.
bool handOver(const commandline::Request& request, const QByteArray& standardInput,
              int timeoutMs = 3000);

// The running instance's end: calls `open` for each request another start hands over.
class Listener : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const commandline::Request&, const QByteArray& input)>;
    Listener(Handler open, QObject* parent = nullptr);
    ~Listener() override;
    // Only the instance that holds the lock listens; a stale socket of a crashed run goes.
    bool listen(const QString& path = socketPath());

private:
    void accept();
    QLocalServer* server;
    Handler open;
};

} // namespace instance
