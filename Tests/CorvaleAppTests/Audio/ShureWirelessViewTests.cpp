// The Shure wireless screen offscreen against fake receivers on loopback: adding, sections and strips,
// the commands of their controls, the network-mode probe, the network settings sheet and the requests of
// other tools. Every timer of the screen runs on the test's hand-moved clock.
#include "Support/ModelHarness.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <QDir>

#include "Audio/ShureChannelStrip.h"
#include "Audio/ShureNetworkSheet.h"
#include "Audio/ShureReceiverSection.h"
#include "Audio/ShureTestSupport.h"
#include "Audio/ShureWirelessManager.h"
#include "Audio/ShureWirelessView.h"
#include "Shell/PaneRegistry.h"
#include "Support/Screenshot.h"
#include "Ui/AdaptiveGrid.h"
#include "Ui/ElidedLabel.h"
#include "Ui/ShureModeBadge.h"

namespace ShureWirelessViewTests {

using namespace std::chrono_literals;
using Interface = ShureWireless::NetSettings::Interface;

namespace {

// The confirmation's "Apply" button.
QAbstractButton* applyButton(QMessageBox* box) {
    for (QAbstractButton* button : box->buttons())
        if (button->text() == "Apply") return button;
    ADD_FAILURE() << "no Apply button";
    return box->buttons().first();
}

class ShureWirelessViewTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        makeModel();
    }
    void TearDown() override {
        view.reset();
        manager.reset();
        ModelTest::TearDown();
    }

    // The manager and the screen, every receiver on `port`; probes go to the same port.
    void open(quint16 port, bool show = true) {
        ShureWirelessManager::Options options;
        options.port = port;
        options.clock = clock;
        options.connectTimeout = 5s;
        options.quitWait = [] {};
        manager = std::make_unique<ShureWirelessManager>(options);
        ShureReceiverSection::Options sectionOptions;
        sectionOptions.clock = clock;
        sectionOptions.probe = [this, port](const QString& host, double timeout,
                                            std::function<void(std::optional<ShureNetworkProbe::Result>)> done) {
            probes << host;
            probeTimeouts.push_back(timeout);
            ShureNetworkProbe::probe(host, timeout, std::move(done), {port, 3000ms, clock});
        };
        view = std::make_unique<ShureWirelessView>(*model, *manager, sectionOptions);
        view->resize(900, 700);
        if (show) view->show();
    }

    ShureReceiverSection* section(int index = 0) const {
        const auto sections = view->sections();
        return index < int(sections.size()) ? sections[std::size_t(index)] : nullptr;
    }
    // Waits, drawing the sections as it goes, until the condition holds.
    template <class Condition>
    bool drawnWhen(Condition condition) {
        return QTest::qWaitFor([&] {
            for (auto* s : view->sections()) s->flush();
            return condition();
        });
    }
    bool connected(int index = 0) {
        return drawnWhen([&] {
            return section(index) && section(index)->controller().link() == ShureWireless::Screen::Link::connected;
        });
    }
    void add(const QString& text) {
        view->addressField()->setText(text);
        emit view->addressField()->textEdited(text);
        view->addButton()->click();
    }

    std::shared_ptr<ManualShureClock> clock = std::make_shared<ManualShureClock>();
    std::unique_ptr<ShureWirelessManager> manager;
    std::unique_ptr<ShureWirelessView> view;
    QStringList probes;
    std::vector<double> probeTimeouts;
};

