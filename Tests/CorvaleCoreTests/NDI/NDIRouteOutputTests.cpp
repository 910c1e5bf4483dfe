#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "NDI/NDIRouteOutput.h"

namespace {

Uuid routeId(const char* text) { return *Uuid::parse(text); }

}  // namespace

TEST(NDIRouteOutputs, ReadsTheStoredList) {
    const auto outputs = NDIRouteOutputs::decode(R"js([
        {"id": "6f1c2b1e-8d2a-4b4e-9a7c-1d2e3f4a5b6c", "name": "Vantrel Router 1", "source": "STUDIO-PC (Cam 1)"},
        {"name": " Stage left ", "id": "A0B1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D"}])js");
    ASSERT_TRUE(outputs);
    ASSERT_EQ(outputs->size(), 2u);
    EXPECT_EQ((*outputs)[0], (NDIRouteOutput{routeId("6F1C2B1E-8D2A-4B4E-9A7C-1D2E3F4A5B6C"), "Vantrel Router 1",
                                             "STUDIO-PC (Cam 1)"}));
    // No "source" is no source; names keep their spaces.
    EXPECT_EQ((*outputs)[1], (NDIRouteOutput{routeId("A0B1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D"), " Stage left ",
                                             std::nullopt}));
}

TEST(NDIRouteOutputs, OneUnreadableElementSpoilsTheList) {
    const char* rows[] = {
        "",
        "not json",
        "{}",
        R"js([{"id": "6F1C2B1E-8D2A-4B4E-9A7C-1D2E3F4A5B6C", "name": "A"}, {"id": "A0B1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D"}])js",
        R"js([{"name": "A"}])js",
        R"js([{"id": "not-a-uuid", "name": "A"}])js",
        R"js([{"id": 7, "name": "A"}])js",
        R"js([{"id": "6F1C2B1E-8D2A-4B4E-9A7C-1D2E3F4A5B6C", "name": 3}])js",
        R"js([{"id": "6F1C2B1E-8D2A-4B4E-9A7C-1D2E3F4A5B6C", "name": "A", "source": 1}])js",
        R"js(["x"])js",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(NDIRouteOutputs::decode(row));
    }
    EXPECT_TRUE(NDIRouteOutputs::decode("[]"));
}

TEST(NDIRouteOutputs, WritesUpperCaseIdsAndASourceOnlyWhenThereIsOne) {
    const std::vector<NDIRouteOutput> outputs = {
        {routeId("6f1c2b1e-8d2a-4b4e-9a7c-1d2e3f4a5b6c"), "Vantrel Router 1", "STUDIO-PC (Cam 1)"},
        {routeId("a0b1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4d"), "Vantrel Router 2", std::nullopt}};
    const auto bytes = NDIRouteOutputs::encode(outputs);
    ASSERT_TRUE(bytes);
    const auto json = nlohmann::json::parse(*bytes);
    EXPECT_EQ(json[0]["id"], "6F1C2B1E-8D2A-4B4E-9A7C-1D2E3F4A5B6C");
    EXPECT_EQ(json[0]["source"], "STUDIO-PC (Cam 1)");
    EXPECT_FALSE(json[1].contains("source"));
    EXPECT_EQ(NDIRouteOutputs::decode(*bytes), outputs);
    // A name that is not UTF-8 cannot be written.
    EXPECT_FALSE(NDIRouteOutputs::encode({{routeId("6f1c2b1e-8d2a-4b4e-9a7c-1d2e3f4a5b6c"), "bad \xff", {}}}));
}

TEST(NDIRouteOutputs, NewNamesCountTheList) {
    EXPECT_EQ(NDIRouteOutputs::nameForNew(0), "Vantrel Router 1");
    EXPECT_EQ(NDIRouteOutputs::nameForNew(1), "Vantrel Router 2");
}
