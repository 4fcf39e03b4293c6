#pragma once

#include <memory>
#include <utility>

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace e2e {

// A home of its own for one end-to-end run: HOME, the XDG folders and the log.
struct TestHome {
    TestHome();
    QString root;
    QList<std::pair<QByteArray, QByteArray>> variables;  // HOME and the XDG folders
    // LANG of the programs run here, with LANGUAGE, LC_ALL and LC_MESSAGES unset, so that the
    // recognition languages are the same on every machine.
    QString locale = QStringLiteral("C.UTF-8");
    // DISPLAY of the programs run here; empty keeps the suite's own.
    QString display;
    QString logPath() const { return root + QStringLiteral("/Pebblora.log"); }
    QProcessEnvironment environment() const;
    // Runs the bundled pebblora-defaults in this home; returns its exit code.
    int defaults(const QStringList& arguments) const;
    // Launches pebblora again in this home, as a command to the one running (--show-status,
    // --show-recent); returns its exit code, -1 when it did not end.
    int pebblora(const QStringList& arguments) const;
    QStringList logMessages() const;
    // Makes root/<name> and stores it as the screenshot folder; empty when either fails.
    QString makeScreenshotFolder(const QString& name = QStringLiteral("Shots")) const;
};

// The real pebblora binary, started in a TestHome; killed when destroyed.
class PebbloraProcess final {
public:
    explicit PebbloraProcess(const TestHome& home);
    ~PebbloraProcess();
    PebbloraProcess(const PebbloraProcess&) = delete;
    PebbloraProcess& operator=(const PebbloraProcess&) = delete;

    bool start();
    bool waitForLog(const QString& messagePrefix, int timeoutMs = 10000) const;
    bool isRunning() const;
    QProcess& process() { return m_proc; }

    static QString binary(const QString& name);

private:
    const TestHome& m_home;
    QProcess m_proc;
};

}  // namespace e2e
