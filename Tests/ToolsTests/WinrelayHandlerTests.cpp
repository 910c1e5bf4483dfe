// The relay program's rules without its sockets, its clock and the writing of its state in the test's
// hands: changes that cannot be saved.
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

using Wall = std::chrono::system_clock;

class WinrelayHandler : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }

    // The relay of the fixture with one paired Mac, "mac-1", and its clock at a start of its own.
    void fresh() {
        std::string error;
        auto read = RelayState::read(RelayProgram::fixtureState().dump(), error);
        ASSERT_TRUE(read) << error;
        handler.reset();
        state = std::move(*read);
        state.macs["mac-1"] = PairedMac{"Test Mac", key.bytes};
        wall = Wall::time_point(std::chrono::seconds(1'800'000'000));
        lines.clear();
        make();
    }

    RelayHandler::Response handle(const HttpRequest& request) {
        return handler->handle(request, RelayHandler::Context{"127.0.0.1", wall});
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

private:
    void make() {
        handler = std::make_unique<RelayHandler>(state, SecureRandom::bytes);
        handler->onEvent = [this](const std::string& line) { lines.push_back(line); };
    }
};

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
    // What a failed save must leave as it was, in the program and in the file.
    const auto kept = [](const std::string& text) { return nlohmann::json::parse(text); };
    const auto keptAtFirst = kept(state.write());
    const std::string notSaved = "WIN-PC couldn\u2019t save its state (No space left on device) \u2014 nothing was done.";
    const std::string noRoom = "error: the state file could not be written: No space left on device";
    const std::string manual = WindowsRelay::encode(WindowsRelay::ApplyRequest{
        "Ethernet", WindowsRelay::Settings{false, "10.1.2.3", "255.255.0.0", "", {}, false}});
    const struct {
        const char* what;
        HttpRequest request;
        int room;  // saves that go through
    } cases[] = {
        {"an apply whose change cannot be saved", signedRequest("POST", "/adapters/apply", manual), 0},
        {"forgetting the Mac, which cannot be saved", signedRequest("POST", "/unpair"), 0},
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

    // A change made after its answer: the answer went out, the change cannot be saved.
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
