// Pictures of the Tesira tool for people to look at, taken by scripts/screenshot-dsp under a real X server.
// Not part of the suite (disabled); it saves PNGs into $VANTREL_SHOT_DIR. The server is the fake on
// 127.0.0.1, the client's timers are moved by hand.
#include "Support/ModelHarness.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "Audio/TesiraClient.h"
#include "Audio/TesiraView.h"
#include "Support/FakeNetwork.h"
#include "Support/ManualTimers.h"
#include "Support/Screenshot.h"
#include "Ui/ConnectBar.h"
#include "Tesira/FakeTesira.h"

namespace TesiraScreenshots {

namespace {

using Status = TesiraClient::Status;

class TesiraScreenshots : public ModelTest {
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
        fake.blocks = {
            {"Program Level", 8, true, true, -100.0, 12.0, {}, {}, {}, {}, {}},
            {"Stage Mutes", 4, false, true, -100.0, 12.0, {}, {{2, true}, {4, true}}, {}, {}, {}},
            {"Lobby Level", 2, true, false, -60.0, 6.0, {{1, -18.0}, {2, -18.0}}, {}, {}, {}, {}},
            {"Ceiling Zone 3 \u2014 Breakout Room with a long tag", 1, true, true, -100.0, 12.0, {}, {}, {}, {}, {}},
            {"Wireless Mics", 6, true, true, -100.0, 12.0, {}, {}, {}, {}, {}},
        };
        fake.block("Program Level")->levels = {{1, 0.0}, {2, -3.5}, {3, -12.0}, {4, -0.04}, {5, 6.0},
                                               {6, -100.0}, {7, 12.0}, {8, -24.8}};
        fake.block("Program Level")->mutes = {{3, true}, {6, true}};
    }
    void TearDown() override {
        view.reset();
        client.reset();
        ModelTest::TearDown();
    }
    void makeView() {
        view = std::make_unique<TesiraView>(*model, *client);
        view->resize(900, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->flush();
    }
    bool until(const std::function<bool()>& condition) {
        return QTest::qWaitFor([&] {
            view->flush();
            return condition();
        }, 10000);
    }
    // Discovery over and every channel of the selected block read.
    bool read(const std::string& alias) {
        return until([&] {
            if (client->status().kind != Status::Kind::connected || client->probing() || client->selected() != alias)
                return false;
            const Tesira::Block* b = client->block(alias);
            return b && (!b->hasMute || int(b->mutes.size()) == b->channels) &&
                   (!b->hasLevel || int(b->levels.size()) == b->channels);
        });
    }
    void select(int row) { view->findChild<QListWidget*>(QStringLiteral("blockList"))->setCurrentRow(row); }
    void save(const char* name) {
        const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QDir::tempPath());
        view->flush();
        EXPECT_TRUE(saveScreenshot(*view, dir + "/" + name));
    }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    FakeTesira fake;
    std::unique_ptr<TesiraClient> client;
    std::unique_ptr<TesiraView> view;
};

}  // namespace

TEST_F(TesiraScreenshots, DISABLED_Tesira) {
    makeView();
    view->bar()->setHost(fake.host());
    view->bar()->go();

    // The blocks found, a mute-only block selected.
    ASSERT_TRUE(read("Program Level"));
    select(1);
    ASSERT_TRUE(read("Stage Mutes"));
    save("tesira-blocks.png");

    // A level and mute block of eight channels.
    select(0);
    ASSERT_TRUE(read("Program Level"));
    save("tesira-level-mute.png");

    // A preset recalled, then one the server does not have.
    auto* preset = view->findChild<QLineEdit*>(QStringLiteral("preset"));
    auto* recall = view->findChild<QPushButton*>(QStringLiteral("recall"));
    ASSERT_TRUE(preset && recall);
    preset->setText(QStringLiteral("1001"));
    emit preset->textEdited(preset->text());
    recall->click();
    ASSERT_TRUE(until([&] { return client->lastResult() == QStringLiteral("Recalled preset 1001."); }));
    save("tesira-preset.png");

    preset->setText(QStringLiteral("42"));
    emit preset->textEdited(preset->text());
    recall->click();
    ASSERT_TRUE(until([&] { return client->lastResult() && client->lastResult()->startsWith(QStringLiteral("Preset 42")); }));
    save("tesira-preset-missing.png");
}

}  // namespace TesiraScreenshots
