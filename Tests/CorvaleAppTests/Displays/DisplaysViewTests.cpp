// The Displays screen offscreen: the add row, display requests, card texts, the controls' frames,
// Wake-on-LAN, the display ID menu, removal and the lazy grid.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

#include "Ui/CardGrid.h"
#include "Displays/DisplayCard.h"
#include "Displays/DisplayFrames.h"
#include "Displays/DisplaysManager.h"
#include "Displays/DisplaysTestSupport.h"
#include "Displays/DisplaysView.h"
#include "Ui/ElidedLabel.h"

namespace DisplaysViewTests {

namespace {

using Displays::Brand;

QByteArray bytes(const Displays::Frame& frame) {
    return QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
}

class DisplaysViewTest : public DisplaysTest {
protected:
    void SetUp() override {
        DisplaysTest::SetUp();
        makeModel();
        DisplaysManager::Options options;
        options.client.timers = timers;
        options.client.port = [this](Brand brand) { return fakes.count(brand) ? fakes[brand]->port() : quint16(1); };
        options.readARP = [] { return std::map<std::string, std::string>{}; };
        manager = std::make_unique<DisplaysManager>(options);
        view = std::make_unique<DisplaysView>(*model, *manager);
        view->resize(900, 700);
    }

    void show() {
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    FakeDisplay& fake(Brand brand) {
        if (!fakes.count(brand)) fakes[brand] = std::make_unique<FakeDisplay>(FakeDisplay::Dialect(int(brand)));
        return *fakes[brand];
    }

    // A shown card of a display at the fake of its brand, connected and through its first read-back.
    DisplayCard* connectedCard(Brand brand, std::optional<std::string> mac = std::nullopt) {
        FakeDisplay& display = fake(brand);
        manager->add("127.0.0.1", brand, mac);
        DisplayCard* card = view->card(QStringLiteral("127.0.0.1"));
        EXPECT_TRUE(card);
        if (!card) return nullptr;
        DisplayClient* client = card->client();
        EXPECT_TRUE(eventually([&] { return client->status().kind == DisplayClient::Status::Kind::connected; }));
        pumpAll(*client);
        EXPECT_TRUE(eventually([&] { return display.received().size() == Displays::queries(brand, 1).size(); }));
        return card;
    }

    void pumpAll(DisplayClient& client) {
        while (client.queuedFrames() > 0) timers->advance(Ms(600));
    }

    // The frames the display got after the first `skip`.
    static std::vector<QByteArray> framesAfter(const FakeDisplay& display, std::size_t skip) {
        std::vector<QByteArray> out;
        for (std::size_t i = skip; i < display.received().size(); ++i) out.push_back(display.received()[i].frame);
        return out;
    }

    std::map<Brand, std::unique_ptr<FakeDisplay>> fakes;
    std::unique_ptr<DisplaysManager> manager;
    std::unique_ptr<DisplaysView> view;
};

TEST_F(DisplaysViewTest, TheAddRowTakesATrimmedAddressAndTheChosenBrand) {
    show();
    auto* host = view->findChild<QLineEdit*>("host");
    auto* add = view->findChild<QPushButton*>("add");
    auto* brand = view->findChild<QComboBox*>("brand");
    ASSERT_TRUE(host && add && brand);
    EXPECT_EQ(brand->currentText(), QStringLiteral("Samsung (MDC)"));
    EXPECT_EQ(brand->count(), 4);
    EXPECT_TRUE(view->findChild<QLabel*>("hint")->isVisible());
    for (const char* text : {"", "127.0.0.256", "display.local"}) {
        host->setText(QString::fromUtf8(text));
        EXPECT_FALSE(add->isEnabled()) << text;
        QTest::keyClick(host, Qt::Key_Return);
        EXPECT_TRUE(manager->clients().empty()) << text;
    }
    brand->setCurrentIndex(1);
    host->setText(QStringLiteral("  127.0.0.20 "));
    EXPECT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(manager->clients().size(), 1u);
    EXPECT_EQ(manager->clients()[0]->config().host, "127.0.0.20");
    EXPECT_EQ(manager->clients()[0]->config().brand, Brand::nec);
    EXPECT_TRUE(host->text().isEmpty());
    EXPECT_EQ(brand->currentIndex(), 1);
    EXPECT_FALSE(view->findChild<QLabel*>("hint"));

    // The same address again: no second card, the saved brand stays, the field is cleared.
    brand->setCurrentIndex(3);
    host->setText(QStringLiteral("127.0.0.20"));
    QTest::keyClick(host, Qt::Key_Return);
    EXPECT_EQ(manager->clients().size(), 1u);
    EXPECT_EQ(manager->clients()[0]->config().brand, Brand::nec);
    EXPECT_TRUE(host->text().isEmpty());
}

TEST_F(DisplaysViewTest, DisplayRequestsAreTakenWhenShownAndWhileShown) {
    model->setDisplayRequest(DisplayRequest{"127.0.0.21", Brand::philips, "00:11:22:33:44:55"});
    EXPECT_TRUE(manager->clients().empty());  // not yet shown
    show();
    ASSERT_EQ(manager->clients().size(), 1u);
    EXPECT_EQ(manager->clients()[0]->config(),
              (Displays::Config{"127.0.0.21", Brand::philips, 1, "00:11:22:33:44:55", std::nullopt}));
    EXPECT_EQ(model->displayRequest(), std::nullopt);
    model->setDisplayRequest(DisplayRequest{"127.0.0.22", Brand::lg, std::nullopt});
    ASSERT_EQ(manager->clients().size(), 2u);
    EXPECT_EQ(model->displayRequest(), std::nullopt);
    // A request for a saved host keeps the saved display as it is.
    model->setDisplayRequest(DisplayRequest{"127.0.0.21", Brand::samsung, std::nullopt});
    EXPECT_EQ(manager->clients().size(), 2u);
    EXPECT_EQ(manager->clients()[0]->config().brand, Brand::philips);
    EXPECT_EQ(model->displayRequest(), std::nullopt);
}

TEST_F(DisplaysViewTest, CardTextsAndTheDisplayIDMenu) {
    show();
    manager->add("127.0.0.20", Brand::nec, std::nullopt);
    DisplayCard* card = view->card(QStringLiteral("127.0.0.20"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->client()->started());
    auto* subtitle = card->findChild<ElidedLabel*>("subtitle");
    EXPECT_EQ(card->findChild<ElidedLabel*>("title")->fullText(), QStringLiteral("127.0.0.20"));
    EXPECT_EQ(subtitle->fullText(), QStringLiteral("Sharp NEC \u00B7 127.0.0.20"));
    card->chooseDisplayID(4);
    EXPECT_EQ(subtitle->fullText(), QStringLiteral("Sharp NEC \u00B7 127.0.0.20 \u00B7 ID 4"));
    const auto saved = Displays::decodeConfigs(Defaults::value(DisplaysManager::key).toString().toStdString());
    ASSERT_TRUE(saved && saved->whole() && !saved->items.empty());
    EXPECT_EQ(saved->items.front().displayID, 4);
    // The power label, the picker's "—" item and the volume number before anything was reported.
    EXPECT_EQ(card->findChild<QLabel*>("power")->text(), QStringLiteral("\u2014"));
    EXPECT_EQ(card->findChild<QComboBox*>("input")->currentText(), QStringLiteral("\u2014"));
    EXPECT_EQ(card->findChild<QLabel*>("volumeText")->text(), QStringLiteral("\u2014"));
    EXPECT_FALSE(card->findChild<QLabel*>("note")->isVisible());
}

TEST_F(DisplaysViewTest, OnWakesADisplayWithASavedMACAndSendsThePowerFrame) {
    show();
    DisplayCard* card = connectedCard(Brand::samsung, "00:11:22:33:44:55");
    ASSERT_TRUE(card);
    auto* on = card->findChild<QPushButton*>("on");
    EXPECT_EQ(on->toolTip(), QStringLiteral("Sends Wake-on-LAN and the power command"));
    QTest::mouseClick(on, Qt::LeftButton);
    EXPECT_FALSE(wol->sent.empty());
    pumpAll(*card->client());
    ASSERT_TRUE(eventually([&] { return fake(Brand::samsung).received().size() == 9; }));
    EXPECT_EQ(framesAfter(fake(Brand::samsung), 4).front(), bytes(Displays::power(Brand::samsung, 1, true)));
    ASSERT_TRUE(eventually([&] { return card->findChild<QLabel*>("power")->text() == QStringLiteral("On"); }));
}

TEST_F(DisplaysViewTest, WithoutAMACOnSendsOnlyTheFrameAndLGOnlyWakes) {
    show();
    DisplayCard* card = connectedCard(Brand::philips);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<QPushButton*>("on")->toolTip(), QStringLiteral("Sends the power command"));
    card->pressOn();
    EXPECT_TRUE(wol->sent.empty());
    EXPECT_EQ(card->client()->queuedFrames(), 4u);  // the frame went out, its read-back waits

    manager->add("127.0.0.30", Brand::lg, "00:11:22:33:44:66");
    DisplayCard* lg = view->card(QStringLiteral("127.0.0.30"));
    ASSERT_TRUE(lg);
    EXPECT_EQ(lg->findChild<QPushButton*>("on")->toolTip(), QStringLiteral("Sends Wake-on-LAN and the power command"));
    EXPECT_EQ(lg->findChild<QLabel*>("power")->text(), QStringLiteral("Status not reported"));
    EXPECT_TRUE(lg->findChild<QLabel*>("note")->isVisible());
    EXPECT_FALSE(lg->findChild<QComboBox*>("input")->isVisible());
    lg->pressOn();
    EXPECT_FALSE(wol->sent.empty());
    EXPECT_EQ(lg->client()->queuedFrames(), 0u);
}

TEST_F(DisplaysViewTest, AnUnlistedInputCodeIsOfferedAsACode) {
    show();
    manager->add("127.0.0.20", Brand::samsung, std::nullopt);
    DisplayCard* card = view->card(QStringLiteral("127.0.0.20"));
    ASSERT_TRUE(card);
    auto* input = card->findChild<QComboBox*>("input");
    EXPECT_EQ(input->count(), 6);
    EXPECT_EQ(input->itemText(0), QStringLiteral("\u2014"));
    card->client()->handleBytes(QByteArray::fromHex("AAFF010341141A00"));
    EXPECT_EQ(input->itemText(0), QStringLiteral("Code 1A"));
    EXPECT_EQ(input->currentText(), QStringLiteral("Code 1A"));
    EXPECT_EQ(input->itemText(1), QStringLiteral("HDMI 1"));
    EXPECT_EQ(input->count(), 6);
}

TEST_F(DisplaysViewTest, AVolumeDragSendsOneFrameWhenReleased) {
    show();
    DisplayCard* card = connectedCard(Brand::samsung);
    ASSERT_TRUE(card);
    card->client()->handleBytes(QByteArray::fromHex("AAFF01034112140000"));  // volume 20
    auto* slider = card->findChild<QSlider*>("volume");
    auto* number = card->findChild<QLabel*>("volumeText");
    EXPECT_EQ(slider->value(), 200);
    slider->setSliderDown(true);
    for (const int position : {300, 450, 578}) slider->setSliderPosition(position);
    EXPECT_EQ(card->sliderPosition(), 57.8);
    EXPECT_EQ(number->text(), QStringLiteral("20"));
    EXPECT_EQ(card->client()->queuedFrames(), 0u);  // nothing during the drag
    slider->setSliderDown(false);
    EXPECT_EQ(number->text(), QStringLiteral("20"));
    pumpAll(*card->client());
    ASSERT_TRUE(eventually([&] { return fake(Brand::samsung).received().size() == 9; }));
    EXPECT_EQ(framesAfter(fake(Brand::samsung), 4).front(), bytes(Displays::volume(Brand::samsung, 1, 57)));
    ASSERT_TRUE(eventually([&] { return number->text() == QStringLiteral("57"); }));
    EXPECT_EQ(slider->value(), 570);
}

TEST_F(DisplaysViewTest, AnLGDisplayCanBeMutedAndUnmuted) {
    show();
    DisplayCard* card = connectedCard(Brand::lg);
    ASSERT_TRUE(card);
    auto* mute = card->findChild<QPushButton*>("mute");
    auto* slider = card->findChild<QSlider*>("volume");
    QTest::mouseClick(mute, Qt::LeftButton);
    EXPECT_TRUE(mute->isChecked());
    QTest::mouseClick(mute, Qt::LeftButton);
    EXPECT_FALSE(mute->isChecked());
    pumpAll(*card->client());
    ASSERT_TRUE(eventually([&] { return fake(Brand::lg).received().size() == 2; }));
    EXPECT_EQ(framesAfter(fake(Brand::lg), 0), (std::vector<QByteArray>{"VOLUME_MUTE on\r", "VOLUME_MUTE off\r"}));
    EXPECT_FALSE(fake(Brand::lg).muted);
    // The volume is never reported: after a drag the slider stands at 0 again, and the drag was sent.
    slider->setSliderDown(true);
    slider->setSliderPosition(400);
    slider->setSliderDown(false);
    EXPECT_EQ(slider->value(), 0);
    pumpAll(*card->client());
    ASSERT_TRUE(eventually([&] { return fake(Brand::lg).received().size() == 3; }));
    EXPECT_EQ(fake(Brand::lg).received().back().frame, "VOLUME_CONTROL 40\r");
}

TEST_F(DisplaysViewTest, RemoveTakesTheCardAwayAtOnceAndStopsTheClient) {
    show();
    manager->add("127.0.0.20", Brand::samsung, std::nullopt);
    manager->add("127.0.0.21", Brand::samsung, std::nullopt);
    DisplayCard* card = view->card(QStringLiteral("127.0.0.20"));
    ASSERT_TRUE(card);
    QPointer<DisplayClient> client = card->client();
    card->chooseRemove();
    ASSERT_TRUE(eventually([&] { return view->card(QStringLiteral("127.0.0.20")) == nullptr; }));
    EXPECT_TRUE(!client || !client->started());
    ASSERT_EQ(manager->clients().size(), 1u);
    EXPECT_TRUE(view->card(QStringLiteral("127.0.0.21"))->client()->started());
}

TEST_F(DisplaysViewTest, CardsAreMadeAsTheyComeIntoViewAndOnlyThoseClientsStart) {
    show();
    for (int i = 0; i < 40; ++i) manager->add("127.0.1." + std::to_string(i + 1), Brand::samsung, std::nullopt);
    QCoreApplication::processEvents();
    CardGrid* grid = view->grid();
    const int made = grid->madeCount();
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 40);
    int started = 0;
    for (const auto* client : manager->clients()) started += client->started() ? 1 : 0;
    EXPECT_EQ(started, made);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    ASSERT_TRUE(eventually([&] { return view->card(QStringLiteral("127.0.1.40")) != nullptr; }));
    EXPECT_TRUE(manager->clients().back()->started());
}

}  // namespace

}  // namespace DisplaysViewTests
