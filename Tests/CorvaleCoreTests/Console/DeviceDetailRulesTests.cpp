#include <gtest/gtest.h>

#include "Console/DeviceDetailRules.h"

namespace {

namespace R = DeviceDetailRules;
using F = ConsolePayload::Format;
using E = ConsolePayload::LineEnding;
using S = ConsolePayload::Checksum;
using T = ConsoleDevice::Transport;

ConsoleCommand command(const char* name, const char* payload, F format = F::text, E ending = E::cr) {
    ConsoleCommand c;
    c.id = Uuid::random();
    c.name = name;
    c.payload = payload;
    c.format = format;
    c.ending = ending;
    return c;
}

ConsoleDevice device(const char* host, T transport = T::tcp) {
    ConsoleDevice d;
    d.id = Uuid::random();
    d.name = "Projector";
    d.host = host;
    d.port = 4352;
    d.transport = transport;
    return d;
}

std::vector<std::string> names(const std::vector<ConsoleCommand>& commands) {
    std::vector<std::string> out;
    for (const auto& c : commands) out.push_back(c.name);
    return out;
}

TEST(ConsoleDetailCommands, TheFilterMatchesNameOrPayloadWithoutRegardToCase) {
    const std::vector<ConsoleCommand> commands{command("Power", "PWR ON"), command("PJ status", "%1POWR ?"),
                                               command("Input", "%1INPT 31"), command("Mute", "pj mute"),
                                               command("Line\nbreak", "x")};
    using V = std::vector<std::string>;
    const struct {
        const char* filter;
        V shown;
    } cases[] = {
        {"", {"Power", "PJ status", "Input", "Mute", "Line\nbreak"}},
        {" \t\t ", {"Power", "PJ status", "Input", "Mute", "Line\nbreak"}},
        {"  PJ\t", {"PJ status", "Mute"}},  // name, or else payload
        {"pwr", {"Power"}},
        {"powr", {"PJ status"}},
        {"31", {"Input"}},
        {"\nbreak", {"Line\nbreak"}},
        {"break\n", {}},  // line breaks are not trimmed from the filter
        {"zzz", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(names(R::shownCommands(commands, c.filter)), c.shown) << "filter " << c.filter;
    EXPECT_FALSE(R::showsFilter(6));
    EXPECT_TRUE(R::showsFilter(7));
}

TEST(ConsoleDetailCommands, EditorSavesDuplicatesAndDeletesKeepStoredOrder) {
    const auto a = command("A", "a"), b = command("B", "b"), c = command("C", "c");
    auto list = R::duplicated({a, b, c}, a);
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "B", "C", "A copy"}));
    EXPECT_NE(list[3].id, a.id);
    EXPECT_EQ(list[3].payload, "a");
    list = R::deleted(list, b.id);
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "C", "A copy"}));

    auto renamed = c;
    renamed.name = "C2";
    EXPECT_EQ(names(R::applied(list, renamed)), (std::vector<std::string>{"A", "C2", "A copy"}));  // in place
    EXPECT_EQ(names(R::applied(list, command("New", "n"))), (std::vector<std::string>{"A", "C", "A copy", "New"}));
}

TEST(ConsoleDetailGrid, ColumnsOfAtLeast150PointsAcrossTheWidth) {
    const std::pair<int, int> cases[] = {{0, 1}, {149, 1}, {150, 1}, {307, 1}, {308, 2}, {465, 2}, {466, 3}, {1000, 6}};
    for (const auto& [width, columns] : cases) EXPECT_EQ(R::gridColumns(width), columns) << width;
}

TEST(ConsoleDetailList, SubtitleShowsHostPortAndTransport) {
    EXPECT_EQ(R::listSubtitle(device("192.168.1.50")), "192.168.1.50:4352 \u00B7 TCP");
    auto blank = device("");
    blank.port = 23;
    EXPECT_EQ(R::listSubtitle(blank), "no host:23 \u00B7 TCP");
    EXPECT_EQ(R::listSubtitle(device("  ", T::websocket)), "  :4352 \u00B7 WebSocket");
}

