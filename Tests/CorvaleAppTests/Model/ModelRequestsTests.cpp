// Device requests: a producer fills a family's request field and selects the family's sidebar item; the
// family's panel takes the request once, which empties the field.
#include "Support/ModelHarness.h"

namespace {

using K = SidebarItem::Kind;

// The single-device families, whose request is an address.
const K hostFamilies[] = {K::atem,     K::videohub,     K::hyperdeck, K::kumo,     K::panasonicPTZ,
                          K::birddog,  K::sonyPTZ,      K::shureWireless, K::netgear, K::luminex,
                          K::projectors, K::qsys,       K::tesira,    K::shureAudio};

std::vector<int> families(const QSignalSpy& spy) {
    std::vector<int> out;
    for (const auto& arguments : spy) out.push_back(arguments.at(0).toInt());
    return out;
}

class RequestsTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        makeModel();
    }
};

TEST_F(RequestsTest, EveryRequestFieldStartsEmpty) {
    for (const K family : hostFamilies) EXPECT_FALSE(model->hostRequest(family)) << SidebarItem::caseName(family);
    EXPECT_FALSE(model->displayRequest());
    EXPECT_FALSE(model->powerRequest());
    EXPECT_FALSE(model->ledRequest());
    EXPECT_FALSE(model->matrixRequest());
    EXPECT_FALSE(model->scanRequest());
    EXPECT_FALSE(model->bridgeCheck());
}

TEST_F(RequestsTest, PanelTakesTheRequestOnceAndEmptiesTheField) {
    QSignalSpy changed(model.get(), &AppModel::deviceRequestChanged);
    model->setHostRequest(K::videohub, "10.0.0.40");
    model->setSelection(SidebarItem::plain(K::videohub));
    EXPECT_EQ(model->selection(), SidebarItem::plain(K::videohub));
    EXPECT_EQ(families(changed), std::vector<int>{int(K::videohub)});

    EXPECT_EQ(model->takeHostRequest(K::videohub), "10.0.0.40");
    EXPECT_FALSE(model->hostRequest(K::videohub));
    EXPECT_EQ(families(changed), (std::vector<int>{int(K::videohub), int(K::videohub)}));  // the panel sees it empty

    // Nothing left to take: no second connection, no signal.
    EXPECT_FALSE(model->takeHostRequest(K::videohub));
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(RequestsTest, RequestWaitsWhileAnotherPanelIsShown) {
    model->setSelection(SidebarItem::plain(K::atem));
    model->setHostRequest(K::videohub, "10.0.0.40");
    QCoreApplication::processEvents();
    refreshNow();  // nothing in the model's own round takes it
    EXPECT_EQ(model->hostRequest(K::videohub), "10.0.0.40");
    EXPECT_FALSE(model->hostRequest(K::atem));

    model->setSelection(SidebarItem::plain(K::videohub));
    EXPECT_EQ(model->takeHostRequest(K::videohub), "10.0.0.40");
}

TEST_F(RequestsTest, SettingAgainBeforeTheTakeReplacesTheRequest) {
    // Every family at once, each with its own address: they stay apart.
    for (const K family : hostFamilies) {
        const std::string name(SidebarItem::caseName(family));
        model->setHostRequest(family, "first." + name);
        model->setHostRequest(family, "second." + name);
    }
    for (const K family : hostFamilies) {
        const std::string name(SidebarItem::caseName(family));
        EXPECT_EQ(model->takeHostRequest(family), "second." + name);
        EXPECT_FALSE(model->hostRequest(family));
    }
}

TEST_F(RequestsTest, RecordRequestsAreReplacedAndClearedAsWholes) {
    QSignalSpy changed(model.get(), &AppModel::deviceRequestChanged);

    model->setDisplayRequest(DisplayRequest{"10.0.0.50", Displays::Brand::nec, "AA:BB:CC:DD:EE:FF"});
    model->setDisplayRequest(DisplayRequest{"10.0.0.51", Displays::Brand::lg, std::nullopt});
    EXPECT_EQ(model->displayRequest(), (DisplayRequest{"10.0.0.51", Displays::Brand::lg, std::nullopt}));

    model->setPowerRequest(PowerRequest{"10.0.0.60", Power::Brand::apc});
    model->setPowerRequest(PowerRequest{"10.0.0.61", Power::Brand::raritan});
    EXPECT_EQ(model->powerRequest(), (PowerRequest{"10.0.0.61", Power::Brand::raritan}));

    model->setLEDRequest(LEDRequest{"10.0.0.70", LEDWall::Brand::novastar});
    EXPECT_EQ(model->ledRequest(), (LEDRequest{"10.0.0.70", LEDWall::Brand::novastar}));

    model->setMatrixRequest(MatrixRequest{"10.0.0.80", Matrix::Brand::extron});
    model->setMatrixRequest(MatrixRequest{"10.0.0.80", Matrix::Brand::kramer});
    EXPECT_EQ(model->matrixRequest(), (MatrixRequest{"10.0.0.80", Matrix::Brand::kramer}));

    model->setScanRequest(ScanRequest{"Wi-Fi", false});
    model->setScanRequest(ScanRequest{"USB 10/100/1000 LAN", true});
    EXPECT_EQ(model->scanRequest(), (ScanRequest{"USB 10/100/1000 LAN", true}));

    model->setBridgeCheck(BridgeCheckRequest{"Stage", true});
    EXPECT_EQ(model->bridgeCheck(), (BridgeCheckRequest{"Stage", true}));

    const std::vector<int> expected = {int(K::displays), int(K::displays), int(K::power), int(K::power),
                                       int(K::ledWalls), int(K::matrix),   int(K::matrix), -1, -1, -1};
    EXPECT_EQ(families(changed), expected);

    // A panel that took its request leaves the field empty; the others keep theirs.
    model->setDisplayRequest(std::nullopt);
    model->setScanRequest(std::nullopt);
    EXPECT_FALSE(model->displayRequest());
    EXPECT_FALSE(model->scanRequest());
    EXPECT_TRUE(model->powerRequest());
    EXPECT_TRUE(model->bridgeCheck());
}

}  // namespace
