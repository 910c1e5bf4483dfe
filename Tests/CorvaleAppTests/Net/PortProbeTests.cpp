// TCP connect and greeting probes against peers on loopback addresses only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>

#include <future>

#include <QTest>

#include "Net/PortProbe.h"
#include "Support/LoopbackPeer.h"

namespace {

using namespace std::chrono_literals;

// A port that refuses: a peer made and closed again, so nothing listens there.
int closedPort(const std::string& address) {
    const LoopbackPeer gone(address);
    return gone.port();
}

// A listener whose queue of waiting connections is full: the kernel drops further handshakes without a
// word, so a connect to it stays silent. Fills the queue with connections that are kept open.
class SilentPort {
public:
    explicit SilentPort(const std::string& address) : m_peer(address, {}, 0, 0) {
        for (int i = 0; i < 8; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in target{};
            target.sin_family = AF_INET;
            target.sin_port = htons(std::uint16_t(m_peer.port()));
            ::inet_pton(AF_INET, address.c_str(), &target.sin_addr);
            ::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
            pollfd poller{fd, POLLOUT, 0};
            const bool completed = ::poll(&poller, 1, 300) == 1;
            if (!completed) {
                ::close(fd);  // this one was dropped: the queue is full from here on
                m_silent = true;
                break;
            }
            m_filling.push_back(fd);
        }
    }
    ~SilentPort() {
        for (int fd : m_filling) ::close(fd);
    }
    bool silent() const { return m_silent; }
    int port() const { return m_peer.port(); }

private:
    LoopbackPeer m_peer;
    std::vector<int> m_filling;
    bool m_silent = false;
};

TEST(PortProbe, OpenPairs) {
    EXPECT_TRUE(PortProbe::openPairs({}, 900).empty());

    const LoopbackPeer first("127.0.0.2", [](LoopbackPeer& p, int) { p.hold(); });
    const LoopbackPeer second("127.0.0.3", [](LoopbackPeer& p, int) { p.hold(); });
    const SilentPort silent("127.0.0.4");
    ASSERT_TRUE(first.listening() && second.listening());
    ASSERT_TRUE(silent.silent()) << "the kernel answered every handshake; no silent port to test with";
    const int refused = closedPort("127.0.0.5");

    // 201 pairs: a batch of 200 that must wait out its time for the silent pair, then a batch of one with a
    // deadline of its own.
    std::vector<PortProbe::Pair> pairs;
    pairs.emplace_back("127.0.0.4", silent.port());
    for (int i = 1; i < 200; ++i) pairs.emplace_back("127.0.0.5", refused);
    pairs[150] = {"127.0.0.2", first.port()};
    pairs[151] = {"localhost", first.port()};       // not a dotted quad: never tried
    pairs[152] = {"127.0.0.2", 70000};                // no such port
    pairs.emplace_back("127.0.0.3", second.port());  // position 200
    EXPECT_EQ(PortProbe::openPairs(pairs, 300), (std::vector<int>{150, 200}));
}

TEST(PortProbe, AnAddressTextThatIsNoAddressIsNeverThisComputer) {
    // A failed conversion would leave 0.0.0.0, which connects to this computer's own listeners.
    const LoopbackPeer local("127.0.0.1", [](LoopbackPeer& p, int fd) {
        LoopbackPeer::send(fd, "PJLINK 0\r\n");
        p.hold();
    });
    ASSERT_TRUE(local.listening());
    const int port = local.port();
    EXPECT_EQ(PortProbe::openPairs({{"", port}, {"localhost", port}, {"127.1", port}, {"0.0.0.0x", port}}, 200),
              std::vector<int>{});
    EXPECT_EQ(PortProbe::readGreeting("localhost", port, 300), std::nullopt);
    EXPECT_EQ(PortProbe::openPairs({{"127.0.0.1", port}}, 900), std::vector<int>{0});
}

// Whether the client closes the connection within `limit` (what it sends meanwhile is dropped).
bool closedWithin(int fd, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd poller{fd, POLLIN, 0};
        if (::poll(&poller, 1, int(left.count())) <= 0) continue;
        char buffer[64];
        if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return true;
    }
}

struct GreetingCase {
    const char* label;
    LoopbackPeer::Script script;
    int timeoutMs;
    std::optional<std::string> expected;
};

