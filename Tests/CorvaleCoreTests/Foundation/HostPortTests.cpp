#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Foundation/HostPort.h"

namespace HostPortTests {

TEST(HostPort, PortOnlyWhenTheSecondOfTwoPiecesIsASixteenBitNumber) {
    const struct {
        const char* text;
        HostPort::Endpoint expected;
    } cases[] = {
        {"10.0.0.5:2323", {"10.0.0.5", 2323}},
        {"10.0.0.5", {"10.0.0.5", 23}},
        {"10.0.0.5:abc", {"10.0.0.5", 23}},
        {"10.0.0.5:65535", {"10.0.0.5", 65535}},
        {"10.0.0.5:65536", {"10.0.0.5", 23}},
        {"10.0.0.5:-1", {"10.0.0.5", 23}},
        {"10.0.0.5:+80", {"10.0.0.5", 23}},
        {"10.0.0.5::2323", {"10.0.0.5", 2323}},
        {"10.0.0.5:1:2", {"10.0.0.5", 23}},
        {":2323", {"2323", 23}},
        {"", {"", 23}},
    };
    for (const auto& c : cases) EXPECT_EQ(HostPort::split(c.text, 23), c.expected) << c.text;
}

TEST(HostPort, ATypedAddressIsTrimmedAndNeedsAnIPv4HostBeforeAnyColon) {
    const struct {
        const char* text;
        std::optional<std::string> accepted;
    } cases[] = {
        {" \t10.0.0.5 ", "10.0.0.5"},
        {"10.0.0.5:5300", "10.0.0.5:5300"},
        {"10.0.0.5:", "10.0.0.5:"},
        {":10.0.0.5", ":10.0.0.5"},
        {"10.0.0.5:anything:else", "10.0.0.5:anything:else"},
        {"10.0.0.256", std::nullopt},
        {"10.0.0", std::nullopt},
        {"wall.local", std::nullopt},
        {":5300", std::nullopt},
        {"", std::nullopt},
        {"10.0.0.5\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(HostPort::typedIPv4(c.text), c.accepted) << c.text;
}

}  // namespace HostPortTests
