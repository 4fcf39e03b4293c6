/*
 * Gives each end-to-end run its own home and drives the real binaries in it. TestHome builds the
 * environment that every program here is started with, and that environment names the log file
 * which logMessages() reads back. PebbloraProcess keeps one long-running instance and watches its
 * progress through that log, while defaults() and pebblora() run short commands to their end.
 */
#include "PebbloraProcess.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include "support/TestSupport.h"

namespace e2e {

TestHome::TestHome()
    : root(testing_support::makeTempDir(QStringLiteral("e2e-home"))),
      variables(testing_support::prepareHome(root)) {}

QProcessEnvironment TestHome::environment() const {
    // Later steps win: the suite's environment comes first, the home's own variables replace
    // entries in it, and the removals keep the suite's language and Qt platform settings from
    // reaching the programs.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        env.insert(QString::fromLatin1(name), QFile::decodeName(value));
    env.insert(QStringLiteral("PEBBLORA_TEST_LOG"), logPath());
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LANG"), locale);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("PEBBLORA_E2E"));
    if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
    return env;
}

int TestHome::defaults(const QStringList& arguments) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(PebbloraProcess::binary(QStringLiteral("pebblora-defaults")), arguments);
    if (!p.waitForFinished(10000)) return -1;
    return p.exitCode();
}

int TestHome::pebblora(const QStringList& arguments) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(PebbloraProcess::binary(QStringLiteral("pebblora")), arguments);
    // Also false when the program could not start. One that hangs is killed and reaped, so that it
    // does not outlive the call.
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished(3000);
        return -1;
    }
    // A crash is reported as -1 too, since exitCode() means nothing after one.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QStringList TestHome::logMessages() const {
    QStringList messages;
    // The first 16 characters of each line are dropped as its prefix; shorter lines, such as the
    // empty piece after the final newline, are skipped. The file is read anew on every call.
    for (const QString& line :
         QString::fromUtf8(testing_support::readFile(logPath())).split(QLatin1Char('\n')))
        if (line.size() > 16) messages << line.mid(16);
    return messages;
}

QString TestHome::makeScreenshotFolder(const QString& name) const {
    const QString folder = root + QLatin1Char('/') + name;
    if (!QDir().mkpath(folder)) return {};
    if (defaults({QStringLiteral("write"), QStringLiteral("com.apple.screencapture"),
                  QStringLiteral("location"), folder}) != 0)
        return {};
    return folder;
}

// Keeps a reference, so the home must outlive this object. The environment is copied now: changing
// home.display or home.locale later has no effect on this process.
PebbloraProcess::PebbloraProcess(const TestHome& home) : m_home(home) {
    m_proc.setProcessEnvironment(home.environment());
    m_proc.setProgram(binary(QStringLiteral("pebblora")));
    m_proc.setProcessChannelMode(QProcess::ForwardedChannels);
}

PebbloraProcess::~PebbloraProcess() {
    if (m_proc.state() != QProcess::NotRunning) {
        m_proc.terminate();
        if (!m_proc.waitForFinished(3000)) {
            m_proc.kill();
            m_proc.waitForFinished(3000);
        }
    }
}

QString PebbloraProcess::binary(const QString& name) {
    return QStringLiteral(PEBBLORA_BIN_DIR "/") + name;
}

bool PebbloraProcess::start() {
    m_proc.start();
    return m_proc.waitForStarted(10000);
}

bool PebbloraProcess::waitForLog(const QString& messagePrefix, int timeoutMs) const {
    return testing_support::waitUntil(
        [&] {
            // The whole log is searched, so a message written before the call counts, as does one
            // from another process in the same home.
            for (const QString& m : m_home.logMessages())
                if (m.startsWith(messagePrefix)) return true;
            return false;
        },
        std::chrono::milliseconds(timeoutMs));
}

bool PebbloraProcess::isRunning() const {
    return m_proc.state() == QProcess::Running;
}

}  // namespace e2e
