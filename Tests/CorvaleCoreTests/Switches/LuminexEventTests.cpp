#include <gtest/gtest.h>

// Records are built from their leading fields; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "Switches/LuminexEvent.h"

namespace {

using Level = Luminex::Event::Level;
using Luminex::Event;

Uuid fixedID() { return *Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e"); }

// 2024-05-01T10:00:00Z as seconds since 2001-01-01.
constexpr double may2024 = 1714557600.0 - Luminex::referenceDateUnixSeconds;

TEST(LuminexEvent, MakeAndEquality) {
    int drawn = 0;
    const Event e = Event::make(5.5, Level::warning, 3, "Port 3 link down", [&] {
        ++drawn;
        return fixedID();
    });
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(e.id, fixedID());
    Event other = e;
    other.id = Uuid::random();
    EXPECT_EQ(e, other);  // the identifier takes no part
    other.port.reset();
    EXPECT_NE(e, other);
}

TEST(LuminexEvent, JSONRoundTrip) {
    const std::vector<Event> events = {
        {fixedID(), 12345.678901234567, Level::error, 4, "Port 4 PoE fault: short circuit"},
        {Uuid::random(), -0.25, Level::info, std::nullopt, "Back in contact \u201Cquoted\u201D"},
    };
    const auto bytes = Luminex::encodeEvents(events);
    ASSERT_TRUE(bytes);
    const auto json = nlohmann::json::parse(*bytes);
    EXPECT_EQ(json[0]["id"], "0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(json[0]["level"], "error");
    EXPECT_EQ(json[0]["port"], 4);
    EXPECT_FALSE(json[1].contains("port"));
    const auto decoded = Luminex::decodeEvents(*bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    ASSERT_EQ(decoded.value().size(), 2u);
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(decoded.value()[i], events[i]);
        EXPECT_EQ(decoded.value()[i].id, events[i].id);
        EXPECT_EQ(decoded.value()[i].date, events[i].date);  // exact to the double
    }
}

TEST(LuminexEvent, Decoding) {
    const std::string good = R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","date":100,"level":"info","text":"x")";
    struct Case {
        const char* label;
        std::string array;
        bool ok;
    };
    const Case cases[] = {
        {"lower-case id, whole date", "[" + good + "}]", true},
        {"null port", "[" + good + R"(,"port":null}])", true},
        {"port 3.0", "[" + good + R"(,"port":3.0}])", true},
        {"port as text", "[" + good + R"(,"port":"3"}])", false},
        {"capitalised level", R"([{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","date":1,"level":"Warning","text":"x"}])", false},
        {"missing text", R"([{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","date":1,"level":"info"}])", false},
        {"date as text", R"([{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","date":"1","level":"info","text":"x"}])", false},
        {"bad id", R"([{"id":"nope","date":1,"level":"info","text":"x"}])", false},
        {"date beyond year 9999", R"([{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","date":1e300,"level":"info","text":"x"}])", false},
        {"date before year 1", R"([{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","date":-1e12,"level":"info","text":"x"}])", false},
        {"one bad entry fails all", "[" + good + R"(},{"date":1}])", false},
        {"not an array", good + "}", false},
        {"empty array", "[]", true},
        {"not JSON", "[", false},
    };
    for (const auto& c : cases) {
        const auto decoded = Luminex::decodeEvents(c.array);
        EXPECT_EQ(decoded.ok(), c.ok) << c.label << ": " << decoded.error();
    }
    const auto nullPort = Luminex::decodeEvents("[" + good + R"(,"port":null}])");
    EXPECT_EQ(nullPort.value()[0].port, std::nullopt);
    EXPECT_FALSE(nlohmann::json::parse(*Luminex::encodeEvents(nullPort.value()))[0].contains("port"));
    const auto capitalised = Luminex::decodeEvents(cases[4].array);
    EXPECT_TRUE(capitalised.error().starts_with("[0].level:")) << capitalised.error();
}

TEST(LuminexEventCSV, Export) {
    EXPECT_EQ(Luminex::csv({}, "GC"), "time,switch,level,port,event\n");
    const std::vector<Event> events = {
        {fixedID(), may2024 + 0.999, Level::warning, 3, "Port 3 moved to group 10 \u201CDante\u201D"},
        {fixedID(), may2024 + 61, Level::info, std::nullopt, "Said \"hi\", then\nleft"},
        {fixedID(), -Luminex::referenceDateUnixSeconds - 0.5, Level::error, 0, "x"},
    };
    EXPECT_EQ(Luminex::csv(events, "Rack \"A\", left"),
              "time,switch,level,port,event\n"
              "2024-05-01T10:00:00Z,\"Rack \"\"A\"\", left\",warning,3,\"Port 3 moved to group 10 \u201CDante\u201D\"\n"
              "2024-05-01T10:01:01Z,\"Rack \"\"A\"\", left\",info,,\"Said \"\"hi\"\", then\nleft\"\n"
              "1969-12-31T23:59:59Z,\"Rack \"\"A\"\", left\",error,0,\"x\"\n");
}

TEST(LuminexEventCSV, CalendarLimits) {
    struct Case {
        double unixSeconds;
        const char* time;
    };
    const Case cases[] = {
        {-62135596800.0, "0001-01-01T00:00:00Z"},
        {253402300799.0, "9999-12-31T23:59:59Z"},
        {951782400.0, "2000-02-29T00:00:00Z"},
        {978307200.0, "2001-01-01T00:00:00Z"},
        {4107542400.0, "2100-03-01T00:00:00Z"},
    };
    for (const auto& c : cases) {
        const Event e{fixedID(), c.unixSeconds - Luminex::referenceDateUnixSeconds, Level::info, std::nullopt, "t"};
        EXPECT_EQ(Luminex::csv({e}, "s"), std::string("time,switch,level,port,event\n") + c.time + ",\"s\",info,,\"t\"\n");
    }
}

}  // namespace