TEST(PortProbe, Greetings) {
    const auto sendAndHold = [](std::string bytes) {
        return [bytes](LoopbackPeer& p, int fd) {
            LoopbackPeer::send(fd, bytes);
            p.hold();
        };
    };
    const GreetingCase cases[] = {
        {"one line keeps its CR LF", sendAndHold("PJLINK 0\r\n"), 5000, "PJLINK 0\r\n"},
        {"two lines in one read", sendAndHold("NTCONTROL 0 0a1b\rsecond\r\n"), 5000, "NTCONTROL 0 0a1b\rsecond\r\n"},
        {"stops at the first line end",
         [](LoopbackPeer& p, int fd) {
             LoopbackPeer::send(fd, "first\r\n");
             // Only a reader that goes on after the line end is still there to get the second line.
             if (!closedWithin(fd, 20s)) LoopbackPeer::send(fd, "second\r\n");
             p.hold();
         },
         30000, "first\r\n"},
        {"Telnet negotiation is stripped", sendAndHold("\xff\xfd\x18\xff\xfb\x01\xff\xfa\x18\x01\xff\xf0Welcome to the Tesira Text Protocol Server...\r\n"),
         5000, "Welcome to the Tesira Text Protocol Server...\r\n"},
        {"negotiation alone is the empty text",
         [](LoopbackPeer&, int fd) { LoopbackPeer::send(fd, "\xff\xfd\x18\xff\xfd\x20"); }, 30000, ""},
        {"invalid UTF-8 is replaced", sendAndHold("Caf\xe9\r"), 5000, "Caf\xef\xbf\xbd\r"},
        {"a silent service", [](LoopbackPeer& p, int) { p.hold(); }, 200, std::nullopt},
        {"accepted and closed at once", [](LoopbackPeer&, int) {}, 5000, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const LoopbackPeer peer("127.0.0.6", c.script);
        ASSERT_TRUE(peer.listening());
        EXPECT_EQ(PortProbe::readGreeting("127.0.0.6", peer.port(), c.timeoutMs), c.expected);
    }
    EXPECT_EQ(PortProbe::readGreeting("127.0.0.7", closedPort("127.0.0.7"), 5000), std::nullopt);
}

TEST(PortProbe, ALongBannerStopsAfterOneKilobyte) {
    const std::string banner(1500, 'x');
    const LoopbackPeer peer("127.0.0.6", [&](LoopbackPeer& p, int fd) {
        LoopbackPeer::send(fd, banner);
        p.hold();
    });
    const auto greeting = PortProbe::readGreeting("127.0.0.6", peer.port(), 5000);
    ASSERT_TRUE(greeting);
    EXPECT_GE(greeting->size(), 1024u);
    EXPECT_LE(greeting->size(), 1535u);
}

TEST(PortProbe, TelnetNegotiationIsNeverAnswered) {
    LoopbackPeer peer("127.0.0.8", [](LoopbackPeer& p, int fd) {
        LoopbackPeer::send(fd, "\xff\xfd\x18\xff\xfb\x01\xff\xfd\x1flogin: \r\n");
        p.drain(fd);  // until the reader closes
    });
    EXPECT_EQ(PortProbe::readGreeting("127.0.0.8", peer.port(), 5000), "login: \r\n");
    // The peer has read the connection to its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.finished() == 1; }, 5000));
    EXPECT_EQ(peer.received(), "");
}

void ignoreSignal(int) {}

TEST(PortProbe, AnInterruptedWaitIsRetried) {
    // Signals arrive while the reader waits for the greeting; the greeting comes only after several of them.
    struct sigaction action {};
    action.sa_handler = ignoreSignal;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

    std::promise<void> interrupted;
    auto interruptedDone = interrupted.get_future().share();
    const LoopbackPeer peer("127.0.0.9", [interruptedDone](LoopbackPeer& p, int fd) {
        interruptedDone.wait();
        LoopbackPeer::send(fd, "NOKEY\r\n");
        p.hold();
    });
    std::optional<std::string> greeting;
    std::atomic<bool> finished{false};
    std::thread reader([&] {
        greeting = PortProbe::readGreeting("127.0.0.9", peer.port(), 10000);
        finished = true;
    });
    // Signals land while the reader waits for the greeting, which the peer holds back until they are sent.
    while (peer.accepted() == 0 && !finished) std::this_thread::yield();
    for (int i = 0; i < 20 && !finished; ++i) {
        ::pthread_kill(reader.native_handle(), SIGUSR1);
        std::this_thread::yield();
    }
    interrupted.set_value();
    reader.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(greeting, "NOKEY\r\n");
}

}  // namespace
