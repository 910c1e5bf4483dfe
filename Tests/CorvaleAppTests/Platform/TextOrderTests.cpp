#include <gtest/gtest.h>

#include <QSet>

#include "Platform/TextOrder.h"

namespace {

TEST(TextOrder, UpperCaseBeforeLowerAndDigitsAsCharacters) {
    EXPECT_EQ(TextOrder::sorted(QStringList{"en10", "en9", "Wi-Fi", "USB LAN"}),
              (QStringList{"USB LAN", "Wi-Fi", "en10", "en9"}));
    EXPECT_EQ(TextOrder::sorted(QStringList{"Wi-Fi", "Ethernet", "Thunderbolt Bridge"}),
              (QStringList{"Ethernet", "Thunderbolt Bridge", "Wi-Fi"}));
    EXPECT_EQ(TextOrder::sorted(QStringList{"b", "B", "1", "a", "A", " "}), (QStringList{" ", "1", "A", "B", "a", "b"}));
    EXPECT_TRUE(TextOrder::sorted(QStringList{}).isEmpty());

    // A set stored as a sorted list: hiding a name and showing it again gives the same list.
    QSet<QString> hidden{"Wi-Fi", "Ethernet", "Thunderbolt Bridge"};
    const QStringList before = TextOrder::sorted(QStringList(hidden.begin(), hidden.end()));
    hidden.remove("Ethernet");
    hidden.insert("Ethernet");
    EXPECT_EQ(TextOrder::sorted(QStringList(hidden.begin(), hidden.end())), before);
    EXPECT_TRUE(TextOrder::less(QStringLiteral("ab"), QStringLiteral("abc")));
    EXPECT_FALSE(TextOrder::less(QStringLiteral("abc"), QStringLiteral("abc")));
}

TEST(TextOrder, CanonicallyEquivalentTextsAreEqual) {
    const QString composed = QStringLiteral("Caf\u00E9");
    const QString decomposed = QStringLiteral("Cafe\u0301");
    EXPECT_FALSE(TextOrder::less(composed, decomposed));
    EXPECT_FALSE(TextOrder::less(decomposed, composed));
    // Equal keys keep their order (stable).
    EXPECT_EQ(TextOrder::sorted(QStringList{decomposed, QStringLiteral("Cafe"), composed}),
              (QStringList{QStringLiteral("Cafe"), decomposed, composed}));
    EXPECT_EQ(TextOrder::sorted(QStringList{composed, decomposed}), (QStringList{composed, decomposed}));
    // Compared after normalisation: é (U+00E9) sorts after every ASCII letter.
    EXPECT_TRUE(TextOrder::less(QStringLiteral("Cafz"), decomposed));
}

TEST(TextOrder, ScalarValuesNotUtf16Units) {
    // U+1F600 is stored as surrogates (0xD83D…) in UTF-16, below U+FF21; as a scalar value it is above.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QString fullwidthA = QStringLiteral("\uFF21");
    EXPECT_TRUE(TextOrder::less(fullwidthA, emoji));
    EXPECT_FALSE(TextOrder::less(emoji, fullwidthA));
    EXPECT_TRUE(TextOrder::less(std::string_view("\xEF\xBC\xA1"), std::string_view("\xF0\x9F\x98\x80")));
}

TEST(TextOrder, SortedByKeepsEqualKeysInOrder) {
    struct Row {
        std::string name;
        int count;
    };
    const std::vector<Row> rows = {{"en9", 1}, {"USB LAN", 2}, {"en10", 3}, {"USB LAN", 4}, {"Wi-Fi", 5}};
    const auto sorted = TextOrder::sortedBy(rows, [](const Row& r) -> const std::string& { return r.name; });
    std::vector<int> counts;
    for (const Row& r : sorted) counts.push_back(r.count);
    EXPECT_EQ(counts, (std::vector<int>{2, 4, 5, 3, 1}));

    EXPECT_EQ(TextOrder::sorted(std::vector<std::string>{"b", "\xFF", "a"}),
              (std::vector<std::string>{"a", "b", "\xFF"}));  // invalid bytes read as U+FFFD
}

}  // namespace
