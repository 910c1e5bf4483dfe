// The Tesira tool: its rules without widgets, then the pane offscreen with its client talking to the fake
// server over loopback on timers the test moves.
#include "Support/ModelHarness.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>

#include <cmath>
#include <limits>

#include "Audio/TesiraChannelRows.h"
#include "Audio/TesiraClient.h"
#include "Audio/TesiraView.h"
#include "Shell/PaneRegistry.h"
#include "Support/FakeNetwork.h"
#include "Support/ManualTimers.h"
#include "Tesira/FakeTesira.h"
#include "Ui/ConnectBar.h"
#include "Ui/ElidedLabel.h"

namespace TesiraViewTests {

using namespace std::chrono_literals;
using Panel = TesiraPanelController;
using Status = TesiraClient::Status;

namespace {

Tesira::Block block(const std::string& alias, int channels, bool level, bool mute, double low = -100.0,
                    double high = 12.0) {
    Tesira::Block b(alias, channels, level, mute);
    b.minLevel = low;
    b.maxLevel = high;
    return b;
}

}  // namespace

TEST(TesiraPanelRules, BarSubtitleAndContentFollowTheStatus) {
    struct Case {
        Status status;
        QString subtitle;
        bool connected;
        Panel::Content content;
    };
    const std::vector<Case> cases = {
        {Status::idle(), "Tesira Text Protocol · Telnet 23", false, Panel::Content::idleNote},
        {Status::connecting(), "Tesira Text Protocol · Telnet 23", true, Panel::Content::connecting},
        {Status::connected(), "10.0.0.5 · 12 instance tags", true, Panel::Content::blocks},
        {Status::failed("10.0.0.5: refused"), "Tesira Text Protocol · Telnet 23", false, Panel::Content::failedNote},
    };
    for (const auto& [status, subtitle, connected, content] : cases) {
        EXPECT_EQ(Panel::subtitle(status, "10.0.0.5", 12), subtitle);
        EXPECT_EQ(Panel::barConnected(status), connected);
        EXPECT_EQ(Panel::content(status), content);
    }
}

TEST(TesiraPanelRules, ListsFiltersAndPicksTheDetail) {
    const std::vector<Tesira::Block> blocks = {block("Level1", 2, true, true), block("Mute 2", 1, false, true),
                                               block("Lobby Level", 8, true, false)};
    EXPECT_EQ(Panel::rowSubtitle(blocks[0]), "2 ch · level + mute");
    EXPECT_EQ(Panel::rowSubtitle(blocks[1]), "1 ch · mute");
    EXPECT_EQ(Panel::rowSubtitle(blocks[2]), "8 ch · level");
    EXPECT_EQ(Panel::listHeader(true, 3), "Level & mute blocks (finding…)");
    EXPECT_EQ(Panel::listHeader(false, 3), "Level & mute blocks (3)");

    const auto aliases = [&](const QString& search) {
        std::vector<std::string> out;
        for (const auto* b : Panel::filtered(blocks, search)) out.push_back(b->alias);
        return out;
    };
    EXPECT_EQ(aliases(""), (std::vector<std::string>{"Level1", "Mute 2", "Lobby Level"}));
    EXPECT_EQ(aliases("LEVEL"), (std::vector<std::string>{"Level1", "Lobby Level"}));
    EXPECT_EQ(aliases("e 2"), (std::vector<std::string>{"Mute 2"}));
    EXPECT_TRUE(aliases(" level1").empty());  // the space is sought too
    EXPECT_TRUE(aliases("level1 ").empty());

    using Detail = Panel::Detail;
    EXPECT_EQ(Panel::detail(std::string("Mute 2"), blocks, true), Detail::block);
    EXPECT_EQ(Panel::detail(std::string("Gone"), blocks, true), Detail::finding);
    EXPECT_EQ(Panel::detail(std::nullopt, {}, false), Detail::noBlocks);
    EXPECT_EQ(Panel::detail(std::string("Gone"), blocks, false), Detail::selectBlock);
    EXPECT_EQ(Panel::detail(std::nullopt, blocks, false), Detail::selectBlock);
}

TEST(TesiraPanelRules, SlidersRunInTenthsOfADecibelOverAtLeastOne) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    struct Case {
        double low, high;
        Panel::Range range;
    };
    const std::vector<Case> cases = {
        {-100.0, 12.0, {-100.0, 12.0}}, {3.0, 3.0, {3.0, 4.0}},       {5.0, -5.0, {5.0, 6.0}},
        {-60.5, 0.0, {-60.5, 0.0}},    {-inf, 6.0, {-100.0, 6.0}},   {-20.0, inf, {-20.0, 12.0}},
        {nan, nan, {-100.0, 12.0}},     {nan, -200.0, {-100.0, -99.0}},
    };
    for (const auto& [low, high, range] : cases) EXPECT_EQ(Panel::sliderRange(block("B", 1, true, false, low, high)), range) << low << " " << high;

