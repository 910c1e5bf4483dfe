#include <gtest/gtest.h>

#include <QApplication>

TEST(AppTests, RunOffscreen) {
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}
