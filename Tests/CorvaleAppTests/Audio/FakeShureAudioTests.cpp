// The fake microphone or DSP the Shure audio tests stand on: its dialects, bursts, reports and refusals,
// asked over a plain socket.
#include <gtest/gtest.h>

#include <QTcpSocket>

#include "Audio/ShureTestSupport.h"

namespace FakeShureAudioTests {

namespace {

// Sends one command, then a marker query, and returns the reply lines that came before the marker's,
// which is the last thing the fake writes.
QByteArrayList askFake(const FakeShureAudio& fake, const QByteArray& command) {
    QTcpSocket socket;
    socket.connectToHost(fake.host(), fake.port());
    if (!socket.waitForConnected(5000)) return {"not connected"};
    socket.write(command + "< GET FW_VER >");
    QByteArray received;
    const QByteArray marker = "< REP FW_VER {4.7.13} >";
    const bool answered = QTest::qWaitFor([&] {
        received += socket.readAll();
        return received.endsWith(marker + "\r\n");
    });
    if (!answered) return {"no answer"};
    QByteArrayList lines;
    for (const QByteArray& line : received.left(received.lastIndexOf(marker)).split('\n'))
        if (!line.trimmed().isEmpty()) lines << line.trimmed();
    return lines;
}

}  // namespace

TEST(FakeShureAudio, AnswersInTheModelsDialect) {
    struct Case {
        const char* model;
        QByteArray command;
        QByteArrayList replies;
    };
    const QByteArray err = "< REP ERR >";
    const std::vector<Case> cases = {
        {"DCA901", "< SET 03 AUDIO_MUTE ON >", {"< REP 03 AUDIO_MUTE ON >"}},
        {"DCA901", "< SET 3 AUDIO_MUTE ON >", {err}},
        {"DCA901", "< SET 01 PFL ON >", {"< REP 01 PFL ON >"}},
        {"DCA901", "< SET 09 PFL ON >", {err}},
        {"DCA901", "< SET 03 STEREO_AM_PAN 140 >", {"< REP 03 STEREO_AM_PAN 140 >"}},
        {"DCA901", "< SET 03 STEREO_AM_PAN 201 >", {err}},
        {"DCA901", "< SET 03 NOISE_RED_STRENGTH 52 >", {"< REP 03 NOISE_RED_STRENGTH 052 >"}},
        {"DCA901", "< SET PRESET 03 >", {"< REP PRESET 03 >"}},
        {"DCA901", "< SET PRESET 0 >", {err}},
        {"DCA901", "< SET LED_STATE_MUTED FLASHING >", {"< REP LED_STATE_MUTED FLASHING >"}},
        {"DCA901", "< GET 01 STEREO_AM_PAN >", {"< REP 01 STEREO_AM_PAN 140 >"}},
        {"MXA910", "< SET 3 AUDIO_MUTE ON >", {"< REP 3 AUDIO_MUTE ON >"}},
        {"MXA910", "< SET 03 AUDIO_MUTE ON >", {err}},
        {"MXA910", "< SET 10 AUDIO_MUTE OFF >", {"< REP 10 AUDIO_MUTE OFF >"}},
        {"MXA910", "< SET 3 AUDIO_GAIN_HI_RES 1160 >", {"< REP 3 AUDIO_GAIN_HI_RES 1160 >"}},
        {"MXA910", "< SET 3 AUDIO_GAIN_HI_RES 1401 >", {err}},
        {"MXA910", "< SET 1 PFL ON >", {err}},
        {"MXA910", "< SET PRESET 3 >", {"< REP PRESET 3 >"}},
        {"MXA910", "< SET LED_STATE_MUTED ON >", {err}},
        {"MXA910", "< GET PRESET_NAME 02 >", {"< REP PRESET_NAME 2 {" + QByteArray("Lecture").leftJustified(25) + "} >"}},
        {"P300", "< GET PRESET_NAME 05 >", {"< REP PRESET_NAME 05 {" + QByteArray(25, ' ') + "} >"}},
        {"P300", "< SET 28 AUDIO_GAIN_HI_RES 0 >", {"< REP 28 AUDIO_GAIN_HI_RES 0000 >"}},
        {"P300", "< SET DEVICE_AUDIO_MUTE ON >", {"< REP DEVICE_AUDIO_MUTE ON >"}},
        {"P300", "< SET LED_BRIGHTNESS 6 >", {err}},
        {"P300", "< SET LED_COLOR_UNMUTED GREEN >", {"< REP LED_COLOR_UNMUTED GREEN >"}},
        {"P300", "< SET LED_COLOR_UNMUTED MAUVE >", {err}},
        {"SCM820", "< SET 1 AUDIO_GAIN_HI_RES 1280 >", {"< REP 1 AUDIO_GAIN_HI_RES 1280 >"}},
        {"SCM820", "< SET 1 AUDIO_GAIN_HI_RES 1281 >", {err}},
        {"SCM820", "< SET FLASH ON >", {"< REP FLASH ON >"}},
        {"SCM820", "< GET NOTHING >", {err}},
    };
    for (const auto& c : cases) {
        auto fake = startAudioFake(c.model);
        EXPECT_EQ(askFake(*fake, c.command), c.replies) << c.model << " " << c.command.toStdString();
    }
}

TEST(FakeShureAudio, BurstsAndChannelZero) {
    auto dca = startAudioFake("DCA901");
    const QByteArrayList device = askFake(*dca, "< GET ALL >");
    EXPECT_EQ(device.first(), "< REP MODEL {DCA901} >");
    EXPECT_TRUE(device.contains("< REP LED_STATE_UNMUTED ON >"));
    EXPECT_EQ(device.size(), 10);
    const QByteArrayList channels = askFake(*dca, "< GET 0 ALL >");
    EXPECT_EQ(channels.size(), 12 * 3);
    EXPECT_EQ(channels.first(), "< REP 01 CHAN_NAME {" + QByteArray("Presenter").leftJustified(31) + "} >");
    EXPECT_EQ(channels.last(), "< REP 12 AUDIO_MUTE OFF >");
    // The listen and automix settings belong to the eight lobes.
    EXPECT_EQ(askFake(*dca, "< GET 0 PFL >").size(), 8);

    auto older = startAudioFake("MXA910");
    older->knobs().individualOnly = true;
    EXPECT_EQ(askFake(*older, "< GET ALL >< GET 0 ALL >"), (QByteArrayList{"< REP ERR >", "< REP ERR >"}));
    EXPECT_EQ(askFake(*older, "< GET 0 AUDIO_MUTE >").size(), 10);
    // Every command is logged with its time, in order.
    const auto& log = older->log();
    ASSERT_EQ(log.size(), 5);
    EXPECT_EQ(log[0].command, "< GET ALL >");
    EXPECT_EQ(log[3].command, "< GET 0 AUDIO_MUTE >");
    for (int i = 1; i < log.size(); ++i) EXPECT_LE(log[i - 1].atMS, log[i].atMS);
}

}  // namespace FakeShureAudioTests
