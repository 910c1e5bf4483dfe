#include "BridgeCheck/PTPListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

// What the listener and its thread share: the listener (cleared when it goes away, under the lock, so the
// thread never posts to a listener that is gone) and the current generation, read by the thread at every
// turn of its loop.
struct PTPListener::Link {
    std::mutex mutex;
    PTPListener* owner = nullptr;
    std::atomic<std::uint64_t> generation{0};

    // Hands `work` to the listener on the main thread, if it is still there. A queued call whose listener
    // goes away before it runs is dropped by Qt, so the listener is alive whenever `work` runs.
    template <class Work>
    void post(Work work) {
        std::lock_guard lock(mutex);
        if (!owner) return;
        PTPListener* target = owner;
        QMetaObject::invokeMethod(target, [target, work = std::move(work)] { work(*target); }, Qt::QueuedConnection);
    }
};

namespace {

int openSocket(std::uint16_t port, const std::vector<std::string>& interfaces) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) return -1;
    const int on = 1;
    // Shared with other listeners on this computer.
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(port);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        ::close(fd);
        return -1;
    }
    for (const auto& address : interfaces) {
        ip_mreq membership{};
        ::inet_pton(AF_INET, PTP::multicast, &membership.imr_multiaddr);
        if (::inet_pton(AF_INET, address.c_str(), &membership.imr_interface) != 1) continue;
        ::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership);  // a failed join is no loss
    }
    return fd;
}

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The receive loop. It owns its sockets and closes them when it ends; the wake-up pipe belongs to the
// listener, which closes it once the thread has ended.
void loop(std::vector<int> sockets, int wake, std::uint64_t generation, std::shared_ptr<PTPListener::Link> link,
          int pollMilliseconds) {
    std::vector<pollfd> polls;
    for (const int fd : sockets) polls.push_back({fd, POLLIN, 0});
    polls.push_back({wake, POLLIN, 0});
    std::vector<std::uint8_t> buffer(2048);
    std::optional<QString> failure;

    while (link->generation.load() == generation) {
        for (auto& entry : polls) entry.revents = 0;
        const int ready = ::poll(polls.data(), polls.size(), pollMilliseconds);
        if (ready < 0) {
            if (errno == EINTR) continue;  // a signal (a child process ending, say) is no reason to stop
            failure = errorText(errno);
            break;
        }
        if (ready == 0) continue;
        if (polls.back().revents != 0) break;  // woken by stop()
        bool broken = false;
        for (size_t i = 0; i + 1 < polls.size(); ++i) {
            const short events = polls[i].revents;
            if (events & (POLLERR | POLLHUP | POLLNVAL)) {
                int error = 0;
                socklen_t length = sizeof error;
                ::getsockopt(polls[i].fd, SOL_SOCKET, SO_ERROR, &error, &length);
                failure = error ? errorText(error) : QStringLiteral("the socket failed");
                broken = true;
                break;
            }
            if (!(events & POLLIN)) continue;
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n = ::recvfrom(polls[i].fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n <= 0) continue;  // nothing after all, or interrupted: the next turn reads again
            const auto packet = PTP::parse(std::span<const std::uint8_t>(buffer.data(), size_t(n)));
            if (!packet) continue;
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
            link->post([generation, ip = std::string(text), packet = *packet](PTPListener& listener) {
                listener.receive(generation, ip, packet);
            });
        }
        if (broken) break;
    }
    for (const int fd : sockets) ::close(fd);
    if (failure)
        link->post([generation, reason = *failure](PTPListener& listener) { listener.threadFailed(generation, reason); });
}

}  // namespace

PTPListener::PTPListener(QObject* parent) : PTPListener(Environment{}, parent) {}

PTPListener::PTPListener(Environment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment)), m_link(std::make_shared<Link>()) {
    if (!m_env.now) m_env.now = [] { return std::chrono::steady_clock::now(); };
    if (!m_env.localAddresses) m_env.localAddresses = localIPv4;
    m_link->owner = this;
}

PTPListener::~PTPListener() {
    {
        std::lock_guard lock(m_link->mutex);
        m_link->owner = nullptr;
    }
    endThread();
}

std::vector<std::string> PTPListener::localIPv4() {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return out;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK)) continue;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof text);
        out.emplace_back(text);
    }
    ::freeifaddrs(list);
    return out;
}

void PTPListener::setHeard(std::map<std::string, Heard> heard) {
    if (heard == m_heard) return;
    m_heard = std::move(heard);
    emit heardChanged();
}

void PTPListener::setFailure(std::optional<QString> failure) {
    if (failure == m_failure) return;
    m_failure = std::move(failure);
    emit failureChanged();
}

void PTPListener::start() {
    if (m_running) return;
    m_running = true;
    setFailure(std::nullopt);

    const auto interfaces = m_env.localAddresses();
    std::vector<int> sockets;
    for (const std::uint16_t port : m_env.ports)
        if (const int fd = openSocket(port, interfaces); fd >= 0) sockets.push_back(fd);
    int pipe[2] = {-1, -1};
    if (sockets.empty() || ::pipe2(pipe, O_CLOEXEC) != 0) {
        for (const int fd : sockets) ::close(fd);
        m_running = false;
        setFailure(QString::fromUtf8(bindFailure));
        return;
    }
    ++m_generation;
    m_link->generation.store(m_generation);
    m_wakeReader = pipe[0];
    m_wakeWriter = pipe[1];
    m_thread = std::thread([sockets, wake = pipe[0], generation = m_generation, link = m_link,
                            wait = m_env.pollMilliseconds] {
        loop(sockets, wake, generation, link, wait);
    });
    ::pthread_setname_np(m_thread.native_handle(), "PTP listener");
}

void PTPListener::stop() {
    m_running = false;
    ++m_generation;
    m_link->generation.store(m_generation);
    endThread();
}

void PTPListener::endThread() {
    if (m_wakeWriter >= 0) {
        const char byte = 1;
        while (::write(m_wakeWriter, &byte, 1) < 0 && errno == EINTR) {}
    }
    // The thread never waits on this one, and the wake-up ends its wait at once.
    if (m_thread.joinable()) m_thread.join();
    for (int* fd : {&m_wakeReader, &m_wakeWriter}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void PTPListener::receive(std::uint64_t generation, const std::string& ip, const PTP::Packet& packet) {
    if (generation != m_generation || !m_running) return;
    PTP::record(m_heard, ip, packet, m_env.now());
    emit heardChanged();
}

void PTPListener::threadFailed(std::uint64_t generation, const QString& reason) {
    if (generation != m_generation || !m_running) return;
    m_running = false;
    endThread();
    setFailure(QStringLiteral("Stopped listening for clock packets (UDP 319/320): ") + reason + '.');
}
