// The running instance's socket, as launches and misbehaving clients of the same user meet it.

#include "host/desktop/SingleInstance.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

#include "support/TestSupport.h"

using host::SingleInstance;
using Command = SingleInstance::Command;
using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// A client on a plain socket, so that the test decides every byte and never blocks.
class RawClient final {
public:
    explicit RawClient(const QString& path) {
        // On a local stream socket a non-blocking connect succeeds or fails at once, so
        // m_connected is final when the constructor returns. Success needs only room in the
        // listener's queue, not that the instance has accepted the client.
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // Zeroed, so the path copied in below is followed by a null byte and the full structure
        // size can be passed.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
        m_connected = m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address),
                                             sizeof address) == 0;
    }
    ~RawClient() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return m_connected; }
    // As much of the bytes as the socket takes now.
    qint64 send(const QByteArray& bytes) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the whole test program.
        const ssize_t n = ::send(m_fd, bytes.constData(), static_cast<size_t>(bytes.size()),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        // A full buffer and a failed write both count as nothing sent, so callers can add up the
        // results and try again.
        return n < 0 ? 0 : n;
    }
    // What arrived so far; true once the instance has closed the connection.
    bool closedByPeer() {
        char buffer[4096];
        // Reads until nothing is left, because the end of the connection shows only after the
        // bytes sent before it.
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                m_received.append(buffer, n);
                continue;
            }
            if (n == 0) return true;
            // Nothing to read yet means the connection is still open; any other error, such as a
            // reset, counts as closed.
            return errno != EAGAIN && errno != EWOULDBLOCK;
        }
    }
    // Called for its reading alone: it adds to m_received, which keeps everything since the
    // connection was made.
    QByteArray received() {
        closedByPeer();
        return m_received;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    QByteArray m_received;
};

// The instance and its clients share one process, so the instance gets on with its work only while
// a test waits or processes events. Between those points the clients can act without it noticing.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearLog();
        ASSERT_EQ(instance.becomePrimary(), SingleInstance::Role::primary);
        path = SingleInstance::socketPath();
        ASSERT_TRUE(QFileInfo::exists(path));
        QObject::connect(&instance, &SingleInstance::commandReceived,
                         [this](Command command) { received.push_back(command); });
    }

    // What a real launch does: one line, then the answer.
    bool launchIsAnswered() {
        // The command sent here reaches the received list as well, so tests check or clear that
        // list with this in mind.
        QLocalSocket launch;
        launch.connectToServer(path);
        if (!launch.waitForConnected(1000)) return false;
        launch.write("show-status\n");
        return waitUntil([&] { return launch.canReadLine(); }, 2s) && launch.readLine() == "ok\n";
    }

    SingleInstance instance;
    QString path;
    std::vector<Command> received;
};

}  // namespace

TEST_F(SingleInstanceTest, EveryCompleteLineIsCarriedOutHoweverTheWritesFall) {
    const struct {
        const char* what;
        std::vector<QByteArray> writes;
        std::vector<Command> commands;
    } cases[] = {
        {"two lines in one write", {"show-recent\nquit\n"}, {Command::showRecent, Command::quit}},
        {"one line in two writes", {"show-", "status\n"}, {Command::showStatus}},
        {"an unknown line first", {"frobnicate\nreopen\n"}, {Command::reopen}},
    };
    for (const auto& c : cases) {
        received.clear();
        RawClient client(path);
        ASSERT_TRUE(client.connected());
        for (const QByteArray& bytes : c.writes) {
            // All bytes must go out in one send, since the cases are about how lines fall across
            // writes.
            ASSERT_EQ(client.send(bytes), bytes.size());
            processEventsFor(50ms);  // so that the instance reads each write on its own
        }
        // One answer for each known command. The case with an unknown line sends two lines and
        // expects a single ok, so the unknown one is neither answered nor allowed to spoil the
        // next.
        const QByteArray answers = QByteArray("ok\n").repeated(static_cast<int>(c.commands.size()));
        EXPECT_TRUE(waitUntil([&] { return client.received() == answers; }, 2s))
            << c.what << ": " << client.received().toStdString();
        EXPECT_EQ(received, c.commands) << c.what;
    }
}

