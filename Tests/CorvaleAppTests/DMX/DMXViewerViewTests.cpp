#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "DMX/DMXSceneRow.h"
#include "DMX/DMXSceneStore.h"
#include "DMX/DMXScenesPanel.h"
#include "DMX/DMXViewerView.h"
#include "DMXTestSupport.h"
#include "Platform/Defaults.h"
#include "Support/ManualTimers.h"
#include "Support/ModelHarness.h"

namespace {

class DMXViewerPage : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        makeModel();
    }

    DMXViewerController::Environment pageEnvironment(bool listenOnShow = false) {
        DMXViewerController::Environment env;
        env.receiver.sacnPort = DMXTest::freePort();
        env.receiver.artNetPort = DMXTest::freePort();
        env.timers = timers;
        env.listenOnShow = [listenOnShow] { return listenOnShow; };
        env.secondsSince2001 = [] { return 752000000.0; };
        env.playerSourceName = QStringLiteral("Vantrel (test)");
        return env;
    }

    DMXSceneStore& store() { return *model->dmxScenes(); }

    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
};

}  // namespace

TEST_F(DMXViewerPage, FirstRunSettingsAndTheStoredOnes) {
    {
        DMXViewerView page(*model, pageEnvironment());
        const auto& s = page.controller().settings();
        EXPECT_EQ(s.sacnFrom, 1);
        EXPECT_EQ(s.sacnTo, 8);
        EXPECT_TRUE(s.useSACN);
        EXPECT_TRUE(s.useArtNet);
        EXPECT_FALSE(s.percent);
        EXPECT_EQ(page.listenButton()->text(), "Listen");
        page.controller().setSacnFrom(9);
        page.controller().setUseArtNet(false);
        page.controller().setPercent(true);
    }
    // The settings keep their types across a restart.
    EXPECT_EQ(Defaults::boolValue("dmx.artnet"), false);
    EXPECT_EQ(Defaults::boolValue("dmx.percent"), true);
    DMXViewerView again(*model, pageEnvironment());
    EXPECT_EQ(again.controller().settings().sacnFrom, 9);
    EXPECT_FALSE(again.controller().settings().useArtNet);
    EXPECT_TRUE(again.percentButton()->isChecked());
    EXPECT_FALSE(again.listenButton()->isEnabled()) << "9 to 8 is no range while sACN is on";
}

TEST_F(DMXViewerPage, ShowingPicksAnOfferedInterfaceAndTheEmptyStates) {
    Defaults::set("dmx.interface", QStringLiteral("Removed adapter"));
    DMXViewerView page(*model, pageEnvironment());
    page.show();
    const auto names = DMXViewerRules::candidateNames(model->services());
    EXPECT_EQ(page.controller().settings().interfaceName, names.empty() ? std::string() : names.front());
    EXPECT_EQ(page.emptyText()->text(), "Choose an interface and press Listen.");
    EXPECT_TRUE(page.placeholder()->text().isEmpty());
    EXPECT_FALSE(page.showsStreams());
}

TEST_F(DMXViewerPage, TheDelayedListenStartsNothingForAReversedRangeOrAHiddenPage) {
    Defaults::set("dmx.sacnFrom", 9);
    Defaults::set("dmx.sacnTo", 8);
    DMXViewerView page(*model, pageEnvironment(true));
    page.show();
    timers->advance(std::chrono::milliseconds(1000));
    EXPECT_FALSE(page.controller().receiver().running());
    EXPECT_TRUE(page.controller().receiver().fds().empty());

    // A valid range listens a second after showing; hiding the page stops it and closes its sockets.
    page.controller().setSacnFrom(1);
    page.hide();
    page.show();
    timers->advance(std::chrono::milliseconds(999));
    EXPECT_FALSE(page.controller().receiver().running());
    timers->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(page.controller().receiver().running());
    EXPECT_EQ(page.listenButton()->text(), "Stop");
    EXPECT_FALSE(page.controller().receiver().fds().empty());
    page.hide();
    EXPECT_FALSE(page.controller().receiver().running());
    EXPECT_TRUE(page.controller().receiver().fds().empty());

    // Hidden within the second: the delayed listen does nothing.
    page.show();
    page.hide();
    timers->advance(std::chrono::milliseconds(2000));
    EXPECT_FALSE(page.controller().receiver().running());
}