TEST_F(ShureWirelessViewTest, AddsByTheFieldAndDrivesTheStrips) {
    auto fake = startFake("ULXD4Q");
    open(fake->port());
    EXPECT_TRUE(view->showsEmptyState());
    EXPECT_EQ(view->countLabel()->text(), "0 receivers");
    EXPECT_EQ(view->foundCard(), nullptr);

    view->addressField()->setText("127.0.0");
    emit view->addressField()->textEdited("127.0.0");
    EXPECT_FALSE(view->addButton()->isEnabled());
    emit view->addressField()->returnPressed();
    EXPECT_EQ(view->addressField()->text(), "127.0.0");
    EXPECT_TRUE(manager->clients().isEmpty());

    add(" 127.0.0.1\t");
    ASSERT_EQ(manager->clients().size(), 1);
    EXPECT_EQ(manager->clients()[0]->host(), "127.0.0.1");
    EXPECT_EQ(view->addressField()->text(), "");
    EXPECT_EQ(view->countLabel()->text(), "1 receiver");
    EXPECT_FALSE(view->showsEmptyState());
    add("127.0.0.1");  // already saved: one entry, the field emptied all the same
    EXPECT_EQ(manager->clients().size(), 1);
    EXPECT_EQ(view->addressField()->text(), "");

    ASSERT_TRUE(connected());
    ASSERT_TRUE(drawnWhen([&] { return section()->stripCount() == 4; }));
    auto* strip = section()->strip(1);
    // As many columns of at least 220 points as the width holds.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* grid = section()->grid();
        return grid->columns() >= 2 && grid->width() >= grid->columns() * 220;
    }));


    // Fast meters 1 second after the connection came up; their samples move the meters.
    clock->advance(1000ms);
    ASSERT_TRUE(waitForCommands(*fake, "< SET 1 METER_RATE 00200 >"));
    fake->channels()[1].audio = 20;
    ASSERT_TRUE(drawnWhen([&] { return strip->shown().audio.fraction.has_value(); }));
    const auto before = strip->shown().audio;
    fake->channels()[1].audio = 50;
    ASSERT_TRUE(drawnWhen([&] { return strip->shown().audio != before; }));

    fake->clearCommands();
    section()->identifyButton()->click();
    ASSERT_TRUE(waitForCommands(*fake, "< SET FLASH ON >"));
    strip->identifyButton()->click();
    ASSERT_TRUE(waitForCommands(*fake, "< SET 1 FLASH ON >"));

    // A gain step from an absent gain sends 1 dB.
    fake->sendToAll("< REP 1 AUDIO_GAIN --- >");
    ASSERT_TRUE(drawnWhen([&] { return strip->shown().gain == "\u2014"; }));
    strip->gainUp()->click();
    ASSERT_TRUE(waitForCommands(*fake, "< SET 1 AUDIO_GAIN 019 >"));

    // Mute on a ULX-D: the button keeps the receiver's state until the receiver reports the change.
    ASSERT_TRUE(strip->muteButton()->isVisibleTo(strip));
    strip->muteButton()->click();
    EXPECT_FALSE(strip->muteButton()->isChecked());
    ASSERT_TRUE(waitForCommands(*fake, "< SET 1 AUDIO_MUTE ON >"));
    ASSERT_TRUE(drawnWhen([&] { return strip->shown().muted && strip->muteButton()->isChecked(); }));

    auto* rename = qobject_cast<ShureRenameDialog*>(strip->openRename());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->windowTitle(), "Rename channel 1");
    EXPECT_EQ(rename->field()->placeholderText(), "Up to 8 characters");
    rename->field()->setText("{Lead} <Vocal>");
    rename->renameButton()->click();
    ASSERT_TRUE(waitForCommands(*fake, "< SET 1 CHAN_NAME {Lead Voc} >"));
    ASSERT_TRUE(drawnWhen([&] { return strip->shown().name == "Lead Voc"; }));
    EXPECT_EQ(section()->strip(1), strip) << "strips are updated in place";

    // Removal stops the client: its meter rates go back and the section goes.
    fake->clearCommands();
    section()->menu()->actions().last()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->clients().isEmpty(); }));
    EXPECT_TRUE(view->sections().empty());
    EXPECT_TRUE(view->showsEmptyState());
    ASSERT_TRUE(waitForCommands(*fake, "< SET 1 METER_RATE 00000 >"));
}

