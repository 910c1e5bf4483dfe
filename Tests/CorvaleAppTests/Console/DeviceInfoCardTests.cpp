// The device information card: its details, the one probe per card, the control section and the foot
// buttons (the web page goes to the desktop's URL handler, here a test's).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "Console/DeviceInfoCard.h"

namespace {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

struct Probe {
    int calls = 0;
    std::function<void(std::vector<ControlMatch>)> done;
};

DeviceInfoCard::Actions actions(const std::shared_ptr<Probe>& probe, std::optional<std::string> maker = std::nullopt) {
    DeviceInfoCard::Actions a;
    a.vendor = [maker](std::string_view) { return maker; };
    a.detect = [probe](const std::string&, const std::optional<std::string>&, QObject*,
                       std::function<void(std::vector<ControlMatch>)> done) {
        ++probe->calls;
        probe->done = std::move(done);
    };
    return a;
}

QPushButton* buttonNamed(const QWidget& card, const QString& text) {
    for (QPushButton* button : card.findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

TEST(DeviceInfoCard, DetailsRows) {
    auto probe = std::make_shared<Probe>();
    DeviceInfoCard three({"Desk", std::nullopt, "001b21000007", std::nullopt, std::nullopt, false}, actions(probe));
    const std::vector<std::pair<QString, QString>> rows{
        {"IP address", "\u2014"}, {"MAC", "00:1b:21:00:00:07"}, {"Maker", "Unknown"}};
    EXPECT_EQ(three.rows(), rows);
    EXPECT_EQ(three.findChild<QLabel*>(QStringLiteral("symbol"))->accessibleName(), QStringLiteral("cable.connector"));

    DeviceInfoCard five({"Switch", std::string("10.1.0.2"), "74acb9000002", std::string("Stage \u00B7 VLAN 20"),
                         std::string("Stage switch \u00B7 port 7"), true},
                        actions(probe, std::string("Ubiquiti Inc")));
    EXPECT_EQ(five.rows().size(), 5u);
    EXPECT_EQ(five.rows()[2].second, QStringLiteral("Ubiquiti Inc"));
    EXPECT_EQ(five.rows()[3], (std::pair<QString, QString>{"Network", "Stage \u00B7 VLAN 20"}));
    EXPECT_EQ(five.rows()[4], (std::pair<QString, QString>{"Connected", "Stage switch \u00B7 port 7"}));
    EXPECT_EQ(five.findChild<QLabel*>(QStringLiteral("symbol"))->accessibleName(),
              QStringLiteral("point.3.connected.trianglepath.dotted"));
}

TEST(DeviceInfoCard, WithoutAnAddressNothingIsProbed) {
    auto probe = std::make_shared<Probe>();
    DeviceInfoCard card({"Phone", std::nullopt, "aabbcc000050", std::nullopt, std::nullopt, false}, actions(probe));
    card.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(probe->calls, 0);
    EXPECT_EQ(card.controlTexts(), QStringList{"No IP address reported, so it can't be probed."});
    EXPECT_FALSE(buttonNamed(card, "Copy IP")->isVisibleTo(&card));

    // The address arrives later: the probe runs then, once.
    card.setIP(std::string("10.1.0.50"));
    EXPECT_EQ(probe->calls, 1);
    EXPECT_TRUE(card.probing());
    EXPECT_EQ(card.controlTexts(), QStringList{"Looking for control protocols\u2026"});
    probe->done({});
    EXPECT_FALSE(card.probing());
    EXPECT_EQ(card.controlTexts(), QStringList{"No known control protocol answered."});
    card.hide();
    card.show();
    card.setIP(std::string("10.1.0.51"));
    EXPECT_EQ(probe->calls, 1);
    EXPECT_TRUE(buttonNamed(card, "Copy IP")->isVisibleTo(&card));
}

TEST(DeviceInfoCard, PagesFromTheMakerAndTheMatches) {
    auto probe = std::make_shared<Probe>();
    std::vector<DeviceControl::Handoff> performed;
    std::vector<std::string> added;
    auto a = actions(probe, std::string("SHURE Incorporated"));
    a.perform = [&](const DeviceControl::Handoff& handoff) { performed.push_back(handoff); };
    a.addToConsole = [&](const ControlMatch& match, const std::string& ip) { added.push_back(match.templateID + "@" + ip); };
    DeviceInfoCard card({"Receiver", std::string("10.1.0.30"), "000eddaabbcc", std::nullopt, std::nullopt, false}, a);
    card.show();
    ASSERT_EQ(probe->calls, 1);
    probe->done({{"pjlink", "PJLink", 4352, ControlMatch::Confidence::confirmed}});
    EXPECT_EQ(card.controlTexts(), (QStringList{"Control as Projector (PJLink)", "Open in Shure Wireless", "Open in Shure Mics & DSP",
                                                "Add to Command Console: PJLink"}));
    // A title with "&" shows it as written: no letter of it becomes a keyboard mnemonic.
    for (QPushButton* button : card.findChildren<QPushButton*>())
        EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty()) << button->text().toStdString();
    QPushButton* add = card.findChild<QPushButton*>(QStringLiteral("pjlink"));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->toolTip(), QStringLiteral("Port 4352 \u00B7 confirmed"));
    add->click();
    EXPECT_EQ(added, (std::vector<std::string>{"pjlink@10.1.0.30"}));
    buttonNamed(card, "Open in Shure Wireless")->click();
    ASSERT_EQ(performed.size(), 1u);
    EXPECT_EQ(performed[0].tool, SidebarItem::Kind::shureWireless);
    EXPECT_EQ(performed[0].host, "10.1.0.30");
}

TEST(DeviceInfoCard, CopyAndOpenTheWebPage) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    auto probe = std::make_shared<Probe>();
    DeviceInfoCard card({"Desk", std::string("10.1.0.20"), "001b21000007", std::nullopt, std::nullopt, false}, actions(probe));
    buttonNamed(card, "Open Web Page")->click();
    EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl("http://10.1.0.20")}));
    buttonNamed(card, "Copy MAC")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("00:1b:21:00:00:07"));
    buttonNamed(card, "Copy IP")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("10.1.0.20"));
    QDesktopServices::unsetUrlHandler("http");
}

}  // namespace

#include "DeviceInfoCardTests.moc"
