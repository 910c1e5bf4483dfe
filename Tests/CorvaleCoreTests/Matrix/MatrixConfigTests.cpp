#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Matrix/MatrixConfig.h"

using Matrix::Config;

TEST(MatrixConfig, AListWritesTheSixMembersAndReadsBackEqual) {
    Config full{"10.0.0.9:5000", Matrix::Brand::kramer, "admin", 16, {{1, "Cam A"}, {12, "Café"}}, {{3, "Stage"}}};
    Config bare{"Studio", Matrix::Brand::lightware, "", std::nullopt, {}, {}};
    const std::string text = Matrix::encodeConfigs({full, bare});
    EXPECT_EQ(text,
              R"j([{"host":"10.0.0.9:5000","brand":"Kramer (P3000)","user":"admin","inputsOverride":16,)j"
              R"j("inputLabels":{"1":"Cam A","12":"Café"},"outputLabels":{"3":"Stage"}},)j"
              R"j({"host":"Studio","brand":"Lightware (LW3)","user":"","inputLabels":{},"outputLabels":{}}])j");
    EXPECT_EQ(Matrix::decodeConfigs(text).value(), (JsonRead::ListReading<Config>{{full, bare}, {}}));
    EXPECT_EQ(Matrix::decodeConfigs("[]").value().items, std::vector<Config>{});
}

TEST(MatrixConfig, ARecordMissingAMemberOrOfAnotherShapeIsLeftOut) {
    const auto list = [](const std::string& record) {
        return "[" + record + R"(,{"host":"b","brand":"Atlona","user":"u","inputLabels":{},"outputLabels":{}}])";
    };
    const Config other{"b", Matrix::Brand::atlona, "u", std::nullopt, {}, {}};
    // Without "inputsOverride" the record reads, with no count picked.
    const auto noOverride = Matrix::decodeConfigs(
        list(R"({"host":"a","brand":"Atlona","user":"u","inputLabels":{},"outputLabels":{},"extra":1})"));
    ASSERT_TRUE(noOverride.has_value());
    ASSERT_EQ(noOverride->items.size(), 2u);
    EXPECT_EQ(noOverride->items.front().inputsOverride, std::nullopt);

    for (const std::string record : {
             R"({"host":"a","brand":"Atlona","inputLabels":{},"outputLabels":{}})",                  // no user
             R"({"host":"a","brand":"Extron","user":"u","inputLabels":{},"outputLabels":{}})",       // no such brand
             R"({"host":"a","brand":"atlona","user":"u","inputLabels":{},"outputLabels":{}})",       // case matters
             R"({"host":"a","brand":"Atlona","user":"u","inputLabels":{"x":"A"},"outputLabels":{}})",  // key not a number
             R"({"host":"a","brand":"Atlona","user":"u","inputLabels":{"1":2},"outputLabels":{}})",   // label not text
             R"({"host":"a","brand":"Atlona","user":"u","inputsOverride":"8","inputLabels":{},"outputLabels":{}})",
             R"({"host":"a","brand":"Atlona","user":"u","inputLabels":{}})",                          // no output labels
             "1",
         }) {
        SCOPED_TRACE(record);
        const auto read = Matrix::decodeConfigs(list(record));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->items, std::vector<Config>{other});
        EXPECT_EQ(read->leftOut.size(), 1u);
    }
    for (const std::string text : {"", "{}", "not json"}) EXPECT_EQ(Matrix::decodeConfigs(text), std::nullopt) << text;
}