// What a strip shows that is cut or covered: a text narrower than its words, a button narrower than it
// asks, two widgets over each other, or one outside the card.
QStringList clippedInStrip(const QWidget* strip) {
    QStringList problems;
    const auto named = [strip](const QWidget* w) {
        if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty()) return label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
        return QString::fromLatin1(w->metaObject()->className());
    };
    std::vector<std::pair<const QWidget*, QRect>> leaves;
    for (const QWidget* w : strip->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(strip)) continue;
        const QRect box(w->mapTo(strip, QPoint(0, 0)), w->size());
        if (!strip->rect().contains(box)) problems << named(w) + " leaves the card";
        const auto* label = qobject_cast<const QLabel*>(w);
        if (label && !qobject_cast<const ElidedLabel*>(w) && !label->text().isEmpty() &&
            label->contentsRect().width() < label->fontMetrics().horizontalAdvance(label->text()))
            problems << label->text() + " is cut";
        if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            // The least width the layout may give it: its own minimum where one is set, else its hint's.
            const int least = w->minimumWidth() > 0 ? w->minimumWidth() : w->minimumSizeHint().width();
            if (w->width() < least) problems << named(w) + " is narrower than it asks";
            if (w->width() < w->fontMetrics().horizontalAdvance(button->text()) + 4) problems << named(w) + " is cut";
        }
        bool leaf = true;
        for (const QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(strip)) leaf = false;
        if (leaf) leaves.emplace_back(w, box);
    }
    for (std::size_t i = 0; i < leaves.size(); ++i)
        for (std::size_t j = i + 1; j < leaves.size(); ++j)
            if (leaves[i].second.intersects(leaves[j].second))
                problems << named(leaves[i].first) + " overlaps " + named(leaves[j].first);
    return problems;
}

TEST_F(ShureWirelessViewTest, FourStripsAtTheNarrowestColumnsShowEverythingUncut) {
    auto fake = startFake("ULXD4Q");
    open(fake->port());
    add("127.0.0.1");
    ASSERT_TRUE(connected());
    ASSERT_TRUE(drawnWhen([&] { return section()->stripCount() == 4; }));
    // Every row as full as it gets: battery and runtime beside a muted transmitter, both warnings beside
    // the frequency and its group, the widest gain texts, the mute button.
    fake->sendToAll("< REP 1 CHAN_NAME {Lead Vox} >< REP 1 AUDIO_GAIN 030 >< REP 2 AUDIO_GAIN 000 >"
                    "< REP 3 AUDIO_GAIN 060 >< REP 4 AUDIO_GAIN 018 >");
    for (int channel = 1; channel <= 4; ++channel) {
        const QByteArray c = QByteArray::number(channel);
        fake->sendToAll("< REP " + c + " TX_TYPE ULXD2 >< REP " + c + " BATT_BARS 004 >< REP " + c +
                        " BATT_RUN_TIME 00125 >< REP " + c + " TX_MUTE_STATUS ON >< REP " + c +
                        " INTERFERENCE_STATUS DETECTED >< REP " + c + " ENCRYPTION_WARNING ON >< REP " + c +
                        " RF_ANTENNA AX >< REP " + c + " GROUP_CHAN 10,100 >< REP " + c + " AUDIO_MUTE ON >");
    }
    ASSERT_TRUE(drawnWhen([&] {
        for (int channel = 1; channel <= 4; ++channel) {
            const auto& shown = section()->strip(channel)->shown();
            if (!shown.txMuted || !shown.interference || !shown.encryption || !shown.muted || shown.gain == "\u2014")
                return false;
        }
        return true;
    }));
    EXPECT_EQ(section()->strip(1)->shown().gain, "+12 dB");
    EXPECT_EQ(section()->strip(2)->shown().gain, "-18 dB");
    EXPECT_EQ(section()->strip(3)->shown().gain, "+42 dB");

    // The window made as narrow as four columns of the least width allow.
    auto* grid = section()->grid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->width() > 0 && grid->columns() >= 1; }));
    const int least = 4 * 220 + 3 * 10;
    view->resize(view->width() - (grid->width() - least), view->height());
    ASSERT_TRUE(drawnWhen([&] { return grid->width() == least && grid->columns() == 4; }));
    for (int channel = 1; channel <= 4; ++channel) {
        auto* strip = section()->strip(channel);
        ASSERT_TRUE(QTest::qWaitFor([&] { return strip->width() == 220 && !strip->testAttribute(Qt::WA_PendingResizeEvent); }));
        QApplication::processEvents();
        const QStringList problems = clippedInStrip(strip);
        EXPECT_TRUE(problems.isEmpty()) << "channel " << channel << ": " << problems.join("; ").toStdString();
    }
}

