// The rules of the Windows PCs settings tab and its pairing sheet.
#include <gtest/gtest.h>

#include "Relay/WindowsPCsList.h"

namespace WindowsPCsListTests {

namespace {

using WindowsPCsList::Dot;
using WindowsPCsList::PairTarget;

WindowsPCsList::Paired paired(RemotePC::State state, std::optional<std::size_t> adapters,
                              std::optional<std::string> version = "1.4.0") {
    WindowsPCsList::Paired p;
    p.pc.id = "R1";
    p.pc.name = "Studio PC";
    p.pc.state = state;
    p.pc.message = "Studio PC didn't answer.";
    if (adapters) p.pc.adapters = std::vector<WindowsRelay::Adapter>(*adapters);
    p.host = "10.211.55.4";
    p.version = std::move(version);
    return p;
}

TEST(WindowsPCsList, PairedRows) {
    struct Case {
        RemotePC::State state;
        std::optional<std::size_t> adapters;
        std::optional<std::string> version;
        Dot dot;
        const char* detail;
    };
    using S = RemotePC::State;
    const Case cases[] = {
        {S::ready, 1, "1.4.0", Dot::green, "10.211.55.4 \u00B7 1 adapter \u00B7 relay 1.4.0"},
        {S::ready, 0, "1.4.0", Dot::green, "10.211.55.4 \u00B7 0 adapters \u00B7 relay 1.4.0"},
        {S::ready, 3, "1.4.0", Dot::green, "10.211.55.4 \u00B7 3 adapters \u00B7 relay 1.4.0"},
        {S::loading, std::nullopt, "1.4.0", Dot::yellow, "10.211.55.4 \u00B7 relay 1.4.0"},
        {S::idle, 2, std::nullopt, Dot::grey, "10.211.55.4 \u00B7 2 adapters"},
        {S::unreachable, 2, "1.4.0", Dot::red, "10.211.55.4 \u00B7 2 adapters \u00B7 relay 1.4.0"},
    };
    for (const auto& c : cases) {
        const auto row = WindowsPCsList::pairedRow(paired(c.state, c.adapters, c.version));
        EXPECT_EQ(row.dot, c.dot) << c.detail;
        EXPECT_EQ(row.detail, c.detail);
        EXPECT_EQ(row.name, "Studio PC");
        EXPECT_EQ(row.problem.has_value(), c.state == S::unreachable) << c.detail;
    }
    EXPECT_EQ(WindowsPCsList::pairedRow(paired(S::unreachable, 1)).problem, "Studio PC didn't answer.");
}

TEST(WindowsPCsList, FoundRowsLeaveOutPairedRelaysByTheirId) {
    auto info = [](std::string id, std::string name) {
        WindowsRelay::Info i;
        i.id = std::move(id);
        i.name = std::move(name);
        i.os = "Windows 11 Pro";
        i.port = 52830;
        return i;
    };
    const std::vector<WindowsPCsList::Found> found{
        {"192.168.1.30", info("R1", "Studio PC")},  // paired at another address
        {"192.168.1.31", info("R2", "Booth PC")},
    };
    const auto rows = WindowsPCsList::unpaired(found, {"R1"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (WindowsPCsList::FoundRow{"192.168.1.31", "Booth PC", "192.168.1.31 \u00B7 Windows 11 Pro", 52830}));
    EXPECT_TRUE(WindowsPCsList::unpaired(found, {"R1", "R2"}).empty());
    EXPECT_EQ(WindowsPCsList::noneFound(true), "Looking\u2026");
    EXPECT_EQ(WindowsPCsList::noneFound(false), "No unpaired relays found on this Mac's networks.");
}

TEST(WindowsPCsList, TypedAddress) {
    struct Case {
        const char* typed;
        std::optional<PairTarget> target;
    };
    const Case cases[] = {
        {"  10.0.0.7\t ", PairTarget{"10.0.0.7", 52830, "10.0.0.7"}},
        {"10.0.0.7:6000", PairTarget{"10.0.0.7", 6000, "10.0.0.7"}},
        {"10.0.0.7:+6000", PairTarget{"10.0.0.7", 6000, "10.0.0.7"}},
        {"10.0.0.7:-1", PairTarget{"10.0.0.7", -1, "10.0.0.7"}},  // not range-tested here
        {"10.0.0.7:abc", PairTarget{"10.0.0.7", 52830, "10.0.0.7"}},
        {"10.0.0.7:", PairTarget{"10.0.0.7", 52830, "10.0.0.7"}},
        {"10.0.0.7:6000:7", PairTarget{"10.0.0.7", 6000, "10.0.0.7"}},
        {"::10.0.0.7::6000", PairTarget{"10.0.0.7", 6000, "10.0.0.7"}},
        {"10.0.0.7:99999999999999999999", PairTarget{"10.0.0.7", 52830, "10.0.0.7"}},  // past 64 bits
        {"10.0.0.7:６０００", PairTarget{"10.0.0.7", 52830, "10.0.0.7"}},  // ASCII digits only
        {"\u3000pc.local\u00A0", PairTarget{"pc.local", 52830, "pc.local"}},  // Unicode blanks trimmed
        {"Stage-PC-2.local", PairTarget{"Stage-PC-2.local", 52830, "Stage-PC-2.local"}},
        {"010.000.0.7", PairTarget{"10.0.0.7", 52830, "10.0.0.7"}},  // the address goes on in its usual form
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {":::", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowsPCsList::typedTarget(c.typed), c.target) << c.typed;
        EXPECT_EQ(WindowsPCsList::typedRefusal(c.typed).has_value(), std::string_view(c.typed) == ":::") << c.typed;
    }

    // Anything that would put more than a host into the relay's address is refused with a sentence.
    for (const char* typed : {"10.0.0.7/24", "pc@other.host", "10.0.0.7/24:6000", "10.0.0.7?x=1", "10.0.0.7#a",
                              "pc local", "10.0.0.256", "10.0.0", "[::1]", "st\u00E4ge-pc", "pc%2f.local", "\\\\pc"}) {
        EXPECT_EQ(WindowsPCsList::typedTarget(typed), std::nullopt) << typed;
        EXPECT_EQ(WindowsPCsList::typedRefusal(typed),
                  "Type the PC's IPv4 address (like 192.168.1.50) or its name, made of letters, digits, \u201C-\u201D and "
                  "\u201C.\u201D only.")
            << typed;
    }
}

TEST(WindowsPCsList, PairingCode) {
    struct Case {
        const char* code;
        bool busy;
        bool enabled;
    };
    const Case cases[] = {
        {"123456", false, true},    {"123 456", false, true},  {"123-456", false, true},
        {"12345", false, false},    {"1234567", false, false}, {"123456", true, false},
        {"abc123def456", false, true}, {"", false, false},
        {"\uFF11\uFF12\uFF13456", false, true},  // fullwidth digits are numbers too
        {"\u00BD23456", false, true},            // so is a vulgar fraction
    };
    for (const auto& c : cases) EXPECT_EQ(WindowsPCsList::canPair(c.code, c.busy), c.enabled) << c.code;
}

TEST(WindowsPCsList, InstallerFolderAndLinks) {
    using Names = std::vector<std::string>;
    const Names bundle{"VantrelRelay-x64.exe"};
    const Names publish{"readme.txt", "VantrelRelay-arm64.exe"};
    EXPECT_EQ(WindowsPCsList::installerFolder({bundle, publish}), 0u);  // the application's own first
    EXPECT_EQ(WindowsPCsList::installerFolder({{}, publish}), 1u);
    EXPECT_EQ(WindowsPCsList::installerFolder({{"vantrelrelay.exe", "VantrelRelay.EXE", "VantrelRelay.exe.txt"}, {}}),
              std::nullopt);  // compared case-sensitively

    EXPECT_TRUE(WindowsPCsList::download("arm64").starts_with("https://"));
    EXPECT_TRUE(WindowsPCsList::download("x64").ends_with("/vantrel/VantrelRelay-x64.exe"));
    EXPECT_EQ(WindowsPCsList::forgetTitle("Studio PC"), "Forget Studio PC?");
    EXPECT_EQ(WindowsPCsList::forgetTitle(std::nullopt), "Forget this PC?");
}

}  // namespace

}  // namespace WindowsPCsListTests
