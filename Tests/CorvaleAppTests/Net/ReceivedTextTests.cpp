// Text from devices that read it in chunks: a character whose bytes arrive in two reads is read whole.
#include <gtest/gtest.h>

#include <functional>

#include "Audio/ShureAudioClient.h"
#include "Audio/ShureReceiverClient.h"
#include "FakeProjector.h"
#include "FakeTelnetPdu.h"
#include "Displays/ProjectorClient.h"
#include "Platform/DeviceSecret.h"
#include "Power/PowerClient.h"
#include "Support/ManualTimers.h"
#include "Support/ModelHarness.h"

namespace ReceivedTextTests {

namespace {

class ReceivedTextTest : public ModelTest {
protected:
    void TearDown() override {
        DeviceSecret::waitForPending();
        ModelTest::TearDown();
    }
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
};

// "Bühne", its "ü" (C3 BC) cut after the first byte.
const QByteArray cutName = "B\xC3";
const QByteArray restOfName = "\xBChne";

TEST_F(ReceivedTextTest, ANameSplitInsideACharacterReadsWhole) {
    using Read = std::function<std::string()>;
    const struct {
        const char* client;
        Read read;
    } cases[] = {
        {"WattBox outlet names",
         [this] {
             FakeTelnetPdu fake(FakeTelnetPdu::Maker::wattbox, QStringLiteral("127.0.0.2"));
             fake.knobs.silent = true;  // the test answers in its place, in the pieces it chooses
             keychain->store(DeviceSecret::power, fake.host().toStdString(),
                              DeviceSecret::label(fake.host().toStdString()), "secret");
             PowerClient::Options options;
             options.timers = timers;
             PowerClient pdu(Power::Config{fake.host().toStdString(), Power::Brand::wattbox, "admin", false}, options);
             pdu.start();
             const auto asked = [&](qsizetype n) { return eventually([&] { return fake.commands().size() == n; }); };
             EXPECT_TRUE(asked(1));  // ?Model
             pdu.handleBytes("?Model=WB\n");
             EXPECT_TRUE(asked(2));  // ?OutletName
             pdu.handleBytes("?OutletName={" + cutName);
             pdu.handleBytes(restOfName + "},{Amp}\n");
             EXPECT_TRUE(asked(3));  // ?OutletStatus
             pdu.handleBytes("?OutletStatus=1,0\n");
             return pdu.outlets().empty() ? std::string() : pdu.outlets().front().name;
         }},
        {"Shure microphone channel name",
         [] {
             ShureAudioClient client(QStringLiteral("127.0.0.1"));
             client.handleBytes("< REP 01 CHAN_NAME {" + cutName);
             client.handleBytes(restOfName + "} >");
             return client.device().channels.count(1) ? client.device().channels.at(1).name : std::string();
         }},
        {"Shure receiver channel name",
         [] {
             ShureReceiverClient client(QStringLiteral("127.0.0.1"));
             client.handleBytes("< REP 1 CHAN_NAME {" + cutName);
             client.handleBytes(restOfName + "} >");
             return client.receiver().channels.count(1) ? client.receiver().channels.at(1).name : std::string();
         }},
        {"projector name",
         [this] {
             FakeProjector fake;
             fake.knobs.silent = true;
             ProjectorClient::Options options;
             options.timers = timers;
             options.port = fake.port();
             ProjectorClient projector(fake.address(), options);
             projector.start();
             EXPECT_TRUE(eventually([&] { return fake.commands().size() == 1; }));  // NAME ? in flight
             projector.handleBytes("%1NAME=" + cutName);
             projector.handleBytes(restOfName + "\r");
             return projector.state().name;
         }},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read(), "B\xC3\xBChne") << c.client;
}

}  // namespace

}  // namespace ReceivedTextTests