TEST_F(ShureWirelessViewTest, QLXDHasNoNetworkSettingsNoMuteAndNoProbe) {
    auto fake = startFake("QLXD4");
    open(fake->port());
    add("127.0.0.1");
    ASSERT_TRUE(connected());
    ASSERT_TRUE(drawnWhen([&] { return section()->stripCount() == 1; }));
    EXPECT_FALSE(section()->menu()->actions().first()->isVisible());
    EXPECT_FALSE(section()->strip(1)->muteButton()->isVisibleTo(section()->strip(1)));
    EXPECT_EQ(section()->openNetwork(), nullptr);
    EXPECT_TRUE(probes.isEmpty());
    EXPECT_EQ(section()->badge(), nullptr);
}

TEST_F(ShureWirelessViewTest, ProbesARedundantReceiverEachTimeItComesUp) {
    auto fake = startFake("ULXD4D");
    fake->setNetworkMode(FakeShureReceiver::NetworkMode::redundant);
    open(fake->port());
    add("127.0.0.1");
    ASSERT_TRUE(connected());
    ASSERT_TRUE(drawnWhen([&] { return section()->badge() != nullptr; }));
    EXPECT_EQ(probes, QStringList{"127.0.0.1"});
    EXPECT_EQ(probeTimeouts, std::vector<double>{1.5});
    EXPECT_EQ(section()->badge()->text(), "Redundant");
    EXPECT_TRUE(section()->badge()->toolTip().startsWith(
        "Network mode: Redundant Audio (worked out from its IP settings)\nPrimary: Shure Control + Dante"));
    clock->advance(1000ms);
    ASSERT_TRUE(waitForCommands(*fake, "< SET 1 METER_RATE 00200 >"));

    // A drop keeps the badge; the reconnect 4 seconds later probes again.
    fake->closeConnections();
    ASSERT_TRUE(drawnWhen([&] { return section()->controller().link() != ShureWireless::Screen::Link::connected; }));
    EXPECT_NE(section()->badge(), nullptr);
    clock->advance(4000ms);
    ASSERT_TRUE(connected());
    ASSERT_TRUE(drawnWhen([&] { return probes.size() == 2; }));

    // The screen closing gives the meters back; the client stays with the manager.
    clock->advance(1000ms);
    ASSERT_TRUE(waitForCommands(*fake, "< SET 1 METER_RATE 00200 >", 2));
    fake->clearCommands();
    view.reset();
    ASSERT_TRUE(waitForCommands(*fake, "< SET 1 METER_RATE 00000 >"));
    EXPECT_EQ(manager->clients().size(), 1);
}

TEST_F(ShureWirelessViewTest, AProbeStartedBeforeTheLastChangeIsNotTaken) {
    // The section's probe answers only when the test says so.
    std::vector<std::function<void(std::optional<ShureNetworkProbe::Result>)>> pending;
    auto fake = startFake("ULXD4D");
    auto client = std::make_unique<ShureReceiverClient>(fake->host(), ShureReceiverClient::Options{fake->port(), 5s, clock});
    ShureReceiverSection::Options options;
    options.clock = clock;
    options.probe = [&](const QString&, double, std::function<void(std::optional<ShureNetworkProbe::Result>)> done) {
        pending.push_back(std::move(done));
    };
    ShureReceiverSection section(*client, [] {}, [](const QString&) {}, options);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pending.size() == 1; }));
    fake->closeConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->status().kind != ShureReceiverClient::Status::Kind::connected; }));
    ShureNetworkProbe::Result result;
    result.model = "ULXD4D";
    result.mode = ShureNetworkMode::split;
    pending[0](result);
    EXPECT_EQ(section.badge(), nullptr) << "the probe began before the receiver dropped";
    clock->advance(4000ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pending.size() == 2; }));
    pending[1](result);
    ASSERT_NE(section.badge(), nullptr);
    EXPECT_EQ(section.badge()->text(), "Split");
    pending[1](std::nullopt);  // a later empty answer hides it
    EXPECT_EQ(section.badge(), nullptr);
}

