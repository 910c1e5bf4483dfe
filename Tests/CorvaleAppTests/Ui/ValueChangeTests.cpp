#include <gtest/gtest.h>

#include <QObject>

#include <optional>
#include <string>
#include <vector>

#include "Ui/ValueChange.h"

namespace {

TEST(ValueChange, AttachingAndShowingNeverRunTheAction) {
    std::vector<int> seen;
    ValueChange<int> watch([&](const int& v) { seen.push_back(v); });
    watch.update(1);  // the first value seen is the starting point
    watch.attach(2);
    watch.attach(3);
    EXPECT_TRUE(seen.empty());
    watch.update(3);  // equal to the current one
    EXPECT_TRUE(seen.empty());
}

TEST(ValueChange, OneAndTwoArgumentFormsSeeEachChange) {
    std::vector<std::string> newOnly;
    std::vector<std::pair<std::string, std::string>> pairs;
    ValueChange<std::string> one([&](const std::string& v) { newOnly.push_back(v); });
    ValueChange<std::string> two([&](const std::string& o, const std::string& n) { pairs.emplace_back(o, n); });
    one.attach("A");
    two.attach("A");
    for (const char* v : {"B", "B", "C"}) {
        one.update(v);
        two.update(v);
    }
    EXPECT_EQ(newOnly, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"A", "B"}, {"B", "C"}}));
}

TEST(ValueChange, FromAValueToNothing) {
    std::vector<std::optional<std::string>> seen;
    ValueChange<std::optional<std::string>> watch([&](const std::optional<std::string>& v) { seen.push_back(v); });
    watch.attach(std::string("10.0.0.5"));
    watch.update(std::nullopt);
    watch.update(std::nullopt);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::nullopt);
}

TEST(ValueChange, ShownAgainStartsFromTheValueThen) {
    std::vector<std::pair<int, int>> pairs;
    ValueChange<int> watch([&](const int& o, const int& n) { pairs.emplace_back(o, n); });
    watch.attach(1);
    watch.update(2);
    // Hidden while the value went 2 → 5 → 7; shown again at 7.
    watch.attach(7);
    watch.update(8);
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 2}, {7, 8}}));
    // Without any earlier attach, the first value is only remembered: the old value is always known.
    ValueChange<int> fresh([&](const int& o, const int& n) { pairs.emplace_back(o, n); });
    fresh.update(4);
    fresh.update(6);
    EXPECT_EQ(pairs.back(), (std::pair<int, int>{4, 6}));
}

class Source : public QObject {
    Q_OBJECT
public:
    QStringList value;
    void set(QStringList v) {
        value = std::move(v);
        emit changed();
    }
signals:
    void changed();
};

TEST(ValueChange, FollowsAQtChangeSignalUntilTheContextGoes) {
    Source source;
    source.value = {"Wi-Fi"};
    std::vector<std::pair<QStringList, QStringList>> pairs;
    auto* context = new QObject;
    onValueChange<QStringList>(&source, &Source::changed, context, [&] { return source.value; },
                               [&](const QStringList& o, const QStringList& n) { pairs.emplace_back(o, n); });
    source.set({"Wi-Fi"});  // a notice without a change
    EXPECT_TRUE(pairs.empty());
    source.set({"Ethernet", "Wi-Fi"});
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, QStringList{"Wi-Fi"});
    EXPECT_EQ(pairs[0].second, (QStringList{"Ethernet", "Wi-Fi"}));

    std::vector<QStringList> newOnly;
    onValueChange<QStringList>(&source, &Source::changed, context, [&] { return source.value; },
                               [&](const QStringList& n) { newOnly.push_back(n); });
    source.set({});
    EXPECT_EQ(newOnly, (std::vector<QStringList>{QStringList{}}));

    delete context;
    source.set({"Thunderbolt Bridge"});
    EXPECT_EQ(pairs.size(), 2u);
    EXPECT_EQ(newOnly.size(), 1u);
}

}  // namespace

#include "ValueChangeTests.moc"
