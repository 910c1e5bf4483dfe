#pragma once
// What the ATEM client and panel tests share: a client on an injected clock whose datagrams are
// recorded, and datagrams as a switcher sends them.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTest>
#include <QUdpSocket>

#include <chrono>
#include <memory>
#include <vector>

#include "Video/ATEM.h"
#include "Video/ATEMClient.h"
#include "Video/ATEMCommands.h"

namespace ATEMTest {

using namespace std::chrono_literals;
using ATEM::Flags;

inline QByteArray qt(const ATEM::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

inline ATEM::Bytes bytes(const QByteArray& datagram) {
    return ATEM::Bytes(datagram.begin(), datagram.end());
}

// A datagram as the switcher sends it.
inline QByteArray datagram(Flags flags, std::uint16_t session, std::uint16_t acked, std::uint16_t id,
                           const ATEM::Bytes& payload = {}) {
    ATEM::Bytes out(ATEM::headerSize, 0);
    const std::size_t length = out.size() + payload.size();
    out[0] = static_cast<std::uint8_t>(flags.rawValue << 3 | length >> 8);
    out[1] = static_cast<std::uint8_t>(length);
    out[2] = static_cast<std::uint8_t>(session >> 8);
    out[3] = static_cast<std::uint8_t>(session);
    out[4] = static_cast<std::uint8_t>(acked >> 8);
    out[5] = static_cast<std::uint8_t>(acked);
    out[10] = static_cast<std::uint8_t>(id >> 8);
    out[11] = static_cast<std::uint8_t>(id);
    out.insert(out.end(), payload.begin(), payload.end());
    return qt(out);
}

inline ATEM::Bytes join(std::initializer_list<ATEM::Bytes> blocks) {
    ATEM::Bytes out;
    for (const auto& block : blocks) out.insert(out.end(), block.begin(), block.end());
    return out;
}

// A "PrgI" block: M/E 0 shows `source`.
inline ATEM::Bytes programBlock(std::uint16_t source, int me = 0) {
    return ATEM::command("PrgI", {static_cast<std::uint8_t>(me), 0, static_cast<std::uint8_t>(source >> 8),
                                  static_cast<std::uint8_t>(source)});
}
inline ATEM::Bytes initComplete() { return ATEM::command("InCm", {0, 0, 0, 0}); }

// A client on a manual clock with its tick driven by the test, connected to a silent loopback socket;
// every datagram it sends is recorded.
class ClientHarness {
public:
    static constexpr std::uint16_t switcherSession = 0x8001;

    ClientHarness() {
        EXPECT_TRUE(m_sink.bind(QHostAddress::LocalHost, 0));
        ATEMClient::Options options;
        options.port = m_sink.localPort();
        options.now = [this] { return now; };
        options.runTimer = false;
        options.sending = [this](const QByteArray& bytes) { sent.push_back(bytes); };
        client = std::make_unique<ATEMClient>(options);
    }

    // Connects and waits for the hello.
    void connect() {
        sent.clear();
        client->connect(QStringLiteral("127.0.0.1"));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !sent.empty(); }, 5000));
        ASSERT_EQ(sent.back(), qt(ATEM::Bytes(ATEM::hello.begin(), ATEM::hello.end())));
        sent.clear();
    }
    // The switcher's answer to the hello.
    void answerHello(std::uint16_t id = 0) { receive(datagram(Flags::newSessionID, 0x53AB, 0, id)); }
    void data(std::uint16_t id, const ATEM::Bytes& payload = {}) {
        receive(datagram(Flags::ackRequest, switcherSession, 0, id, payload));
    }
    void receive(const QByteArray& bytes) { client->handleDatagram(bytes); }
    // Opened and connected: the hello answered with id 0, then the initial state's end in id 1.
    void connected() {
        connect();
        answerHello();
        data(1, initComplete());
        ASSERT_EQ(client->status(), ATEMClient::Status::connected());
        sent.clear();
    }
    void advance(std::chrono::milliseconds by) {
        now += by;
        client->tick(now);
    }

    // The packet ids the recorded acknowledgements name, in order.
    std::vector<int> acks() const {
        std::vector<int> ids;
        for (const QByteArray& bytes : sent) {
            const auto header = ATEM::parseHeader(ATEMTest::bytes(bytes));
            if (header && header->flags == Flags::ackReply) ids.push_back(header->ackedID);
        }
        return ids;
    }
    // The packet ids of the recorded data datagrams, in order.
    std::vector<int> dataIDs() const {
        std::vector<int> ids;
        for (const QByteArray& bytes : sent) {
            const auto header = ATEM::parseHeader(ATEMTest::bytes(bytes));
            if (header && header->flags == Flags::ackRequest) ids.push_back(header->packetID);
        }
        return ids;
    }

    ATEMClient::Clock::time_point now = ATEMClient::Clock::time_point{} + 1h;
    std::vector<QByteArray> sent;
    std::unique_ptr<ATEMClient> client;

private:
    QUdpSocket m_sink;  // where the client sends; never answers
};

}  // namespace ATEMTest