TEST_F(ShureWirelessViewTest, NetworkSheetReadsChecksAndMovesTheReceiver) {
    auto fake = startFake("ULXD4Q", "127.0.45.1");
    fake->setNetworkMode(FakeShureReceiver::NetworkMode::redundant);
    fake->interfaces()["SC"].dhcp = false;
    fake->interfaces()["D1"].dhcp = true;
    auto second = startFake("ULXD4Q", "127.0.45.2", fake->port());
    open(fake->port());
    add("127.0.45.1");
    ASSERT_TRUE(connected());
    ASSERT_TRUE(drawnWhen([&] { return section()->badge() != nullptr; }));

    fake->clearCommands();
    auto* sheet = section()->openNetwork();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->width(), 460);
    EXPECT_TRUE(sheet->isModal());
    ASSERT_TRUE(waitForCommands(*fake, "< GET NET_SETTINGS", 3));
    ASSERT_NE(sheet->modeBox(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->editor(Interface::danteSecondary) != nullptr; }));
    EXPECT_FALSE(sheet->secondaryNote()->isVisibleTo(sheet));
    // The fields came after the sheet opened: the keyboard is in the first one that takes typing, the
    // manual control address (not the Refresh button, nor the mode's picker).
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    EXPECT_EQ(QApplication::focusWidget(), sheet->editor(Interface::control)->ip);

    fake->clearCommands();
    sheet->refreshButton()->click();
    ASSERT_TRUE(waitForCommands(*fake, "< GET NET_SETTINGS", 3));
    EXPECT_EQ(commandsStartingWith(*fake, "< GET NET_SETTINGS"),
              (QStringList{"< GET NET_SETTINGS SC >", "< GET NET_SETTINGS D1 >", "< GET NET_SETTINGS D2 >"}));

    // The DHCP interface is unchanged whatever its fields hold.
    const auto* d1 = sheet->editor(Interface::dantePrimary);
    ASSERT_TRUE(d1->dhcp->isChecked());
    d1->ip->setText("junk");
    emit d1->ip->textEdited("junk");
    EXPECT_FALSE(d1->apply->isEnabled());
    EXPECT_FALSE(d1->revert->isEnabled());
    EXPECT_TRUE(d1->dhcpNote->isVisibleTo(sheet));

    // A mask that does not read counts as a change and shows its message.
    const auto* sc = sheet->editor(Interface::control);
    sc->mask->setText("255.0.255.0");
    emit sc->mask->textEdited("255.0.255.0");
    ASSERT_TRUE(sc->apply->isEnabled());
    sc->apply->click();
    EXPECT_EQ(sc->error->text(), "Enter a valid subnet mask (for example 255.255.255.0 or /24).");
    EXPECT_EQ(sheet->confirmation(), nullptr);

    // A new control address: confirmed, sent, and 0.6 seconds later the receiver moves there.
    sc->mask->setText("/8");
    emit sc->mask->textEdited("/8");
    sc->gateway->setText("");
    emit sc->gateway->textEdited("");
    sc->ip->setText(" 127.0.45.2 ");
    emit sc->ip->textEdited(" 127.0.45.2 ");
    emit sc->ip->returnPressed();
    auto* confirmation = sheet->confirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->text(), "Change Shure Control settings?");
    EXPECT_EQ(confirmation->informativeText(),
              "The receiver moves to  127.0.45.2  straight away. Vantrel reconnects there \u2014 this Mac needs a "
              "route to that address.");
    QPointer<ShureNetworkSheet> alive(sheet);
    applyButton(confirmation)->click();
    ASSERT_TRUE(waitForCommands(*fake, "< SET NET_SETTINGS SC MANUAL 127.0.45.2 255.0.0.0 0.0.0.0 >"))
        << fake->commands().join("\n").toStdString();
    EXPECT_EQ(manager->clients()[0]->host(), "127.0.45.1");
    clock->advance(600ms);
    ASSERT_EQ(manager->clients().size(), 1);
    EXPECT_EQ(manager->clients()[0]->host(), "127.0.45.2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }));
    ASSERT_TRUE(connected());
    EXPECT_GE(second->accepted(), 1);
}