// The header names the address of the open connection, never one that was typed since.
TEST(ConsoleDetailHeader, AddressOfTheOpenConnection) {
    ConsoleDevice connected;
    connected.host = " 10.0.0.5 ";
    connected.port = 23;
    ConsoleDevice edited = connected;
    edited.host = "127.0.0.1";
    edited.port = 5601;

    EXPECT_EQ(DeviceDetailRules::connectionAddress(connected, false, connected), std::nullopt) << "not connected";
    EXPECT_EQ(DeviceDetailRules::connectionAddress(std::nullopt, true, connected), std::nullopt);
    const auto same = DeviceDetailRules::connectionAddress(connected, true, connected);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->text, "10.0.0.5:23");
    EXPECT_FALSE(same->edited);
    const auto moved = DeviceDetailRules::connectionAddress(connected, true, edited);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->text, "10.0.0.5:23");
    EXPECT_TRUE(moved->edited);
    EXPECT_EQ(moved->help, "The connection goes to 10.0.0.5:23. The changed address, 127.0.0.1:5601, is used at the next "
                           "Connect.");
}

TEST(ConsoleDetailHeader, ConnectControlAndLoginRows) {
    using CC = R::ConnectControl;
    EXPECT_EQ(R::connectControl(T::http, false), CC::none);
    EXPECT_EQ(R::connectControl(T::http, true), CC::none);
    EXPECT_EQ(R::connectControl(T::tcp, true), CC::disconnect);
    EXPECT_EQ(R::connectControl(T::telnet, false), CC::connect);
    EXPECT_FALSE(R::hasHost(device(" \t ")));
    EXPECT_TRUE(R::hasHost(device(" 10.0.0.5 ")));

    using A = ConsoleDevice::Auth;
    const struct {
        std::optional<A> auth;
        bool row, user;
    } logins[] = {
        {std::nullopt, false, false}, {A::none, false, false},         {A::pjlink, true, false},
        {A::sonyADCP, true, false},   {A::obs, true, false},           {A::panasonic, true, true},
        {A::httpBasic, true, true},   {A::telnetLogin, true, true},
    };
    for (const auto& l : logins) {
        EXPECT_EQ(R::showsLoginRow(l.auth), l.row);
        EXPECT_EQ(R::showsUserField(l.auth), l.user);
    }
    EXPECT_TRUE(R::canWake(std::string("00-1A-2B-3C-4D-5E")));
    EXPECT_TRUE(R::canWake(std::string("00:1a:2b:3c:4d:5e")));
    EXPECT_FALSE(R::canWake(std::nullopt));
    EXPECT_FALSE(R::canWake(std::string("00:1a:2b")));
}

TEST(ConsoleDetailGrid, ACellNeedsAHostAndBytesAndShowsWhatItSends) {
    const auto text = command("Hi", "Hi");
    const auto hex = command("Sum", "AA 11 01 01 01", F::hex, E::none);
    const auto broken = command("Broken", "AA 1", F::hex, E::none);
    const auto withHost = device("10.0.0.5");
    EXPECT_TRUE(R::commandCell(text, withHost).enabled);
    EXPECT_EQ(R::commandCell(text, withHost).tooltip, "Hi\\r");
    EXPECT_EQ(R::commandCell(hex, withHost).tooltip, "AA 11 01 01 01");
    EXPECT_FALSE(R::commandCell(broken, withHost).enabled);
    EXPECT_EQ(R::commandCell(broken, withHost).tooltip, "");
    EXPECT_FALSE(R::commandCell(text, device(" ")).enabled);
}