TEST_F(SingleInstanceTest, AClientThatIsNoLaunchIsDropped) {
    const struct {
        const char* what;
        QByteArray bytes;
        std::chrono::milliseconds within;
    } cases[] = {
        // Dropped for its length, long before the silence runs out.
        {"a line without end", QByteArray(256 * 1024, 'x'), 1500ms},
        {"a line cut short", "show-sta", SingleInstance::kSilenceTimeout + 2s},
        {"nothing at all", {}, SingleInstance::kSilenceTimeout + 2s},
    };
    for (const auto& c : cases) {
        // The launch that ended the previous case left its show-status here.
        received.clear();
        RawClient client(path);
        ASSERT_TRUE(client.connected());
        qint64 sent = 0;
        EXPECT_TRUE(waitUntil(
            [&] {
                // The socket takes only what its buffer holds, so the rest is offered again on
                // each round: if 100000 of the 262144 bytes went out, the next send starts at byte
                // 100000.
                if (sent < c.bytes.size()) sent += client.send(c.bytes.mid(sent));
                return client.closedByPeer();
            },
            c.within))
            << c.what;
        // Nothing may be carried out, not even for the cut-off line, which lacks its line end.
        EXPECT_TRUE(received.empty()) << c.what;
        EXPECT_TRUE(launchIsAnswered()) << c.what << ": the next launch is still answered";
    }
}

TEST_F(SingleInstanceTest, ClientsAreBoundedAndALaunchStillGetsThrough) {
    // Idle connections, far more than a launch would ever need at once.
    std::vector<std::unique_ptr<RawClient>> idle;
    // If the bound were 10, 30 clients would connect and at least 20 of them would have to be
    // dropped.
    for (int i = 0; i < 3 * SingleInstance::kMaxClients; ++i) {
        idle.push_back(std::make_unique<RawClient>(path));
        ASSERT_TRUE(idle.back()->connected());
    }
    const auto dropped = [&] {
        int n = 0;
        // Each closed connection adds one; asking again is harmless, as a closed one keeps
        // reporting so.
        for (const auto& client : idle) n += client->closedByPeer();
        return n;
    };
    // Well before the silence would drop them: the bound does.
    EXPECT_TRUE(waitUntil([&] { return dropped() >= 2 * SingleInstance::kMaxClients; }, 1500ms))
        << dropped() << " dropped";
    EXPECT_TRUE(idle.front()->closedByPeer()) << "the longest-connected goes first";
    EXPECT_TRUE(launchIsAnswered());
}

TEST_F(SingleInstanceTest, RunningOutOfDescriptorsNeverEndsTheListener) {
    std::vector<std::unique_ptr<RawClient>> waiting;
    // No events are processed after this, so the four connections wait in the listener's queue,
    // not yet accepted.
    for (int i = 0; i < 4; ++i) waiting.push_back(std::make_unique<RawClient>(path));
    // Every descriptor below the limit taken: accepting them fails until the limit is back.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free number, and the limit bars that number and those above it. With
    // 0 to 19 taken it returns 20, and a limit of 20 leaves no number for a new descriptor. Those
    // already open go on working.
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    struct rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    processEventsFor(300ms);  // the instance tries to accept them while it cannot
    // Put back before the checks, which may need descriptors themselves.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);

    EXPECT_TRUE(QFileInfo::exists(path)) << "the socket file stays";
    // Sent on the connections made before the shortage, so answers show that these were kept and
    // accepted later.
    for (const auto& client : waiting) client->send("reopen\n");
    // Compared before launchIsAnswered() adds a command of its own.
    EXPECT_TRUE(waitUntil([&] { return received.size() == waiting.size(); }, 3s))
        << received.size() << " of the waiting launches answered";
    EXPECT_TRUE(launchIsAnswered());
}

TEST_F(SingleInstanceTest, ARemovedSocketFileIsMadeAgain) {
    ASSERT_TRUE(QFile::remove(path));
    // A connection to the old socket would not show this, as the listener outlives its file; new
    // launches need the path.
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(path); }, 5s));
    EXPECT_TRUE(launchIsAnswered());
    // The whole log since SetUp cleared it: restoring is reported once, and the launch after it
    // adds nothing.
    EXPECT_EQ(logMessages(),
              QStringList{QStringLiteral("single instance socket restored ") + path});
}