TEST_F(ShureWirelessViewTest, SheetSendsDanteChangesAndMovesNothingWhenTheLinkDropped) {
    auto fake = startFake("AD4Q");
    open(fake->port());
    add("127.0.0.1");
    ASSERT_TRUE(drawnWhen([&] { return section() && section()->controller().header().networkEnabled; }));

    auto* sheet = section()->openNetwork();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->editor(Interface::dantePrimary) != nullptr; }));
    QPointer<ShureNetworkSheet> alive(sheet);
    const auto* d1 = sheet->editor(Interface::dantePrimary);
    d1->dhcp->click();
    d1->apply->click();
    ASSERT_NE(sheet->confirmation(), nullptr);
    EXPECT_EQ(sheet->confirmation()->informativeText(),
              "The receiver reboots to apply Dante network settings. Audio stops until it's back up.");
    applyButton(sheet->confirmation())->click();
    ASSERT_TRUE(waitForCommands(*fake, "< SET NET_SETTINGS D1 AUTO na na na >"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->isVisible(); })) << "a Dante change closes at once";

    // The link drops while the confirmation is up: nothing leaves, and the receiver stays where it is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return section()->controller().link() == ShureWireless::Screen::Link::connected; }));
    sheet = section()->openNetwork();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->editor(Interface::control) != nullptr; }));
    alive = sheet;
    const auto* sc = sheet->editor(Interface::control);
    sc->gateway->setText("");
    emit sc->gateway->textEdited("");
    sc->ip->setText("127.0.0.9");
    emit sc->ip->textEdited("127.0.0.9");
    sc->apply->click();
    ASSERT_NE(sheet->confirmation(), nullptr);
    fake->closeConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->clients()[0]->hasConnection(); }));
    fake->clearCommands();
    applyButton(sheet->confirmation())->click();
    clock->advance(600ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }));
    EXPECT_EQ(manager->clients()[0]->host(), "127.0.0.1");
    EXPECT_TRUE(commandsStartingWith(*fake, "< SET NET_SETTINGS").isEmpty());
}

TEST_F(ShureWirelessViewTest, TakesTheRequestsOfOtherTools) {
    auto fake = startFake("SLXD4D");
    model->setHostRequest(SidebarItem::Kind::shureWireless, std::string("127.0.0.1"));
    open(fake->port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->clients().size() == 1; }));
    EXPECT_EQ(model->hostRequest(SidebarItem::Kind::shureWireless), std::nullopt);

    model->setHostRequest(SidebarItem::Kind::shureWireless, std::string(" 127.0.0.1 "));
    EXPECT_EQ(model->hostRequest(SidebarItem::Kind::shureWireless), std::nullopt);
    EXPECT_EQ(manager->clients().size(), 1) << "the manager trims the request";
    EXPECT_EQ(view->countLabel()->text(), "1 receiver");

    // The registry builds the screen for the tool.
    std::unique_ptr<QWidget> pane(PaneRegistry::standard().make(*model, SidebarItem::plain(SidebarItem::Kind::shureWireless)));
    EXPECT_NE(qobject_cast<ShureWirelessView*>(pane.get()), nullptr);
}

TEST_F(ShureWirelessViewTest, FindsReceiversInTheARPTableAndAddsThemAll) {
    auto ulxd = startFake("ULXD4Q", "127.0.45.11");
    auto qlxd = startFake("QLXD4", "127.0.45.12", ulxd->port());
    auto saved = startFake("AD4D", "127.0.45.13", ulxd->port());
    const ToolRun r = mac.ctl({"neighbour", "127.0.45.11", "0:e:dd:0:0:b", "lo0", "127.0.45.12", "0:e:dd:0:0:c", "lo0",
                               "127.0.45.13", "0:e:dd:0:0:d", "lo0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    open(ulxd->port());
    manager->add("127.0.45.13");

    view->searchButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->searching(); }));
    EXPECT_FALSE(view->searchButton()->isVisibleTo(view.get())) << "a spinner in its place";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->searching(); }, 10000));
    EXPECT_TRUE(view->searchButton()->isEnabled());

    // The saved receiver is found but not offered.
    ASSERT_NE(view->foundCard(), nullptr);
    EXPECT_EQ(manager->found().size(), 3u);
    auto* all = view->foundCard()->findChild<QPushButton*>("addAll");
    ASSERT_NE(all, nullptr);
    all->click();
    QStringList hosts;
    for (const auto* client : manager->clients()) hosts << client->host();
    EXPECT_EQ(hosts, (QStringList{"127.0.45.13", "127.0.45.11", "127.0.45.12"}));
    EXPECT_EQ(view->foundCard(), nullptr);
    EXPECT_EQ(view->sections().size(), 3u);
}

