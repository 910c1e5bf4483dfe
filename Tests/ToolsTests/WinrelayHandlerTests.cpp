// The relay program's rules without its sockets, its clocks and the writing of its state in the test's
// hands: used nonces across clock steps and restarts, how many it keeps, and changes that cannot be saved.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/AtomicFile.h"
#include "Platform/SecureRandom.h"
#include "Relay/WindowsRelay.h"
#include "Relay/WindowsRelayKeys.h"
#include "RelayHandler.h"
#include "Support/RelayProgramHarness.h"

namespace {

using namespace std::chrono_literals;
using Wall = std::chrono::system_clock;
using Monotonic = std::chrono::steady_clock;

class WinrelayHandler : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }

    // The relay of the fixture with one paired Mac, "mac-1", and both clocks at a start of their own.
    void fresh() {
        std::string error;
        auto read = RelayState::read(RelayProgram::fixtureState().dump(), error);
        ASSERT_TRUE(read) << error;
        handler.reset();
        state = std::move(*read);
        state.macs["mac-1"] = PairedMac{"Test Mac", key.bytes, {}, std::nullopt};
        wall = Wall::time_point(std::chrono::seconds(1'800'000'000));
        monotonic = Monotonic::time_point(100h);
        lines.clear();
        make();
    }

    // The program started again on the state as its file holds it; its monotonic clock starts anywhere.
    void restart(Monotonic::time_point started) {
        std::string error;
        auto read = RelayState::read(state.write(), error);
        ASSERT_TRUE(read) << error;
        handler.reset();
        state = std::move(*read);
        monotonic = started;
        make();
    }

    RelayHandler::Response handle(const HttpRequest& request) {
        return handler->handle(request, RelayHandler::Context{"127.0.0.1", wall, monotonic});
    }

    // A request of `macId` signed with `key` at `time` (the relay's wall clock when not given), with a new
    // nonce unless one is given.
    HttpRequest signedRequest(const std::string& method, const std::string& path, const std::string& body = {},
                              std::optional<Wall::time_point> time = std::nullopt, std::string nonce = {},
                              const std::string& macId = "mac-1") const {
        if (nonce.empty()) nonce = WindowsRelay::randomNonce(SecureRandom::bytes);
        HttpRequest r{method, path, {}, body};
        for (const auto& [name, value] : WindowsRelay::headers(key, macId, method, path, body, time.value_or(wall), nonce))
            r.headers.emplace_back(name, value);
        return r;
    }

    bool said(const std::string& prefix) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }

    static std::optional<std::string> errorText(const RelayHandler::Response& r) {
        const auto e = WindowsRelay::decode<WindowsRelay::ErrorReply>(r.body);
        return e ? std::optional(e->error) : std::nullopt;
    }

    const WindowsRelay::Key key{std::string(32, 'k')};
    RelayState state;
    std::unique_ptr<RelayHandler> handler;
    std::vector<std::string> lines;
    Wall::time_point wall;
    Monotonic::time_point monotonic;

private:
    void make() {
        handler = std::make_unique<RelayHandler>(state, SecureRandom::bytes);
        handler->onEvent = [this](const std::string& line) { lines.push_back(line); };
    }
};

