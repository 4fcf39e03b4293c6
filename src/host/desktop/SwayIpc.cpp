/*
 * Talks to sway over two connections to the same socket, so that answers to commands and window
 * events do not mix. run sends a command and blocks until its reply is in or a wait times out;
 * followWindow stores a callback and opens the event connection, after which the event loop drives
 * readEvents. Both share one framing: message builds it, and takeMessage cuts whole messages from
 * a buffer that may hold part of one or several.
 */
#include "host/desktop/SwayIpc.h"

#include <cstring>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

namespace host {
namespace {

constexpr char kMagic[] = "i3-ipc";
constexpr qsizetype kMagicSize = 6;
// Two 4-byte numbers, payload length and type, follow the magic: 14 bytes in all.
constexpr qsizetype kHeaderSize = kMagicSize + 8;
constexpr quint32 kRunCommand = 0;
constexpr quint32 kSubscribe = 2;
constexpr quint32 kWindowEvent = 0x80000003;
// sway answers at once; a sway that does not must not hold the tray up for long.
constexpr int kReplyTimeoutMs = 500;
// A reply or event larger than this is not sway's.
constexpr quint32 kMaximumPayload = 16 * 1024 * 1024;

}  // namespace

SwayIpc* SwayIpc::session() {
    // Decided once: a null is kept too, so a SWAYSOCK set later goes unnoticed. The first call
    // belongs after the application object is made, since the constructor takes it as parent.
    static SwayIpc* sway = [] {
        const QString path = qEnvironmentVariable("SWAYSOCK");
        return path.isEmpty() ? nullptr : new SwayIpc(path);  // lives until exit
    }();
    return sway;
}

SwayIpc::SwayIpc(const QString& socketPath)
    : QObject(QCoreApplication::instance()),
      m_socketPath(socketPath),
      m_commands(new QLocalSocket(this)),
      m_events(new QLocalSocket(this)) {
    // Only the event socket is read by signal; run reads m_commands itself while it waits.
    connect(m_events, &QLocalSocket::readyRead, this, &SwayIpc::readEvents);
}

SwayIpc::~SwayIpc() = default;

// The numbers go out in the machine's own byte order, as the protocol has it. A payload of 10
// bytes makes a message of 24.
QByteArray SwayIpc::message(quint32 type, const QByteArray& payload) {
    QByteArray m(kMagic, kMagicSize);
    const quint32 length = static_cast<quint32>(payload.size());
    m.append(reinterpret_cast<const char*>(&length), 4);
    m.append(reinterpret_cast<const char*>(&type), 4);
    return m + payload;
}

// A partial message stays in the buffer for the next read. With a payload length of 10, 20
// buffered bytes are left alone, while 30 give one message and leave 6.
bool SwayIpc::takeMessage(QByteArray& buffer, quint32& type, QByteArray& payload) {
    if (buffer.size() < kHeaderSize) return false;
    quint32 length = 0;
    std::memcpy(&length, buffer.constData() + kMagicSize, 4);
    std::memcpy(&type, buffer.constData() + kMagicSize + 4, 4);
    // Checked before waiting for the payload, or a bogus length would keep the buffer growing.
    if (!buffer.startsWith(kMagic) || length > kMaximumPayload) {
        buffer.clear();  // not sway speaking: drop what came
        return false;
    }
    if (buffer.size() < kHeaderSize + length) return false;
    payload = buffer.mid(kHeaderSize, length);
    buffer.remove(0, kHeaderSize + length);
    return true;
}

bool SwayIpc::run(const QString& command) {
    if (m_commands->state() != QLocalSocket::ConnectedState) {
        m_commands->connectToServer(m_socketPath);
        if (!m_commands->waitForConnected(kReplyTimeoutMs)) return false;
    }
    m_commands->readAll();  // a late answer to an earlier command that timed out
    m_commands->write(message(kRunCommand, command.toUtf8()));
    if (!m_commands->waitForBytesWritten(kReplyTimeoutMs)) return false;
    QByteArray buffer;
    quint32 type = 0;
    QByteArray payload;
    while (!takeMessage(buffer, type, payload)) {
        // The timeout applies to each wait, so a reply that comes in pieces may take longer in
        // total.
        if (!m_commands->bytesAvailable() && !m_commands->waitForReadyRead(kReplyTimeoutMs))
            return false;
        buffer += m_commands->readAll();
    }
    const QJsonArray results = QJsonDocument::fromJson(payload).array();
    if (type != kRunCommand || results.isEmpty()) return false;
    // One string can hold several commands, each with its own result; a single failure makes the
    // whole run false.
    for (const QJsonValue& result : results)
        if (!result.toObject().value(QStringLiteral("success")).toBool()) return false;
    return true;
}

void SwayIpc::followWindow(quint32 xid, std::function<void(qint64)> mapped) {
    // A second call for the same xid replaces its callback. One subscription serves all windows,
    // so later calls stop at the state check.
    m_followed.insert(xid, std::move(mapped));
    if (m_events->state() != QLocalSocket::UnconnectedState) return;
    m_events->connectToServer(m_socketPath);
    if (!m_events->waitForConnected(kReplyTimeoutMs)) return;
    // The answer to the subscription arrives among the events and is passed over there.
    m_events->write(message(kSubscribe, QByteArrayLiteral("[\"window\"]")));
    m_events->flush();
}

void SwayIpc::forgetWindow(quint32 xid) {
    m_followed.remove(xid);
}

void SwayIpc::readEvents() {
    m_eventBuffer += m_events->readAll();
    quint32 type = 0;
    QByteArray payload;
    while (takeMessage(m_eventBuffer, type, payload)) {
        if (type != kWindowEvent) continue;
        const QJsonObject event = QJsonDocument::fromJson(payload).object();
        if (event.value(QStringLiteral("change")).toString() != QLatin1String("new")) continue;
        const QJsonObject container = event.value(QStringLiteral("container")).toObject();
        // A native Wayland window has no X11 id: its null reads as 0, which is ruled out below.
        const auto xid = static_cast<quint32>(container.value(QStringLiteral("window")).toDouble());
        const auto followed = m_followed.constFind(xid);
        if (xid != 0 && followed != m_followed.constEnd())
            (*followed)(static_cast<qint64>(container.value(QStringLiteral("id")).toDouble()));
    }
}

}  // namespace host
