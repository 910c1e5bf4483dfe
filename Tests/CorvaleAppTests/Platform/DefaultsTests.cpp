#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Platform/Defaults.h"

namespace {

class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { Defaults::setFolder(dir.path()); }
    QTemporaryDir dir;
};

TEST_F(DefaultsTest, TypesSurviveTheFile) {
    Defaults::set("requireTouchID", false);
    Defaults::set("hiddenServices", QStringList{"Wi-Fi"});
    Defaults::set("text", QStringLiteral("false"));
    Defaults::set("map", QVariantMap{{"a", "b"}});
    Defaults::set("number", 2.5);

    // Read back through a fresh file handle, as the next launch would.
    EXPECT_EQ(Defaults::boolValue("requireTouchID"), false);
    EXPECT_EQ(Defaults::stringList("hiddenServices"), QStringList{"Wi-Fi"});
    EXPECT_EQ(Defaults::boolValue("text"), std::nullopt);  // a text is not a Boolean
    EXPECT_EQ(Defaults::stringValue("text"), QStringLiteral("false"));
    EXPECT_EQ(Defaults::stringMap("map")->value("a").toString(), QStringLiteral("b"));
    EXPECT_EQ(Defaults::numberValue("number"), 2.5);
    EXPECT_EQ(Defaults::stringList("requireTouchID"), std::nullopt);
    EXPECT_EQ(Defaults::boolValue("missing"), std::nullopt);

    Defaults::remove("requireTouchID");
    EXPECT_FALSE(Defaults::contains("requireTouchID"));
}

TEST_F(DefaultsTest, DomainsAreSeparateFiles) {
    Defaults::open(QStringLiteral("Corvale"))->setValue("showPing", true);
    EXPECT_FALSE(Defaults::contains("showPing"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/Corvale.json"));
}

}  // namespace