// A captured request comes again after the relay's clocks moved, or the relay was started again: it is refused
// however the wall clock was stepped, as long as both clocks have not left it behind.
TEST_F(WinrelayHandler, ACapturedRequestIsRefusedWhateverTheClocksDid) {
    struct Step {
        std::chrono::seconds wall;       // the wall clock moves (a step when it is not what the other one does)
        std::chrono::seconds monotonic;  // time passes
        bool restart = false;            // then the program is started again
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the wall clock stepped past the memory and back", {{660s, 1s}, {-659s, 1s}}},
        {"the memory's time passed, then the wall clock went back", {{601s, 601s}, {-600s, 1s}}},
        {"the wall clock stepped back, time passed, and it stepped forward again", {{-700s, 601s}, {700s, 1s}}},
        {"a restart", {{1s, 1s, true}}},
        {"a restart with a monotonic clock far ahead", {{1s, 1000h, true}}},
        {"a restart, then the wall clock stepped past the memory and back", {{1s, 1s, true}, {660s, 1s}, {-659s, 1s}}},
    };
    for (const auto& c : cases) {
        fresh();
        const std::string nonce = WindowsRelay::randomNonce(SecureRandom::bytes);
        const HttpRequest captured = signedRequest("GET", "/adapters", {}, wall, nonce);
        ASSERT_EQ(handle(captured).status, 200) << c.what;
        for (const Step& step : c.steps) {
            wall += step.wall;
            monotonic += step.monotonic;
            if (step.restart) restart(monotonic);
            // The Mac goes on: its requests pass, and the relay lets go of what it may.
            EXPECT_EQ(handle(signedRequest("GET", "/adapters")).status, 200) << c.what;
        }
        const auto replay = handle(captured);
        EXPECT_EQ(replay.status, 403) << c.what;
        EXPECT_EQ(errorText(replay),
                  "The request was too old or came twice \u2014 check the PC\u2019s and the Mac\u2019s clocks.")
            << c.what;
    }
}

// The nonces kept are bounded: past the bound a request is refused, not a nonce forgotten early; they go
// once both clocks have left them behind, and the relay takes requests again.
TEST_F(WinrelayHandler, UsedNoncesAreBoundedAndGoOnceBothClocksLeaveThemBehind) {
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(wall.time_since_epoch()).count();
    const auto fill = [&](const std::string& macId, std::size_t count) {
        PairedMac& mac = state.macs[macId];
        mac.key = key.bytes;
        for (std::size_t i = 0; i < count; ++i) mac.nonces[macId + "-" + std::to_string(i)] = UsedNonce{now, std::nullopt};
    };
    const std::string busy =
        "WIN-PC is taking no more requests for now \u2014 too many came in the last minutes. Try again in a few minutes.";

    fill("mac-1", RelayHandler::maxNoncesPerMac);
    const HttpRequest first = signedRequest("GET", "/adapters");
    const auto full = handle(first);
    EXPECT_EQ(full.status, 429);
    EXPECT_EQ(errorText(full), busy);
    ASSERT_EQ(full.headers.size(), 1u) << "signed";
    EXPECT_EQ(state.macs["mac-1"].nonces.size(), RelayHandler::maxNoncesPerMac);
    // Another Mac is not held up by this one.
    fill("mac-2", 0);
    EXPECT_EQ(handle(signedRequest("GET", "/adapters", {}, std::nullopt, {}, "mac-2")).status, 200);

    // All Macs together: with these, one more than the bound.
    for (std::size_t i = 3; i <= RelayHandler::maxNonces / RelayHandler::maxNoncesPerMac + 1; ++i)
        fill("mac-" + std::to_string(i), RelayHandler::maxNoncesPerMac);
    EXPECT_EQ(handle(signedRequest("GET", "/adapters", {}, std::nullopt, {}, "mac-2")).status, 429);

    // Time passes and the wall clock with it: they go, and the request refused before now passes.
    wall += RelayHandler::timeWindow + 1s;
    monotonic += RelayHandler::nonceMemory + 1s;
    const HttpRequest again = signedRequest("GET", "/adapters");
    EXPECT_EQ(handle(again).status, 200);
    EXPECT_EQ(state.macs["mac-1"].nonces.size(), 1u);
    EXPECT_EQ(state.macs["mac-1"].forgottenUpTo, now);
    const auto written = nlohmann::json::parse(state.write());
    EXPECT_EQ(written["macs"]["mac-1"]["nonces"].size(), 1u);
    EXPECT_EQ(written["macs"]["mac-1"]["forgottenUpTo"], now);
}

