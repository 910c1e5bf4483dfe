// The stored device list: a list in the shapes the device managers have always written reads back and is
// written back unchanged, and a value that cannot be read, in whole or in part, is kept aside before the
// next save replaces it.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonValue>
#include <QTemporaryDir>

#include "LEDWalls/LEDWallConfig.h"
#include "Platform/Defaults.h"
#include "Platform/SaveStatus.h"
#include "Platform/StoredList.h"

namespace StoredListTests {

namespace {

// Stands in for a device client: made from its saved item, never connected.
template <class Item>
class FakeClient : public QObject {
public:
    struct Options {};
    FakeClient(Item item, Options, QObject* parent) : QObject(parent), m_item(std::move(item)) {}
    const Item& item() const { return m_item; }
    void stop() {}

private:
    Item m_item;
};

using Wall = FakeClient<LEDWall::Config>;
using Host = FakeClient<QString>;
using Walls = StoredList<Wall, LEDWall::Config>;
using Hosts = StoredList<Host, QString>;

const QString key = QStringLiteral("test.configs");
const QString unreadableKey = QStringLiteral("test.configs.unreadable");

class StoredListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Defaults::setFolder(dir.path());
    }
    Walls walls() {
        return Walls(Walls::jsonText(key, unreadableKey, LEDWall::decodeConfigs, LEDWall::encodeConfigs), &Wall::item, {},
                     &owner);
    }
    Hosts hosts() { return Hosts(Hosts::texts(key), &Host::item, {}, &owner); }

    template <class List>
    static auto items(const List& list) {
        std::vector<std::decay_t<decltype(list.clients().front()->item())>> out;
        for (const auto* client : list.clients()) out.push_back(client->item());
        return out;
    }

    QTemporaryDir dir;
    QObject owner;
};

}  // namespace

TEST_F(StoredListTest, AJSONListReadsBackAndAnUnreadableOneIsKeptAside) {
    // Nothing stored: an empty list, and nothing written.
    EXPECT_TRUE(walls().clients().empty());
    EXPECT_FALSE(Defaults::contains(key));
    EXPECT_FALSE(Defaults::contains(unreadableKey));

    // As the LED wall list has always been stored: compact JSON text, duplicates kept.
    const QString stored =
        QStringLiteral(R"([{"host":"10.0.0.5","brand":"NovaStar","presets":8},{"host":"wall.local","brand":"Brompton Tessera","presets":12},{"host":"10.0.0.5","brand":"NovaStar","presets":8}])");
    Defaults::set(key, stored);
    Walls list = walls();
    EXPECT_EQ(items(list), (std::vector<LEDWall::Config>{{"10.0.0.5", LEDWall::Brand::novastar, 8},
                                                         {"wall.local", LEDWall::Brand::brompton, 12},
                                                         {"10.0.0.5", LEDWall::Brand::novastar, 8}}));
    list.save();
    EXPECT_EQ(Defaults::value(key).typeId(), QMetaType::QString);
    EXPECT_EQ(Defaults::value(key).toString(), stored);
    EXPECT_FALSE(Defaults::contains(unreadableKey));

    // A record missing a member is left out and the others used: the list as it was is kept aside, and stays
    // there when the next save writes the others back.
    const QString partly = QStringLiteral(R"([{"host":"a","brand":"NovaStar","presets":8},{"host":"b","brand":"NovaStar"}])");
    Defaults::set(key, partly);
    Walls again = walls();
    EXPECT_EQ(items(again), (std::vector<LEDWall::Config>{{"a", LEDWall::Brand::novastar, 8}}));
    EXPECT_EQ(Defaults::value(unreadableKey).toString(), partly);
    again.append({"c", LEDWall::Brand::brompton, 8});
    EXPECT_EQ(Defaults::value(key).toString(),
              QStringLiteral(R"([{"host":"a","brand":"NovaStar","presets":8},{"host":"c","brand":"Brompton Tessera","presets":8}])"));
    EXPECT_EQ(Defaults::value(unreadableKey).toString(), partly);

    // A value that is no list at all lists nothing, and is kept beside the one kept before.
    Defaults::set(key, QStringLiteral(R"({"host":"a"})"));
    EXPECT_TRUE(walls().clients().empty());
    EXPECT_EQ(Defaults::value(unreadableKey + "-2").toString(), QStringLiteral(R"({"host":"a"})"));
}

TEST_F(StoredListTest, AListOfTextsReadsBackAsItIs) {
    Defaults::set(key, QStringList{"10.0.0.9", " hall.local", "10.0.0.9"});
    Hosts list = hosts();
    EXPECT_EQ(items(list), (std::vector<QString>{"10.0.0.9", " hall.local", "10.0.0.9"}));
    list.save();
    EXPECT_EQ(Defaults::value(key).typeId(), QMetaType::QStringList);
    EXPECT_EQ(Defaults::stringList(key), (QStringList{"10.0.0.9", " hall.local", "10.0.0.9"}));
    EXPECT_FALSE(Defaults::contains(unreadableKey));
}

// A list of texts with something else among them, as a hand-edited or damaged file may hold it: the texts
// are used, and the value as it was is kept aside before the next save replaces it.
struct TextsCase {
    const char* name;
    const char* stored;  // JSON
    std::vector<QString> used;
};
void PrintTo(const TextsCase& c, std::ostream* out) { *out << c.name; }

class StoredTexts : public StoredListTest, public ::testing::WithParamInterface<TextsCase> {};

TEST_P(StoredTexts, TheTextsAreUsedAndTheValueKeptAside) {
    const TextsCase& c = GetParam();
    {
        QFile file(dir.filePath("Vantrel.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"test.configs\": " + QByteArray(c.stored) + "}");
    }
    Defaults::setFolder(dir.path());
    const QJsonValue stored = QJsonValue::fromVariant(Defaults::value(key));

    Hosts list = hosts();
    EXPECT_EQ(items(list), c.used);
    EXPECT_EQ(QJsonValue::fromVariant(Defaults::value(unreadableKey)), stored);
    const QStringList said = Defaults::saveStatus().takeSetAsideMessages();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.front().contains("“test.configs.unreadable”")) << said.front().toStdString();

    // Adding a host saves the good ones with it; what was kept aside stays, once.
    list.append("127.0.0.4");
    std::vector<QString> saved = c.used;
    saved.push_back("127.0.0.4");
    const QStringList texts = Defaults::stringList(key).value_or(QStringList());
    EXPECT_EQ(std::vector<QString>(texts.begin(), texts.end()), saved);
    EXPECT_EQ(items(hosts()), saved);
    EXPECT_EQ(QJsonValue::fromVariant(Defaults::value(unreadableKey)), stored);
    EXPECT_FALSE(Defaults::contains(unreadableKey + "-2"));
    EXPECT_TRUE(Defaults::saveStatus().takeSetAsideMessages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredTexts,
    ::testing::Values(TextsCase{"ANumberAmongTheTexts", R"(["127.0.0.3", 42, "127.0.0.9"])", {"127.0.0.3", "127.0.0.9"}},
                      TextsCase{"ANull", R"([null, "10.0.0.5"])", {"10.0.0.5"}},
                      TextsCase{"AListInside", R"(["a", ["b"], {"c": "d"}])", {"a"}},
                      TextsCase{"NoListAtAll", R"("10.0.0.9")", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace StoredListTests
