#include "Platform/TerminationSignal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int requestSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe from the handler to the event loop: writing to it is one of the few things a handler may do.
int requestPipe[2] = {-1, -1};
// A request written and not yet read.
volatile std::sig_atomic_t requestUnread = 0;

void onRequest(int signal) {
    if (requestUnread) {
        // Nobody read the first: end as the default action does.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    requestUnread = 1;
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    (void)!::write(requestPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
    if (requestPipe[0] < 0 && ::pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("No pipe for the termination signals: they end Vantrel without saving");
        return;
    }
    // What came for an earlier one is not this one's.
    for (unsigned char byte = 0; ::read(requestPipe[0], &byte, 1) == 1;) {
    }
    requestUnread = 0;
    m_notifier = new QSocketNotifier(requestPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::read);
    struct sigaction action {};
    action.sa_handler = &onRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : requestSignals) ::sigaction(signal, &action, nullptr);
}

TerminationSignal::~TerminationSignal() {
    if (!m_notifier) return;
    for (const int signal : requestSignals) ::signal(signal, SIG_DFL);
}

void TerminationSignal::read() {
    unsigned char byte = 0;
    while (::read(requestPipe[0], &byte, 1) == 1) {
        requestUnread = 0;
        emit received(byte);
    }
}