class ShureWirelessScreenshots : public ShureWirelessViewTest {
protected:
    static void save(QWidget* widget, const char* name) {
        const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QDir::tempPath());
        EXPECT_TRUE(saveScreenshot(*widget, dir + "/" + name));
    }
};

TEST_F(ShureWirelessScreenshots, DISABLED_Screen) {
    auto ulxd = startFake("ULXD4Q", "127.0.45.21");
    auto qlxd = startFake("QLXD4", "127.0.45.22", ulxd->port());
    auto other = startFake("SLXD4D", "127.0.45.23", ulxd->port());
    ulxd->interfaces().erase("D1");  // never answered: the sheet keeps reading it
    const ToolRun r = mac.ctl({"neighbour", "127.0.45.21", "0:e:dd:0:0:15", "lo0", "127.0.45.22", "0:e:dd:0:0:16", "lo0",
                               "127.0.45.23", "0:e:dd:0:0:17", "lo0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    open(ulxd->port());
    view->resize(1000, 760);
    view->searchButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->found().size() == 3; }, 10000));
    save(view.get(), "shure-empty-found.png");

    qobject_cast<QPushButton*>(view->foundCard()->findChild<QPushButton*>("add 127.0.45.21"))->click();
    qobject_cast<QPushButton*>(view->foundCard()->findChild<QPushButton*>("add 127.0.45.22"))->click();
    ASSERT_TRUE(connected(0));
    ASSERT_TRUE(connected(1));
    ASSERT_TRUE(drawnWhen([&] { return section(0)->badge() && section(0)->stripCount() == 4 && section(1)->stripCount() == 1; }));
    clock->advance(1000ms);
    ASSERT_TRUE(waitForCommands(*ulxd, "< SET 4 METER_RATE 00200 >"));
    ulxd->sendToAll("< REP DEVICE_ID {Stage Left Rack \u2014 Receiver With A Very Long Device Name} >\r\n"
                    "< REP 1 CHAN_NAME {Lead Vox} >< REP 1 TX_TYPE ULXD2 >< REP 1 BATT_BARS 004 >"
                    "< REP 1 BATT_RUN_TIME 00125 >< REP 1 RF_ANTENNA AX >< REP 1 GROUP_CHAN 1,01 >"
                    "< REP 2 TX_TYPE ULXD1 >< REP 2 BATT_BARS 001 >< REP 2 TX_MUTE_STATUS ON >"
                    "< REP 2 INTERFERENCE_STATUS DETECTED >< REP 2 ENCRYPTION_WARNING ON >< REP 2 RF_ANTENNA RB >"
                    "< REP 3 AUDIO_MUTE ON >< REP 4 TX_TYPE UNKNOWN >");
    qlxd->sendToAll("< REP 1 TX_TYPE QLXD2 >< REP 1 BATT_CHARGE 080 >");
    ASSERT_TRUE(drawnWhen([&] { return section(0)->strip(2)->shown().txMuted; }));
    ASSERT_TRUE(drawnWhen([&] { return section(0)->strip(1)->shown().audio.fraction.has_value(); }));
    save(view.get(), "shure-sections.png");

    auto* sheet = section(0)->openNetwork();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->editor(Interface::control) != nullptr; }));
    const auto* sc = sheet->editor(Interface::control);
    sc->mask->setText("255.0.255.0");
    emit sc->mask->textEdited("255.0.255.0");
    sc->apply->click();
    save(sheet, "shure-network-sheet.png");
    sheet->reject();

    auto* rename = section(0)->strip(1)->openRename();
    save(rename, "shure-rename.png");
    rename->reject();
}

}  // namespace

}  // namespace ShureWirelessViewTests
