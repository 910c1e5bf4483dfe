#pragma once
// What the DMX tests share: scenes built field by field, a free UDP port, a steady clock the test moves,
// and network namespaces with the loopback interface up (multicast and broadcast stay inside them).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "DMX/DMXScene.h"
#include "DMXFakeNetwork.h"
#include "Support/TestNamespaces.h"

namespace DMXTest {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

inline DMXScene::Universe universe(const char* proto, std::int64_t number, Bytes slotValues = {1, 2, 3}) {
    return DMXScene::Universe{proto, number, std::move(slotValues), std::nullopt};
}

inline DMXScene scene(DMXScene::Output output, std::vector<DMXScene::Universe> universes, std::int64_t priority = 100,
                      const char* name = "Scene 1") {
    return DMXScene::make(name, 752000000.5, std::move(universes), output, priority);
}

// A UDP port nobody on 127.0.0.1 listens on just now (taken and released at once).
inline std::uint16_t freePort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    ::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any);
    socklen_t length = sizeof any;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&any), &length);
    ::close(fd);
    return ntohs(any.sin_port);
}

// A steady clock that moves only when the test moves it; safe to read from other threads.
class TestClock {
public:
    Clock::time_point now() const { return Clock::time_point(Clock::duration(m_ticks.load())); }
    void advance(Clock::duration by) { m_ticks += by.count(); }
    std::function<Clock::time_point()> function() const {
        return [this] { return now(); };
    }

private:
    std::atomic<Clock::rep> m_ticks{Clock::duration(std::chrono::hours(1)).count()};
};

// The packets of one capture whose payload is an sACN packet with the options byte set to `options`.
inline std::vector<DMXFake::Capture::Packet> withOptions(const std::vector<DMXFake::Capture::Packet>& packets,
                                                         std::uint8_t options) {
    std::vector<DMXFake::Capture::Packet> out;
    for (const auto& p : packets)
        if (p.bytes.size() > 112 && p.bytes[112] == options) out.push_back(p);
    return out;
}

// A network namespace of the test's own with its loopback interface up, or a skipped test.
class NamespaceTest : public ::testing::Test {
protected:
    void makeNamespace(const char* stem) {
        if (const auto why = m_namespaces.unavailable()) GTEST_SKIP() << *why << "; namespace test skipped";
        m_name = TestNamespaces::name(stem, "");
        if (!m_namespaces.make(m_name))
            GTEST_SKIP() << "network namespaces cannot be made here (" << m_namespaces.lastError() << ")";
    }
    bool ip(const QStringList& args) { return m_namespaces.ip(QStringList{"-n", m_name} + args); }

    TestNamespaces m_namespaces;
    QString m_name;
};

}  // namespace DMXTest
