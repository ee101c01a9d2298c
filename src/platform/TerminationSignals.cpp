/*
 * Turns SIGTERM, SIGHUP and SIGINT into calls of a handler on the Qt event loop. The signal action
 * writes the signal number as one byte into one end of a socket pair, and a QSocketNotifier on the
 * other end wakes the loop. takeSignals then reads the bytes and calls the stored handler once per
 * byte. The socket pair and notifier are made only on the first successful call; later calls just
 * swap the handler and install the signal actions again.
 */
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};
std::function<void(TerminationSignal)> signalHandler;

// Runs inside the signal: one write to the socket, nothing else. The byte names the signal.
void onTerminationSignal(int signal)
{
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    // Only write() runs here. errno is saved and restored because the interrupted code may be
    // about to read its own value.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
    errno = saved;
}

void takeSignals()
{
    char bytes[16];
    // Up to 16 pending bytes are handled per wake, and a failed read runs no iteration. Every byte
    // other than SIGINT is taken as SessionEnd.
    const ssize_t read = ::read(signalPipe[1], bytes, sizeof bytes);
    for (ssize_t i = 0; i < read; ++i) {
        if (signalHandler)
            signalHandler(bytes[i] == SIGINT ? TerminationSignal::Interrupt : TerminationSignal::SessionEnd);
    }
}
} // namespace

void watchTerminationSignals(std::function<void(TerminationSignal)> handler)
{
    signalHandler = std::move(handler);
    if (signalPipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
            std::perror("sowfarm: cannot watch for termination signals");
            return;
        }
        // A burst of signals never blocks the handler on a full socket.
        ::fcntl(signalPipe[0], F_SETFL, ::fcntl(signalPipe[0], F_GETFL) | O_NONBLOCK);
        // Parented to the application object, which therefore must already exist.
        auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, &takeSignals);
    }

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes a system call that the signal interrupted resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}
