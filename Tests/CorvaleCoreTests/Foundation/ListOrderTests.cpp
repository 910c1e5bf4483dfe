#include <gtest/gtest.h>

#include "Foundation/ListOrder.h"

namespace {

struct FakeVLAN {
    std::string name;
    std::string parentDevice;
    int tag = 0;
    bool operator==(const FakeVLAN&) const = default;
};

std::vector<std::string> names(const std::vector<FakeVLAN>& v) {
    std::vector<std::string> out;
    for (const auto& x : v) out.push_back(x.name);
    return out;
}

TEST(ListOrder, VLANsOnAParentByNumericTag) {
    const std::vector<FakeVLAN> vlans = {
        {"v100", "en0", 100}, {"v20", "en0", 20}, {"other", "en1", 1}, {"v3", "en0", 3}, {"case", "EN0", 2},
    };
    EXPECT_EQ(names(ListOrder::vlansOn(vlans, std::string("en0"))), (std::vector<std::string>{"v3", "v20", "v100"}));
    // No device, no VLANs; the parent matches case-sensitively.
    EXPECT_TRUE(ListOrder::vlansOn(vlans, std::nullopt).empty());
    EXPECT_EQ(names(ListOrder::vlansOn(vlans, std::string("EN0"))), (std::vector<std::string>{"case"}));
    EXPECT_TRUE(ListOrder::vlansOn(vlans, std::string("en9")).empty());
}

TEST(ListOrder, EqualTagsKeepTheirOrderAndNegativeTagsComeFirst) {
    const std::vector<FakeVLAN> vlans = {
        {"b", "en0", 5}, {"a", "en0", 5}, {"neg", "en0", -1}, {"c", "en0", 5}, {"z", "en0", 4},
    };
    EXPECT_EQ(names(ListOrder::vlansOn(vlans, std::string("en0"))),
              (std::vector<std::string>{"neg", "z", "b", "a", "c"}));
}

}  // namespace