    EXPECT_EQ(Panel::toSteps(-12.34), -123);
    EXPECT_EQ(Panel::toSteps(-0.04), 0);
    EXPECT_EQ(Panel::toSteps(12.0), 120);
    EXPECT_EQ(Panel::toSteps(nan), 0);
    EXPECT_EQ(Panel::toSteps(1e300), 1000000000);
    EXPECT_EQ(Panel::fromSteps(-123), -12.3);

    Tesira::Block b = block("B", 2, true, true, -60.0, 6.0);
    b.levels[1] = -12.34;
    b.mutes[1] = true;
    b.mutes[2] = false;
    EXPECT_EQ(Panel::sliderValue(b, 1), -12.34);
    EXPECT_EQ(Panel::sliderValue(b, 2), -60.0);  // not read yet: the lowest level
    EXPECT_EQ(Panel::levelLabel(b, 1), "-12.3 dB");
    EXPECT_EQ(Panel::levelLabel(b, 2), "—");
    b.levels[2] = -0.04;
    EXPECT_EQ(Panel::levelLabel(b, 2), "-0.0 dB");
    EXPECT_TRUE(Panel::muted(b, 1));
    EXPECT_FALSE(Panel::muted(b, 2));
    EXPECT_FALSE(Panel::muted(b, 3));
}

