// The running program's socket against real clients: what one may cost it (a huge length, an
// idle connection, many connections) is bounded, the socket stays usable, and only absolute
// paths are opened.

#include "Waits.h"
#include "app/InstanceChannel.h"

#include <QDataStream>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <future>
#include <memory>
#include <vector>

using instance::Listener;

class TestInstanceChannel : public QObject {
    Q_OBJECT
    QTemporaryDir runtime;
    QList<commandline::Request> opened;
    std::unique_ptr<Listener> listener;

    std::unique_ptr<QLocalSocket> connectClient() {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(instance::socketPath());
        if (!socket->waitForConnected(waits::Events)) return nullptr;
        return socket;
    }
    // A second start as another thread: its waits must not stop this thread's event loop.
    static std::future<bool> handOverElsewhere(const commandline::Request& request) {
        return std::async(std::launch::async,
                          [request] { return instance::handOver(request, {}, waits::Events); });
    }
    static bool connected(const QLocalSocket& socket) {
        return socket.state() == QLocalSocket::ConnectedState;
    }

private slots:
    void init() {
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        opened.clear();
        listener = std::make_unique<Listener>(
            [this](const commandline::Request& r, const QByteArray&) { opened << r; });
        QVERIFY(listener->listen());
    }
    void cleanup() { listener.reset(); }

    // A length beyond the cap ends the connection at once; nothing of it is kept.
    void oversizedMessageIsRefused() {
        listener->setIdleTimeout(3600 * 1000); // no idle drop: only the refusal closes it
        auto client = connectClient();
        QVERIFY(client);
        QDataStream out(client.get());
        out << quint32(0x7ffffff0);
        client->write(QByteArray(1 << 20, 'x'));
        QTRY_VERIFY_WITH_TIMEOUT(!connected(*client), waits::Events);
        QVERIFY(opened.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(listener->connectionCount(), 0, waits::Events);
    }

    void idleConnectionIsDropped() {
        listener->setIdleTimeout(200);
        auto client = connectClient();
        QVERIFY(client);
        client->write("\0\0", 2); // half a length, then nothing
        QTRY_VERIFY_WITH_TIMEOUT(!connected(*client), waits::Events);
        QTRY_COMPARE_WITH_TIMEOUT(listener->connectionCount(), 0, waits::Events);
    }

    // Beyond the cap, connections are closed at once; the socket stays and, once the idle ones
    // are gone, a start hands its files over again.
    void connectionsAreCapped() {
        listener->setIdleTimeout(3600 * 1000); // none goes idle while the cap is looked at
        std::vector<std::unique_ptr<QLocalSocket>> clients;
        for (int i = 0; i < Listener::MaxConnections + 4; ++i) {
            clients.push_back(connectClient());
            QVERIFY(clients.back());
        }
        QTRY_COMPARE_WITH_TIMEOUT(listener->connectionCount(), Listener::MaxConnections,
                                  waits::Events);
        QTRY_COMPARE_WITH_TIMEOUT(int(std::count_if(clients.begin(), clients.end(),
                                                    [](const auto& c) { return connected(*c); })),
                                  Listener::MaxConnections, waits::Events);
        QVERIFY(QFileInfo::exists(instance::socketPath()));
        // A byte starts a connection's idle time again, now a short one: then they go idle.
        listener->setIdleTimeout(200);
        for (const auto& c : clients)
            if (connected(*c)) c->write("\0", 1);
        QTRY_COMPARE_WITH_TIMEOUT(listener->connectionCount(), 0, waits::Events);
        commandline::Request request;
        request.files << commandline::FileRequest{"/w/a.txt", 3};
        auto handed = handOverElsewhere(request);
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, waits::Events);
        QVERIFY(handed.get());
        QCOMPARE(opened[0].files, request.files);
    }

    // Each path field must be an absolute path: options and bare names are left out, and a
    // message with nothing left is refused.
    void onlyAbsolutePathsOpen() {
        commandline::Request request;
        for (const char* name : {"--new-window", "-h", "relative/page.htm", "/w/./b.txt"})
            request.files << commandline::FileRequest{name, 0};
        auto handed = handOverElsewhere(request);
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, waits::Events);
        QVERIFY(handed.get());
        QCOMPARE(opened[0].files, (QList<commandline::FileRequest>{{"/w/b.txt", 0}}));

        request.files = {{"--new-window", 0}, {"-h", 0}};
        auto refused = handOverElsewhere(request);
        QTRY_VERIFY_WITH_TIMEOUT(
            refused.wait_for(std::chrono::seconds(0)) == std::future_status::ready, waits::Events);
        QVERIFY(!refused.get());
        QCOMPARE(opened.size(), 1);
    }
};

QTEST_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"