// A change that cannot be saved is not made, is not answered as made, and is said; the file keeps what was
// last saved, byte for byte, and once there is room the change goes through.
TEST_F(WinrelayHandler, AChangeThatCannotBeSavedIsNotMadeNorAnsweredAsMade) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("relay-state.json");
    const auto fileBytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    };
    static const AtomicFile::Calls fullDisk{[](int, const void*, size_t) -> ssize_t {
                                                errno = ENOSPC;
                                                return -1;
                                            },
                                            &::fdatasync, &::close};
    std::optional<int> room;  // how many more saves fit on the disk; any number when not set
    QByteArray saved;         // what the last save that went through wrote
    handler->save = [&]() -> std::optional<std::string> {
        const bool fits = !room || *room > 0;
        if (room && *room > 0) --*room;
        const std::string bytes = state.write();
        const auto failure = AtomicFile::write(path, bytes, fits ? AtomicFile::systemCalls() : fullDisk);
        if (failure) return failure->toStdString();
        saved = QByteArray::fromStdString(bytes);
        return std::nullopt;
    };
    ASSERT_EQ(handler->save(), std::nullopt);
    // What a failed save must leave as it was, in the program and in the file: everything but the nonces, of
    // which there are only ever more.
    const auto kept = [](const std::string& text) {
        auto o = nlohmann::json::parse(text);
        for (auto& [id, mac] : o["macs"].items()) mac.erase("nonces");
        return o;
    };
    const auto keptAtFirst = kept(state.write());
    const std::string notSaved = "WIN-PC couldn\u2019t save its state (No space left on device) \u2014 nothing was done.";
    const std::string noRoom = "error: the state file could not be written: No space left on device";
    const std::string manual = WindowsRelay::encode(WindowsRelay::ApplyRequest{
        "Ethernet", WindowsRelay::Settings{false, "10.1.2.3", "255.255.0.0", "", {}, false}});
    const struct {
        const char* what;
        HttpRequest request;
        int room;  // saves that go through: the request's nonce is saved before anything is done
    } cases[] = {
        {"a read whose nonce cannot be saved", signedRequest("GET", "/adapters"), 0},
        {"an apply whose nonce cannot be saved", signedRequest("POST", "/adapters/apply", manual), 0},
        {"an apply whose change cannot be saved", signedRequest("POST", "/adapters/apply", manual), 1},
        {"forgetting the Mac, which cannot be saved", signedRequest("POST", "/unpair"), 1},
    };
    for (const auto& c : cases) {
        lines.clear();
        room = c.room;
        const QByteArray before = saved;
        const auto r = handle(c.request);
        EXPECT_EQ(r.status, 500) << c.what;
        EXPECT_EQ(errorText(r), notSaved) << c.what;
        EXPECT_EQ(r.headers.size(), 1u) << c.what << ": signed";
        EXPECT_EQ(lines, std::vector<std::string>{noRoom}) << c.what;
        EXPECT_EQ(fileBytes(), saved) << c.what;
        if (c.room == 0) {
            EXPECT_EQ(saved, before) << c.what;
        }
        EXPECT_EQ(kept(saved.toStdString()), keptAtFirst) << c.what;
        EXPECT_EQ(kept(state.write()), keptAtFirst) << c.what;
    }

    // A change made after its answer: the answer went out with its nonce saved, the change cannot be saved.
    room.reset();
    const std::string forced = WindowsRelay::encode(WindowsRelay::ApplyRequest{
        "vEthernet (Default Switch)", WindowsRelay::Settings{false, "10.211.56.4", "255.255.255.0", "", {}, true}});
    const auto accepted = handle(signedRequest("POST", "/adapters/apply", forced));
    ASSERT_EQ(accepted.status, 202);
    ASSERT_TRUE(accepted.later);
    const QByteArray answered = saved;
    room = 0;
    lines.clear();
    EXPECT_EQ(handler->finishApply(*accepted.later), "No space left on device");
    EXPECT_EQ(lines, std::vector<std::string>{noRoom});
    EXPECT_EQ(fileBytes(), answered);
    EXPECT_EQ(kept(state.write()), keptAtFirst);

    // With room again the change goes through and is kept.
    room.reset();
    EXPECT_EQ(handle(signedRequest("POST", "/adapters/apply", manual)).status, 200);
    EXPECT_EQ(nlohmann::json::parse(fileBytes().toStdString())["adapters"][0]["addresses"],
              nlohmann::json::array({"10.1.2.3/16"}));
    EXPECT_TRUE(said("applied Ethernet"));
}

}  // namespace