TEST(TesiraPanelRules, ReadsThePresetAsAWholeSigned64BitNumber) {
    const std::vector<std::pair<QString, std::optional<long long>>> cases = {
        {"12", 12},
        {"+7", 7},
        {"-3", -3},
        {"0", 0},
        {"9223372036854775807", 9223372036854775807LL},
        {"-9223372036854775808", std::numeric_limits<long long>::min()},
        {"", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1.5", std::nullopt},
        {"12a", std::nullopt},
        {"+", std::nullopt},
        {"+-1", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"٣", std::nullopt},  // a digit of another script
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(Panel::presetNumber(text), number) << text.toStdString();
}

namespace {

class TesiraViewTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        auto env = environment();
        network->setServices({});
        FakeNetwork::install(env, network);
        makeModel(std::move(env));
        TesiraClient::Options options;
        options.timers = timers;
        client = std::make_unique<TesiraClient>(options);
    }
    void makeView() {
        view = std::make_unique<TesiraView>(*model, *client);
        view->resize(900, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->flush();
    }
    bool until(const std::function<bool()>& condition) {
        return eventually([&] {
            view->flush();
            return condition();
        });
    }
    // Connected, discovery over and the first block read.
    bool ready(std::size_t blocks = 2) {
        return until([&] {
            if (client->status().kind != Status::Kind::connected || client->probing() || client->blocks().size() != blocks)
                return false;
            const Tesira::Block* b = client->selected() ? client->block(*client->selected()) : nullptr;
            return !b || (!b->hasMute || int(b->mutes.size()) == b->channels);
        });
    }
    template <class W = QWidget>
    W* find(const char* name) const {
        W* found = view->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QString text(const char* name) const { return find<QLabel>(name)->text(); }
    QWidget* page() const { return find<QStackedWidget>("content")->currentWidget(); }
    QWidget* detail() const { return find<QStackedWidget>("detail")->currentWidget(); }
    QStringList listed() const {
        QStringList out;
        auto* list = find<QListWidget>("blockList");
        for (int i = 0; i < list->count(); ++i) {
            QStringList lines;
            for (QLabel* label : list->itemWidget(list->item(i))->findChildren<QLabel*>())
                lines << (qobject_cast<ElidedLabel*>(label) ? static_cast<ElidedLabel*>(label)->fullText() : label->text());
            out << lines.join(" | ");
        }
        return out;
    }
    void typeSearch(const QString& text) {
        auto* field = find<QLineEdit>("search");
        field->setText(text);
        emit field->textEdited(text);
        view->flush();
    }
    void typePreset(const QString& text) {
        auto* field = find<QLineEdit>("preset");
        field->setText(text);
        emit field->textEdited(text);
    }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    FakeTesira fake;
    std::unique_ptr<TesiraClient> client;
    std::unique_ptr<TesiraView> view;
};

}  // namespace

TEST_F(TesiraViewTest, ShowsTheNoteThenConnectingThenTheBlocks) {
    fake.knobs.welcome = false;
    makeView();
    EXPECT_EQ(view->windowTitle(), "Tesira");
    EXPECT_EQ(find<ElidedLabel>("barTitle")->fullText(), "Biamp Tesira");
    EXPECT_EQ(text("barSubtitle"), "Tesira Text Protocol · Telnet 23");
    EXPECT_EQ(page(), find("note"));
    EXPECT_EQ(text("note"), Panel::idleNote);
    EXPECT_EQ(find<QPushButton>("connect")->text(), "Connect");

    view->bar()->setHost(fake.host());
    view->bar()->go();
    ASSERT_TRUE(until([&] { return page() == find("connecting"); }));
    EXPECT_EQ(find<QPushButton>("connect")->text(), "Disconnect");
    // Disconnect goes back to the note.
    find<QPushButton>("connect")->click();
    ASSERT_TRUE(until([&] { return page() == find("note"); }));
    EXPECT_EQ(find<QPushButton>("connect")->text(), "Connect");

    find<QPushButton>("connect")->click();
    ASSERT_TRUE(until([&] { return client->hasConnection() && timers->pending() >= 2; }));
    ASSERT_TRUE(until([&] { return fake.connections() == 2; }));
    timers->advance(1500ms);  // no welcome line: open all the same
    ASSERT_TRUE(ready());
    EXPECT_EQ(page(), find("blocks"));
    EXPECT_EQ(text("barSubtitle"), fake.host() + " · 2 instance tags");
    EXPECT_EQ(text("listHeader"), "Level & mute blocks (2)");
    EXPECT_EQ(listed(), (QStringList{"Level1 | 2 ch · level + mute", "Mute 2 | 1 ch · mute"}));
    EXPECT_EQ(detail(), find("blockPage"));
    EXPECT_EQ(text("alias"), "Level1");
    EXPECT_EQ(find<QListWidget>("blockList")->currentRow(), 0);
    EXPECT_TRUE(find("result")->isHidden());
}

TEST_F(TesiraViewTest, ChannelRowsShowAndSendLevelsAndMutes) {
    fake.block("Level1")->levels = {{1, -6.0}};
    fake.block("Level1")->mutes = {{2, true}};
    fake.block("Level1")->minLevel = -60.0;
    fake.block("Level1")->maxLevel = -60.0;  // no room: one decibel
    makeView();
    client->connectTo(fake.host());
    ASSERT_TRUE(ready());
    TesiraChannelRows* rows = view->rows();
    ASSERT_TRUE(until([&] { return rows->builtRows() == 2 && rows->levelLabel(2)->text() == "-10.0 dB"; }));
    QSlider* slider = rows->slider(1);
    EXPECT_EQ(slider->minimum(), -600);
    EXPECT_EQ(slider->maximum(), -590);
    EXPECT_EQ(slider->value(), -590);  // -6 dB lies beyond the top of the range
    EXPECT_EQ(rows->levelLabel(1)->text(), "-6.0 dB");
    EXPECT_FALSE(rows->muteButton(1)->isChecked());
    EXPECT_TRUE(rows->muteButton(2)->isChecked());

    slider->setValue(-595);
    view->flush();
    EXPECT_EQ(rows->levelLabel(1)->text(), "-59.5 dB");  // at once, before any reply
    ASSERT_TRUE(until([&] { return fake.commands().contains("\"Level1\" set level 1 -59.5"); }));
    rows->muteButton(1)->click();
    view->flush();
    EXPECT_TRUE(rows->muteButton(1)->isChecked());
    ASSERT_TRUE(until([&] { return fake.commands().contains("\"Level1\" set mute 1 true"); }));

    // A mute-only block: no slider, no label.
    find<QListWidget>("blockList")->setCurrentRow(1);
    ASSERT_TRUE(until([&] { return text("alias") == "Mute 2" && rows->builtRows() == 1; }));
    EXPECT_EQ(client->selected(), "Mute 2");
    EXPECT_FALSE(rows->slider(1));
    EXPECT_FALSE(rows->levelLabel(1));
    EXPECT_TRUE(rows->muteButton(1));
}

TEST_F(TesiraViewTest, AChannelNotReadYetShowsADashAndTheLowestLevel) {
    fake.knobs.ignore = [](const QString& line) { return line == "\"Level1\" get level 2"; };
    makeView();
    client->connectTo(fake.host());
    ASSERT_TRUE(until([&] { return client->status().kind == Status::Kind::connected && !client->probing(); }));
    ASSERT_TRUE(until([&] { return view->rows()->builtRows() == 2 && view->rows()->levelLabel(1)->text() == "-10.0 dB"; }));
    EXPECT_EQ(view->rows()->levelLabel(2)->text(), "—");
    EXPECT_EQ(view->rows()->slider(2)->value(), -1000);
}

TEST_F(TesiraViewTest, SearchHidesRowsButNeitherTheCountNorTheSelection) {
    makeView();
    client->connectTo(fake.host());
    ASSERT_TRUE(ready());
    typeSearch("MUTE");
    EXPECT_EQ(listed(), QStringList{"Mute 2 | 1 ch · mute"});
    EXPECT_EQ(text("listHeader"), "Level & mute blocks (2)");
    EXPECT_EQ(client->selected(), "Level1");  // hidden, still shown
    EXPECT_EQ(text("alias"), "Level1");
    typeSearch(" mute");
    EXPECT_TRUE(listed().isEmpty());
    typeSearch("");
    EXPECT_EQ(listed().size(), 2);
    EXPECT_EQ(find<QListWidget>("blockList")->currentRow(), 0);
}

TEST_F(TesiraViewTest, RecallsAPresetOnlyForAWholeNumber) {
    makeView();
    client->connectTo(fake.host());
    ASSERT_TRUE(ready());
    auto* recall = find<QPushButton>("recall");
    for (const char* bad : {"", " 12", "1.5", "12a", "9223372036854775808"}) {
        typePreset(bad);
        EXPECT_FALSE(recall->isEnabled()) << bad;
    }
    typePreset("+1001");
    EXPECT_TRUE(recall->isEnabled());
    // Return in the field does nothing.
    QTest::keyClick(find<QLineEdit>("preset"), Qt::Key_Return);
    recall->click();
    ASSERT_TRUE(until([&] { return !find("result")->isHidden(); }));
    EXPECT_EQ(text("result"), "Recalled preset 1001.");
    EXPECT_EQ(fake.commands().count("DEVICE recallPreset 1001"), 1);
    EXPECT_EQ(find<QLineEdit>("preset")->text(), "+1001");
    typePreset("-4");
    recall->click();
    ASSERT_TRUE(until([&] { return text("result") == "Preset -4: Preset -4 not found"; }));
}

TEST_F(TesiraViewTest, WithoutBlocksTheDetailSaysSo) {
    fake.blocks.clear();
    makeView();
    client->connectTo(fake.host());
    ASSERT_TRUE(ready(0));
    EXPECT_EQ(text("listHeader"), "Level & mute blocks (0)");
    EXPECT_EQ(detail(), find("detailNote"));
    EXPECT_EQ(text("detailNote"), "No level or mute blocks with instance tags were found.");
}

TEST_F(TesiraViewTest, BuildsChannelRowsAsTheyScrollIntoSight) {
    fake.blocks = {{"Matrix", 64, true, true, -100.0, 12.0, {}, {}, {}, {}, {}}};
    makeView();
    client->connectTo(fake.host());
    ASSERT_TRUE(ready(1));
    TesiraChannelRows* rows = view->rows();
    const int first = rows->builtRows();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 64);
    EXPECT_FALSE(rows->slider(64));
    auto* bar = find<QScrollArea>("channels")->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_TRUE(rows->slider(64));
    EXPECT_LT(rows->builtRows(), 64);
    EXPECT_EQ(rows->levelLabel(64)->text(), "-10.0 dB");
}

TEST_F(TesiraViewTest, TakesAnotherToolsRequestWhenShownAndWhileShown) {
    model->setHostRequest(SidebarItem::Kind::tesira, fake.host().toStdString());
    makeView();
    EXPECT_FALSE(model->hostRequest(SidebarItem::Kind::tesira));
    EXPECT_EQ(view->bar()->host(), fake.host());
    EXPECT_EQ(client->host(), fake.host());
    ASSERT_TRUE(ready());
    EXPECT_FALSE(Defaults::contains(QStringLiteral("tesira.recent")));

    // While shown: the request replaces the connection, as given.
    FakeTesira other;
    other.blocks.pop_back();
    const QString requested = other.host();
    model->setHostRequest(SidebarItem::Kind::tesira, requested.toStdString());
    EXPECT_FALSE(model->hostRequest(SidebarItem::Kind::tesira));
    EXPECT_EQ(view->bar()->host(), requested);
    ASSERT_TRUE(ready(1));
    EXPECT_EQ(other.connections(), 1);
    EXPECT_FALSE(Defaults::contains(QStringLiteral("tesira.recent")));
}

TEST_F(TesiraViewTest, TheSidebarsTesiraToolShowsThisPane) {
    QWidget* pane = PaneRegistry::standard().make(*model, SidebarItem::plain(SidebarItem::Kind::tesira));
    EXPECT_TRUE(dynamic_cast<TesiraView*>(pane));
    delete pane;
}

}  // namespace TesiraViewTests