TEST_F(DMXViewerPage, CaptureNamingSaveCancelRenameAndDelete) {
    DMXViewerView page(*model, pageEnvironment());
    DMXScenesPanel* panel = page.scenesPanel();
    EXPECT_FALSE(panel->captureButton()->isEnabled());
    EXPECT_EQ(panel->captureButton()->toolTip(), "Listen first \u2014 capture saves what's on the network");
    EXPECT_TRUE(panel->emptyHint()->isVisibleTo(panel));

    // Cancel stores nothing.
    page.controller().capture();
    ASSERT_NE(panel->namingDialog(), nullptr);
    EXPECT_EQ(panel->nameField()->text(), "Scene 1");
    EXPECT_EQ(panel->namingMessage()->text(), "0 universes captured.");
    panel->namingDialog()->reject();
    EXPECT_FALSE(page.controller().naming().has_value());
    EXPECT_TRUE(store().scenes().empty());
    EXPECT_FALSE(QFile::exists(store().filePath()));

    // Save appends the row and writes the file; a blank name keeps the capture's.
    page.controller().capture();
    ASSERT_NE(panel->namingDialog(), nullptr);
    panel->nameField()->clear();
    QTest::keyClicks(panel->nameField(), QStringLiteral("  "));
    panel->namingDialog()->accept();
    ASSERT_EQ(store().scenes().size(), 1u);
    EXPECT_EQ(store().scenes()[0].name, "Scene");
    EXPECT_TRUE(QFile::exists(store().filePath()));
    ASSERT_EQ(panel->rows().size(), 1u);
    EXPECT_FALSE(panel->emptyHint()->isVisibleTo(panel));

    // Rename goes through update: no second copy, no message.
    DMXSceneRow* row = panel->rows()[0];
    row->action(QStringLiteral("Rename\u2026"))->trigger();
    ASSERT_NE(panel->namingDialog(), nullptr);
    EXPECT_EQ(panel->nameField()->text(), "Scene");
    EXPECT_FALSE(panel->namingMessage()->isVisibleTo(panel->namingDialog()));
    QTest::keyClicks(panel->nameField(), QStringLiteral(" Wash"));
    panel->namingDialog()->accept();
    ASSERT_EQ(store().scenes().size(), 1u);
    EXPECT_EQ(store().scenes()[0].name, "Scene Wash");

    // The next capture proposes the next number.
    page.controller().capture();
    EXPECT_EQ(page.controller().name(), "Scene 2");
    page.controller().cancelNaming();

    // The delete confirmation: Cancel keeps the scene, Delete removes it.
    panel->rows()[0]->action(QStringLiteral("Delete\u2026"))->trigger();
    ASSERT_NE(panel->deleteConfirmation(), nullptr);
    EXPECT_EQ(panel->deleteConfirmation()->text(), "Delete \u201CScene Wash\u201D?");
    panel->deleteConfirmation()->reject();
    EXPECT_EQ(store().scenes().size(), 1u);
    panel->rows()[0]->action(QStringLiteral("Delete\u2026"))->trigger();
    ASSERT_NE(panel->deleteConfirmation(), nullptr);
    for (QAbstractButton* b : panel->deleteConfirmation()->buttons()) {
        if (b->text() == "Delete") b->click();
    }
    EXPECT_TRUE(store().scenes().empty());
}

TEST_F(DMXViewerPage, RowMenuChoicesGoThroughUpdate) {
    store().setScenes({DMXScene::make("Look", 752000000.0, {{"sACN", 1, {1}, std::nullopt}}, DMXScene::Output::sACN, 120)});
    DMXViewerView page(*model, pageEnvironment());
    DMXScenesPanel* panel = page.scenesPanel();
    ASSERT_EQ(panel->rows().size(), 1u);
    QAction* custom = panel->rows()[0]->action(QStringLiteral("120"));
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(custom->isChecked());
    panel->rows()[0]->action(QStringLiteral("150 \u2014 override the console"))->trigger();
    EXPECT_EQ(store().scenes()[0].priority, 150);
    ASSERT_EQ(panel->rows().size(), 1u);
    EXPECT_EQ(panel->rows()[0]->action(QStringLiteral("120")), nullptr) << "four choices again";

    panel->rows()[0]->action(QStringLiteral("Art-Net"))->trigger();
    EXPECT_EQ(store().scenes()[0].output, DMXScene::Output::artNet);
    EXPECT_EQ(store().scenes()[0].priority, 150);
    EXPECT_TRUE(panel->rows()[0]->summaryLabel()->fullText().startsWith(QStringLiteral("1 universe \u00B7 Art-Net \u00B7 ")));
}
