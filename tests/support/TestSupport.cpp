#include "support/TestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUuid>

namespace testing_support {

QList<std::pair<QByteArray, QByteArray>> prepareHome(const QString& root) {
    for (const char* sub : {"/.config", "/.local/share", "/.local/state", "/.cache", "/runtime",
                            "/Desktop", "/system/share", "/system/xdg"})
        QDir().mkpath(root + QString::fromLatin1(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray r = QFile::encodeName(root);
    return {
        {"HOME", r},
        {"XDG_CONFIG_HOME", r + "/.config"},
        {"XDG_DATA_HOME", r + "/.local/share"},
        {"XDG_STATE_HOME", r + "/.local/state"},
        {"XDG_CACHE_HOME", r + "/.cache"},
        {"XDG_RUNTIME_DIR", r + "/runtime"},
        {"XDG_DATA_DIRS", r + "/system/share"},
        {"XDG_CONFIG_DIRS", r + "/system/xdg"},
    };
}

QString homeDir() {
    return QString::fromLocal8Bit(qgetenv("HOME"));
}

QString logPath() {
    return homeDir() + QStringLiteral("/Pebblora.log");
}

QStringList logLines() {
    const QString text = QString::fromUtf8(readFile(logPath()));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList logMessages() {
    QStringList messages;
    for (const QString& line : logLines()) messages.append(line.mid(16));  // "yyyyMMdd-HHmmss "
    return messages;
}

void clearLog() {
    QFile::remove(logPath());
}

QString makeTempDir(const QString& prefix) {
    const QString path = homeDir() + QStringLiteral("/") + prefix + QLatin1Char('-') +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    QDir().mkpath(path);
    return path;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

bool setModificationTime(const QString& path, const QDateTime& when) {
    const qint64 ms = when.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = ms / 1000;
    times[0].tv_nsec = (ms % 1000) * 1000000;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds deadline) {
    QDeadlineTimer timer(deadline);
    while (!predicate()) {
        if (timer.hasExpired()) return predicate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

void processEventsFor(std::chrono::milliseconds duration) {
    QDeadlineTimer timer(duration);
    while (!timer.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

}  // namespace testing_support