TEST(ConsoleDetailSendBar, SendAndSaveFollowTheEncodingAndTheHost) {
    const auto withHost = device("10.0.0.5");
    const auto noHost = device("\t");
    const struct {
        const char* what;
        R::Draft draft;
        bool sendWithHost, save;
    } cases[] = {
        {"hex with a one-digit group", {"AA 11 0", F::hex, E::cr, S::none, "/"}, false, false},
        {"the same as text", {"AA 11 0", F::text, E::cr, S::none, "/"}, true, true},
        {"empty text with CR is one byte", {"", F::text, E::cr, S::none, "/"}, true, false},
        {"blanks count as text", {"  ", F::text, E::none, S::none, "/"}, true, true},
        {"OSC without an address", {"eos/go", F::osc, E::none, S::none, "/"}, false, false},
        {"OSC with a framing", {"/eos/go", F::osc, E::none, S::lengthPrefix, "/"}, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(R::canSend(c.draft, withHost), c.sendWithHost) << c.what;
        EXPECT_FALSE(R::canSend(c.draft, noHost)) << c.what;
        EXPECT_EQ(R::canSave(c.draft), c.save) << c.what;
    }
    EXPECT_EQ(*R::encode({"", F::text, E::cr, S::none, "/"}), (ConsolePayload::Bytes{0x0D}));
    // The framing chosen before switching to OSC still frames the bytes.
    const auto framed = R::encode({"/go", F::osc, E::none, S::lengthPrefix, "/"});
    const auto bare = R::encode({"/go", F::osc, E::none, S::none, "/"});
    ASSERT_TRUE(framed && bare);
    EXPECT_EQ(framed->size(), bare->size() + 4);
    EXPECT_EQ(R::placeholder(F::text), "Type a command \u2014 escapes: \\r \\n \\x0D");
    EXPECT_EQ(R::placeholder(F::hex), "AA 11 01 01 01");
    EXPECT_EQ(R::placeholder(F::osc), "/eos/cue/1/fire  (address then values)");
}

TEST(ConsoleDetailSendBar, SavingAndLoadingADraft) {
    const R::Draft draft{"PWR ON", F::hex, E::crlf, S::samsungMDC, "/api"};
    const auto tcp = R::savedDraft(draft, T::tcp);
    EXPECT_EQ(tcp.name, "Saved command");
    EXPECT_EQ(tcp.checksum, S::samsungMDC);
    EXPECT_EQ(tcp.path, std::nullopt);
    EXPECT_EQ(tcp.httpMethod, std::nullopt);
    EXPECT_EQ(R::savedDraft(draft, T::http).path, "/api");
    EXPECT_EQ(R::savedDraft({"x", F::text, E::cr, S::none, "/"}, T::tcp).checksum, std::nullopt);
    EXPECT_NE(R::savedDraft(draft, T::tcp).id, tcp.id);

    const auto added = R::newCommand(F::osc, E::lf);
    EXPECT_EQ(added.name, "New command");
    EXPECT_EQ(added.payload, "");
    EXPECT_EQ(added.format, F::osc);
    EXPECT_EQ(added.ending, E::lf);
    EXPECT_FALSE(added.checksum || added.path || added.httpMethod);

    auto put = command("Put", "{}", F::hex, E::none);
    put.checksum = S::samsungMDC;
    put.httpMethod = "PUT";
    EXPECT_EQ(R::loaded(put), (R::Draft{"{}", F::hex, E::none, S::samsungMDC, "/"}));
    put.path = "/v1";
    put.checksum.reset();
    EXPECT_EQ(R::loaded(put), (R::Draft{"{}", F::hex, E::none, S::none, "/v1"}));
}

TEST(ConsoleDetailLog, LineMessages) {
    const ConsolePayload::Bytes hi{0x48, 0x69, 0x0D};
    EXPECT_EQ(R::logMessage(hi, std::nullopt, true), "48 69 0D");
    EXPECT_EQ(R::logMessage(hi, std::nullopt, false), "Hi\\r");
    EXPECT_EQ(R::logMessage(hi, std::string("handshake"), false), "Hi\\r  (handshake)");
    EXPECT_EQ(R::logMessage({}, std::string("Connected."), true), "Connected.");
    EXPECT_EQ(R::logMessage({}, std::nullopt, false), "");
    // An entry that kept only its first part says how much it left out, before its note.
    EXPECT_EQ(R::logMessage(hi, std::string("HTTP 200"), false, 12345),
              "Hi\\r\u2026 (12,345 more bytes not shown)  (HTTP 200)");
    EXPECT_EQ(R::logMessage(hi, std::nullopt, true, 1234567), "48 69 0D\u2026 (1,234,567 more bytes not shown)");
    EXPECT_EQ(R::logMessage(hi, std::nullopt, false, 999), "Hi\\r\u2026 (999 more bytes not shown)");
    EXPECT_EQ(R::logMessage(hi, std::nullopt, false, 1), "Hi\\r\u2026 (1 more byte not shown)");
}

}  // namespace
