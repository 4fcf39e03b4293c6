/*
 * Carries termination signals into the Qt event loop through a pipe: the handler writes a byte,
 * and a socket notifier on the other end asks the application to quit.
 */
#include "host/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace host {
namespace {

int wakeWrite = -1;

// Only async-signal-safe work here: one byte into the pipe; the event loop does the rest.
void onSignal(int) {
    // The interrupted code may be about to read errno, which write() can change.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &byte, 1);
    errno = saved;
}

}  // namespace

void quitOnTerminationSignals() {
    if (wakeWrite >= 0 || !QCoreApplication::instance()) return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // Set before the handlers are installed, so none runs without a pipe; it also marks the setup
    // as done.
    wakeWrite = fds[1];
    auto* notifier =
        new QSocketNotifier(fds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [read = fds[0]] {
        char bytes[16];
        // Empties the non-blocking pipe, so several signals end in one quit.
        while (::read(read, bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace host
