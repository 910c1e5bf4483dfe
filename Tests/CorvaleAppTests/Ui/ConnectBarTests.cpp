// The connect bar offscreen: what leaves the bar on Return, Connect and a recent host, the list it keeps
// in the user defaults, and the field filled when it comes on screen.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "Platform/Defaults.h"
#include "Support/WidgetChecks.h"
#include "Ui/ConnectBar.h"

namespace ConnectBarTests {

namespace {

const QString key = QStringLiteral("test.recent");

class ConnectBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        Defaults::setFolder(home.filePath("config"));
    }
    void makeBar() {
        ConnectBar::Setup setup;
        setup.icon = "square.grid.3x3.middle.filled";
        setup.title = QStringLiteral("Videohub");
        setup.subtitle = QStringLiteral("Blackmagic Videohub \u00B7 TCP 9990");
        setup.recentKey = key;
        setup.connect = [this](const QString& host) { connects << host; };
        setup.disconnect = [this] { ++disconnects; };
        bar = std::make_unique<ConnectBar>(std::move(setup));
        bar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    }
    template <class W>
    W* find(const char* name) const {
        W* found = bar->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QLineEdit* field() const { return find<QLineEdit>("address"); }
    QPushButton* button() const { return find<QPushButton>("connect"); }
    QString stored() const { return Defaults::stringValue(key).value_or(QString()); }
    void typeAndReturn(const QString& text) {
        field()->clear();
        QTest::keyClicks(field(), text);
        QTest::keyClick(field(), Qt::Key_Return);
    }

    QTemporaryDir home;
    std::unique_ptr<ConnectBar> bar;
    QStringList connects;
    int disconnects = 0;
};

TEST_F(ConnectBarTest, WithoutRecentHostsNothingIsOfferedAndABlankAddressGoesNowhere) {
    makeBar();
    EXPECT_FALSE(find<QToolButton>("recent")->isVisible());
    EXPECT_EQ(field()->text(), "");
    EXPECT_EQ(field()->placeholderText(), "IP address");
    EXPECT_EQ(button()->text(), "Connect");
    EXPECT_FALSE(button()->isEnabled());
    typeAndReturn(QStringLiteral(" \t "));
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_TRUE(connects.isEmpty());
    EXPECT_FALSE(Defaults::contains(key));
}

TEST_F(ConnectBarTest, ConnectsToTheCleanedAddressAndKeepsTheListShort) {
    Defaults::set(key, QStringLiteral(",a,,b,"));
    makeBar();
    EXPECT_EQ(bar->recent(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(field()->text(), "a");  // filled with the latest host, not connected to
    EXPECT_TRUE(connects.isEmpty());

    Defaults::set(key, QStringLiteral("10.0.0.7,10.0.0.5"));
    typeAndReturn(QStringLiteral(" 10.0.0.5 "));
    EXPECT_EQ(connects, QStringList{"10.0.0.5"});
    EXPECT_EQ(stored(), "10.0.0.5,10.0.0.7");
    EXPECT_EQ(field()->text(), " 10.0.0.5 ");

    for (int i = 1; i <= 8; ++i) typeAndReturn(QStringLiteral("host%1").arg(i));
    EXPECT_EQ(stored(), "host8,host7,host6,host5,host4,host3,host2,host1");
    typeAndReturn(QStringLiteral("HOST8"));
    EXPECT_EQ(stored(), "HOST8,host8,host7,host6,host5,host4,host3,host2");

    // Choosing the front entry connects again and leaves the list as it was.
    QMenu* menu = find<QToolButton>("recent")->menu();
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 8);
    EXPECT_EQ(menu->actions()[1]->text(), "host8");
    connects.clear();
    menu->actions()[0]->trigger();
    EXPECT_EQ(connects, QStringList{"HOST8"});
    EXPECT_EQ(stored(), "HOST8,host8,host7,host6,host5,host4,host3,host2");
    emit menu->aboutToShow();
    menu->actions()[2]->trigger();
    EXPECT_EQ(field()->text(), "host7");
    EXPECT_EQ(stored(), "host7,HOST8,host8,host6,host5,host4,host3,host2");
}

TEST_F(ConnectBarTest, WhileConnectedOffersDisconnectAndReturnConnectsAgain) {
    makeBar();
    bar->setHost(QStringLiteral("192.0.2.20"));
    bar->setConnected(true);
    EXPECT_EQ(button()->text(), "Disconnect");
    button()->click();
    EXPECT_EQ(disconnects, 1);
    EXPECT_TRUE(connects.isEmpty());
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(connects, QStringList{"192.0.2.20"});
    bar->setConnected(false);
    EXPECT_EQ(button()->text(), "Connect");
    EXPECT_TRUE(button()->isEnabled());
}

// Where the panel is narrow (the ping panel open beside it), the address, the recent hosts and the button
// take a row of their own, none cut or laid over another, the titles above them; wide, they are beside.
TEST_F(ConnectBarTest, ANarrowBarPutsItsFieldsUnderTheTitles) {
    Defaults::set(key, QStringLiteral("10.0.0.7"));
    makeBar();
    bar->setTitle(QStringLiteral("Stage left playback deck \u2014 rehearsal room B"),
                  QStringLiteral("127.0.0.1 \u00B7 HyperDeck Studio HD Plus"));
    bar->setConnected(true);
    auto* recent = find<QToolButton>("recent");
    ASSERT_TRUE(recent->isVisible());
    // The panel gives the bar its width, as the main window's detail column does.
    WidgetChecks::Holder holder(bar.get(), QSize(900, 200));
    ASSERT_TRUE(holder.exposed());
    for (const int width : {340, 420, 800}) {
        holder.give(width, 160);
        const QRect address = field()->geometry();
        const QRect history = recent->geometry();
        const QRect connect = button()->geometry();
        EXPECT_FALSE(address.intersects(history) || history.intersects(connect) || address.intersects(connect)) << width;
        EXPECT_EQ(WidgetChecks::cutAtTheRight(bar.get()).join(" | ").toStdString(), "") << width;
        EXPECT_EQ(WidgetChecks::cutTexts(bar.get()).join(" | ").toStdString(), "") << width;
        EXPECT_GE(field()->width(), field()->minimumSizeHint().width()) << width;
        EXPECT_EQ(bar->fieldsUnder(), width < 600) << width;
        // The button keeps to the bar's margin at the right edge, as the symbol does at the left.
        EXPECT_EQ(bar->width() - button()->mapTo(bar.get(), QPoint(button()->width(), 0)).x(),
                  find<QWidget>("barIcon")->mapTo(bar.get(), QPoint()).x())
            << width;
        const QWidget* title = find<QWidget>("barTitle");
        if (bar->fieldsUnder()) {
            EXPECT_GT(field()->mapTo(bar.get(), QPoint()).y(), title->mapTo(bar.get(), QPoint()).y()) << width;
        } else {
            // Beside the titles, the fields stand level with the symbol.
            const auto middle = [&](const QWidget* widget) { return widget->mapTo(bar.get(), widget->rect().center()).y(); };
            EXPECT_LE(std::abs(middle(button()) - middle(find<QWidget>("barIcon"))), 1) << width;
        }
    }
}

}  // namespace

}  // namespace ConnectBarTests
