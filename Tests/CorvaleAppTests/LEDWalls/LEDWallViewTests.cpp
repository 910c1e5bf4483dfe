// The LED Walls screen offscreen: the add bar, requests from other tools, removal, the card's title and
// menu, and the two control pages against the fake processors.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "LEDWalls/LEDWallCard.h"
#include "LEDWalls/LEDWallManager.h"
#include "LEDWalls/LEDWallNovaPage.h"
#include "LEDWalls/LEDWallTesseraPage.h"
#include "LEDWalls/LEDWallTestSupport.h"
#include "LEDWalls/LEDWallView.h"
#include "Model/AppModel.h"
#include "Platform/Defaults.h"
#include "Ui/CardGrid.h"
#include "Ui/ElidedLabel.h"
#include "Ui/StateColors.h"

using LEDWall::Brand;

class LEDWallViewTest : public LEDWallTest {
protected:
    void SetUp() override {
        LEDWallTest::SetUp();
        makeModel();
        manager = std::make_unique<LEDWallManager>(options());
        view = std::make_unique<LEDWallView>(*model, *manager);
        view->resize(900, 700);
    }

    void TearDown() override {
        view.reset();
        manager.reset();
        LEDWallTest::TearDown();
    }

    void show() {
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    LEDWallCard* shownCard(const QString& host) {
        LEDWallCard* card = nullptr;
        EXPECT_TRUE(soon([&] { return (card = view->card(host)) != nullptr; }));
        return card;
    }

    std::vector<std::string> hosts() const {
        std::vector<std::string> out;
        for (const auto* client : manager->clients()) out.push_back(client->config().host);
        return out;
    }

    static QString savedWalls() { return Defaults::value(LEDWallManager::key).toString(); }

    // Answers the card's open blackout confirmation with one of its buttons.
    static void answer(LEDWallCard* card, const char* button) {
        ASSERT_TRUE(card->confirmation());
        card->confirmation()->findChild<QPushButton*>(QLatin1String(button))->click();
        ASSERT_TRUE(soon([&] { return card->confirmation() == nullptr; }));
    }

    std::unique_ptr<LEDWallManager> manager;
    std::unique_ptr<LEDWallView> view;
};


TEST_F(LEDWallViewTest, TheAddBarTakesATrimmedIPv4AddressWithItsPort) {
    show();
    QLineEdit* field = view->hostField();
    ASSERT_TRUE(view->hint());
    EXPECT_EQ(view->hint()->text(),
              "Add a NovaStar or Brompton processor by IP \u2014 or right-click one in a network scan.");
    EXPECT_EQ(view->brandPicker()->itemText(0), "NovaStar");
    EXPECT_EQ(view->brandPicker()->itemText(1), "Brompton Tessera");

    const struct {
        const char* text;
        bool enabled;
    } cases[] = {{"", false}, {"   ", false}, {":5300", false}, {"wall.local", false}, {"10.0.0.256", false},
                 {"10.0.0", false}, {"10.0.0.5:", true}, {"10.0.0.5:5300", true}, {" 10.0.0.5\t", true}};
    for (const auto& c : cases) {
        field->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(view->addButton()->isEnabled(), c.enabled) << c.text;
    }

    // Return with a refused draft changes nothing and keeps the text.
    field->setText(QStringLiteral("wall.local"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(manager->clients().empty());
    EXPECT_EQ(field->text(), "wall.local");

    // Cards start their clients: every address added here is on loopback.
    view->brandPicker()->setCurrentIndex(1);
    field->setText(QStringLiteral("  127.0.0.5  "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(hosts(), std::vector<std::string>{"127.0.0.5"});
    EXPECT_EQ(manager->clients().front()->config().brand, Brand::brompton);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(view->brandPicker()->currentIndex(), 1);
    EXPECT_EQ(view->hint(), nullptr);
    ASSERT_TRUE(shownCard("127.0.0.5"));

    view->brandPicker()->setCurrentIndex(0);
    field->setText(QStringLiteral("127.0.0.5:9"));
    view->addButton()->click();
    // The same host as another brand adds nothing, and the field is cleared all the same.
    field->setText(QStringLiteral("127.0.0.5"));
    view->addButton()->click();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(hosts(), (std::vector<std::string>{"127.0.0.5", "127.0.0.5:9"}));
    EXPECT_EQ(manager->clients().front()->config().brand, Brand::brompton);
}

TEST_F(LEDWallViewTest, RequestsFromOtherToolsAreConsumedAsSent) {
    // A request made while the screen is not shown waits for it.
    model->setLEDRequest(LEDRequest{"localhost:9", Brand::brompton});
    EXPECT_TRUE(manager->clients().empty());
    show();
    EXPECT_FALSE(model->ledRequest().has_value());
    EXPECT_EQ(hosts(), std::vector<std::string>{"localhost:9"});  // not an address, added as sent
    EXPECT_EQ(manager->clients().front()->config().brand, Brand::brompton);

    // While shown, each new request is taken at once; one for a listed host only clears the request.
    model->setLEDRequest(LEDRequest{"127.0.0.9:9", Brand::novastar});
    EXPECT_FALSE(model->ledRequest().has_value());
    model->setLEDRequest(LEDRequest{"localhost:9", Brand::novastar});
    EXPECT_FALSE(model->ledRequest().has_value());
    EXPECT_EQ(hosts(), (std::vector<std::string>{"localhost:9", "127.0.0.9:9"}));
    EXPECT_EQ(manager->clients().front()->config().brand, Brand::brompton);

    view->hide();
    model->setLEDRequest(LEDRequest{"127.0.0.10:9", Brand::novastar});
    EXPECT_TRUE(model->ledRequest().has_value());
    show();
    EXPECT_FALSE(model->ledRequest().has_value());
    EXPECT_EQ(hosts().size(), 3u);
}

TEST_F(LEDWallViewTest, CardsStartTheirClientsAndRemovalStopsOnlyThatOne) {
    FakeNovaStar first;
    FakeNovaStar second(QHostAddress(QStringLiteral("127.0.0.3")));
    ASSERT_TRUE(first.listen());
    ASSERT_TRUE(second.listen());
    manager->add(first.host().toStdString(), Brand::novastar);
    manager->add(second.host().toStdString(), Brand::novastar);
    manager->add("127.0.0.4:9", Brand::novastar);
    show();
    LEDWallCard* card = shownCard(first.host());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title()->fullText(), "NovaStar");
    ASSERT_TRUE(soon([&] { return first.connectionsAccepted() == 1 && second.connectionsAccepted() == 1; }));
    ASSERT_TRUE(soon([&] { return card->dot()->color() == StateColors::green(); }));
    EXPECT_FALSE(card->failure()->isVisibleTo(card));

    LEDWallClient* removed = manager->clients()[1];
    LEDWallCard* secondCard = view->card(removed);
    ASSERT_TRUE(secondCard);
    secondCard->chooseRemove();
    EXPECT_EQ(hosts(), (std::vector<std::string>{first.host().toStdString(), "127.0.0.4:9"}));
    EXPECT_EQ(view->card(second.host()), nullptr);
    EXPECT_TRUE(savedWalls().contains(first.host()));
    EXPECT_FALSE(savedWalls().contains(second.host()));
    // No reconnection follows: the retry timer is gone with the client's wish to run.
    timers->advance(Ms(60000));
    EXPECT_EQ(second.connectionsAccepted(), 1);
    EXPECT_EQ(view->card(first.host()), card);

    // However wide the window, the cards stay one under another.
    view->resize(1800, 700);
    auto* grid = view->findChild<CardGrid*>();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(soon([&] { return grid->viewport()->width() > 1500; }));
    EXPECT_EQ(grid->columns(), 1);
    EXPECT_GT(view->card(first.host())->width(), 1400);
}

TEST_F(LEDWallViewTest, TheCardMenuAndTitles) {
    LEDWallClient* novaClient = manager->add("127.0.0.5:9", Brand::novastar);
    manager->add("127.0.0.6:9", Brand::brompton);
    {
        // A new card shows a yellow dot until its client says more.
        LEDWallCard fresh(*novaClient, {});
        EXPECT_EQ(fresh.dot()->color(), StateColors::yellow());
        EXPECT_FALSE(fresh.failure()->isVisibleTo(&fresh));
    }
    show();
    LEDWallCard* nova = shownCard("127.0.0.5:9");
    LEDWallCard* bromp = shownCard("127.0.0.6:9");
    ASSERT_TRUE(nova && bromp);
    EXPECT_EQ(nova->title()->fullText(), "NovaStar");
    EXPECT_EQ(bromp->title()->fullText(), "Brompton Tessera");
    // Nothing listens there: the failure shows in red with its message.
    ASSERT_TRUE(soon([&] { return nova->dot()->color() == StateColors::red(); }));
    EXPECT_TRUE(nova->failure()->isVisibleTo(nova));
    EXPECT_FALSE(nova->failure()->fullText().isEmpty());

    ASSERT_EQ(bromp->presetsMenu(), nullptr);
    ASSERT_TRUE(nova->presetsMenu());
    QStringList titles;
    for (QAction* action : nova->presetsMenu()->actions()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{"4", "8", "16", "26", "32"}));
    EXPECT_EQ(nova->novaPage()->presetCount(), 8);
    nova->presetsMenu()->actions()[3]->trigger();
    EXPECT_EQ(nova->novaPage()->presetCount(), 26);
    EXPECT_EQ(nova->novaPage()->presetButton(26)->text(), "26");
    EXPECT_TRUE(savedWalls().contains(R"({"host":"127.0.0.5:9","brand":"NovaStar","presets":26})"));
    novaClient->setPresets(0);
    EXPECT_EQ(nova->novaPage()->presetCount(), 1);
}

TEST_F(LEDWallViewTest, NovaStarPageSendsOnReleaseAndAsksBeforeBlackout) {
    FakeNovaStar fake;
    ASSERT_TRUE(fake.listen());
    LEDWallClient* wall = manager->add(fake.host().toStdString(), Brand::novastar);
    show();
    LEDWallCard* card = shownCard(fake.host());
    ASSERT_TRUE(card);
    LEDWallNovaPage* page = card->novaPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->levelText()->text(), "50%");
    EXPECT_EQ(page->note()->text(),
              "NovaStar's protocol can't read state back \u2014 this shows what Vantrel last sent.");
    ASSERT_TRUE(soon([&] { return fake.connectionsAccepted() == 1; }));

    // Dragging sends nothing; letting go sends the level byte.
    QSlider* slider = page->slider();
    slider->setSliderDown(true);
    slider->setValue(200);
    slider->setValue(500);
    EXPECT_EQ(page->levelText()->text(), "50%");
    EXPECT_TRUE(wall->sent().isEmpty());
    slider->setSliderDown(false);
    ASSERT_TRUE(soon([&] { return fake.writes().size() == 1; }));
    EXPECT_EQ(fake.writes().back(), (FakeNovaStar::Write{0x02000001, QByteArray("\x80", 1)}));
    EXPECT_EQ(wall->sent().value("bright"), "50%");
    slider->setSliderDown(true);
    slider->setValue(996);
    slider->setSliderDown(false);
    EXPECT_EQ(wall->sent().value("bright"), "99%");
    ASSERT_TRUE(soon([&] { return fake.writes().size() == 2; }));
    EXPECT_EQ(fake.writes().back().data, QByteArray("\xFE", 1));

    // Blackout asks first; Cancel sends nothing, the destructive button sends the blackout.
    page->button("Blackout")->click();
    EXPECT_TRUE(card->state().confirmBlack);
    ASSERT_TRUE(card->confirmation());
    EXPECT_EQ(card->confirmation()->text(), "Black out the wall?");
    EXPECT_EQ(card->confirmation()->informativeText(), "The receiving cards go black until you choose Normal display.");
    answer(card, "cancel");
    EXPECT_FALSE(card->state().confirmBlack);
    EXPECT_FALSE(wall->sent().contains("display"));
    page->button("Blackout")->click();
    answer(card, "confirm");
    EXPECT_EQ(wall->sent().value("display"), "Blackout");
    ASSERT_TRUE(soon([&] { return fake.writes().size() == 3; }));
    EXPECT_EQ(fake.writes()[2], (FakeNovaStar::Write{0x02000100, QByteArray("\xFF", 1)}));
    page->button("Normal display")->click();
    EXPECT_EQ(wall->sent().value("display"), "Normal");
    ASSERT_TRUE(soon([&] { return fake.writes().size() == 4; }));
    EXPECT_EQ(fake.writes()[3], (FakeNovaStar::Write{0x02000100, QByteArray("\x00", 1)}));  // not a freeze

    // The preset highlight and the checkbox follow what was sent; the note gains the acknowledgement.
    page->presetButton(3)->click();
    EXPECT_TRUE(page->presetButton(3)->property("highlighted").toBool());
    page->presetButton(5)->click();
    EXPECT_FALSE(page->presetButton(3)->property("highlighted").toBool());
    EXPECT_TRUE(page->presetButton(5)->property("highlighted").toBool());
    page->lowLatency()->click();
    EXPECT_EQ(wall->sent().value("latency"), "On");
    EXPECT_TRUE(page->lowLatency()->isChecked());
    ASSERT_TRUE(soon([&] { return fake.writes().size() == 7; }));
    EXPECT_EQ(fake.writes()[4], (FakeNovaStar::Write{0x0A000002, QByteArray("\x03", 1)}));
    EXPECT_EQ(fake.badFrames(), 0);
    ASSERT_TRUE(soon([&] { return page->note()->text().contains(QStringLiteral("last acknowledged")); }));
    EXPECT_TRUE(page->note()->text().endsWith(QStringLiteral(".")));
}

TEST_F(LEDWallViewTest, NovaStarLowLatencyIsRecordedEvenWithoutAProcessor) {
    manager->add("127.0.0.5:9", Brand::novastar);
    show();
    LEDWallCard* card = shownCard("127.0.0.5:9");
    ASSERT_TRUE(card);
    card->novaPage()->lowLatency()->click();
    EXPECT_TRUE(card->novaPage()->lowLatency()->isChecked());
    card->novaPage()->lowLatency()->click();
    EXPECT_FALSE(card->novaPage()->lowLatency()->isChecked());
    EXPECT_EQ(card->client()->sent().value("latency"), "Off");
}

TEST_F(LEDWallViewTest, TesseraPageShowsThePolledStateAndWritesOneResourceAtATime) {
    FakeTessera fake({QHostAddress(QStringLiteral("127.0.0.6")), 0, std::nullopt});
    ASSERT_TRUE(fake.listen());
    fake.values["system/processor-name"] = "Wall A";
    fake.values["system/processor-type"] = "sx40";
    fake.values["project/name"] = "Show";
    fake.values["output/global-colour/brightness"] = 800;
    fake.values["override/test-pattern/type"] = "scrolling-grid";
    fake.values["presets/active/number"] = 3;
    fake.values["presets/active/name"] = "Preset 3";
    fake.values["input/active/source/port-type"] = "hdmi";
    fake.values["input/active/source/port-number"] = 2;
    LEDWallClient* wall = manager->add(fake.host().toStdString(), Brand::brompton);

    // Before anything is read: the empty page.
    LEDWallCard fresh(*wall, {});
    LEDWallTesseraPage* empty = fresh.tesseraPage();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->slider()->value(), 1000);
    EXPECT_EQ(empty->brightnessText()->text(), "\u2014");
    EXPECT_FALSE(empty->blackout()->isChecked() || empty->freeze()->isChecked() || empty->testPattern()->isChecked());
    EXPECT_EQ(empty->patternPicker()->currentText(), "Smpte Bars");
    EXPECT_EQ(empty->presetLabel()->text(), "\u2014");
    EXPECT_TRUE(empty->presetName()->fullText().isEmpty());
    EXPECT_EQ(empty->inputTypePicker()->currentText(), "\u2014");
    EXPECT_EQ(empty->inputNumberPicker()->currentText(), "1");
    EXPECT_FALSE(empty->errorLine()->isVisibleTo(&fresh));

    show();
    LEDWallCard* card = shownCard(fake.host());
    ASSERT_TRUE(card);
    ASSERT_TRUE(soon([&] { return wall->bromp().inputNumber == 2 && !wall->busy(); }));
    LEDWallTesseraPage* page = card->tesseraPage();
    EXPECT_EQ(card->title()->fullText(), "Wall A \u00B7 SX40 \u00B7 Show");
    EXPECT_EQ(card->dot()->color(), StateColors::green());
    EXPECT_EQ(page->slider()->value(), 800);
    EXPECT_EQ(page->brightnessText()->text(), "800 nits");
    EXPECT_EQ(page->patternPicker()->currentText(), "Scrolling Grid");
    EXPECT_EQ(page->presetLabel()->text(), "3");
    EXPECT_EQ(page->presetName()->fullText(), "Preset 3");
    EXPECT_EQ(page->inputTypePicker()->currentText(), "HDMI");
    EXPECT_EQ(page->inputTypePicker()->count(), 3);  // no "—" once the type is known
    EXPECT_EQ(page->inputNumberPicker()->currentText(), "2");
    fake.server().clearLog();

    // The slider writes the rounded value on release.
    page->slider()->setSliderDown(true);
    page->slider()->setValue(1235);
    EXPECT_TRUE(fake.log().isEmpty());
    page->slider()->setSliderDown(false);
    ASSERT_TRUE(soon([&] { return wall->bromp().brightness == 1240 && !wall->busy(); }));
    EXPECT_EQ(fake.log(), QStringList{"PUT output/global-colour/brightness {\"data\":1240}"});
    EXPECT_EQ(page->brightnessText()->text(), "1240 nits");

    // Blackout asks first; the toggle stays off until the processor reports it.
    fake.server().clearLog();
    page->blackout()->click();
    EXPECT_FALSE(page->blackout()->isChecked());
    ASSERT_TRUE(card->confirmation());
    EXPECT_EQ(card->confirmation()->informativeText(), "The output goes black until you turn Blackout off.");
    answer(card, "cancel");
    EXPECT_TRUE(fake.log().isEmpty());
    page->blackout()->click();
    answer(card, "confirm");
    ASSERT_TRUE(soon([&] { return page->blackout()->isChecked(); }));
    EXPECT_EQ(fake.log(), QStringList{"PUT override/blackout/enabled {\"data\":true}"});
    // Off is written at once.
    page->blackout()->click();
    EXPECT_TRUE(page->blackout()->isChecked());
    ASSERT_TRUE(soon([&] { return !page->blackout()->isChecked(); }));
    EXPECT_EQ(fake.log().back(), "PUT override/blackout/enabled {\"data\":false}");

    // The stepper writes the next preset, and the full read after it brings its name.
    fake.server().clearLog();
    page->presetUp()->click();
    ASSERT_TRUE(soon([&] { return page->presetName()->fullText() == "Preset 4" && !wall->busy(); }));
    EXPECT_EQ(fake.log().front(), "PUT presets/active/number {\"data\":4}");
    EXPECT_EQ(fake.log().size(), 13);
    EXPECT_EQ(page->presetLabel()->text(), "4");

    // The pickers write their entry's value.
    fake.server().clearLog();
    page->inputTypePicker()->setCurrentIndex(2);
    emit page->inputTypePicker()->activated(2);  // SDI
    EXPECT_EQ(page->inputTypePicker()->currentText(), "HDMI");  // until the processor answers
    ASSERT_TRUE(soon([&] { return page->inputTypePicker()->currentText() == "SDI" && !wall->busy(); }));
    EXPECT_EQ(fake.log().front(), "PUT input/active/source/port-type {\"data\":\"sdi\"}");
    fake.server().clearLog();
    emit page->inputNumberPicker()->activated(0);
    ASSERT_TRUE(soon([&] { return page->inputNumberPicker()->currentText() == "1" && !wall->busy(); }));
    EXPECT_EQ(fake.log().front(), "PUT input/active/source/port-number {\"data\":1}");

    // A refused write shows on the error line, as plain text.
    fake.server().failPath("/api/override/freeze/enabled",
                           FakeHttp::Response::json(R"({"response-code":"<b>Busy</b>"})", 400));
    page->freeze()->click();
    ASSERT_TRUE(soon([&] { return page->errorLine()->isVisibleTo(card); }));
    EXPECT_EQ(page->errorLine()->text(), "override/freeze/enabled: <b>Busy</b>");
    EXPECT_EQ(page->errorLine()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(page->freeze()->isChecked());
}
