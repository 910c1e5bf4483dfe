// Device requests: a producer fills a family's request field and selects the family's sidebar item; the
// family's panel takes the request once, which empties the field.
#include "Support/ModelHarness.h"

namespace {

using K = SidebarItem::Kind;

// The single-device families, whose request is an address.
const K hostFamilies[] = {K::atem,     K::videohub,     K::hyperdeck, K::kumo,     K::panasonicPTZ,
                          K::birddog,  K::sonyPTZ,      K::shureWireless, K::netgear, K::luminex,
                          K::projectors, K::qsys,       K::tesira,    K::shureAudio};

// Which request signals the model sent, in order: a family's case name for an address request, the
// record's name for the others.
class RequestLog {
public:
    explicit RequestLog(AppModel& model) {
        QObject::connect(&model, &AppModel::hostRequestChanged, &m_context,
                         [this](K family) { m_seen.emplace_back(SidebarItem::caseName(family)); });
        const std::pair<void (AppModel::*)(), const char*> records[] = {
            {&AppModel::displayRequestChanged, "display"}, {&AppModel::powerRequestChanged, "power"},
            {&AppModel::ledRequestChanged, "led"},         {&AppModel::matrixRequestChanged, "matrix"},
            {&AppModel::scanRequestChanged, "scan"},       {&AppModel::bridgeCheckChanged, "bridgeCheck"},
        };
        for (const auto& [signal, name] : records)
            QObject::connect(&model, signal, &m_context, [this, name = std::string(name)] { m_seen.push_back(name); });
    }
    const std::vector<std::string>& seen() const { return m_seen; }

private:
    QObject m_context;
    std::vector<std::string> m_seen;
};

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
    RequestLog changed(*model);
    model->setHostRequest(K::videohub, "10.0.0.40");
    model->setSelection(SidebarItem::plain(K::videohub));
    EXPECT_EQ(model->selection(), SidebarItem::plain(K::videohub));
    EXPECT_EQ(changed.seen(), std::vector<std::string>{"videohub"});

    EXPECT_EQ(model->takeHostRequest(K::videohub), "10.0.0.40");
    EXPECT_FALSE(model->hostRequest(K::videohub));
    EXPECT_EQ(changed.seen(), (std::vector<std::string>{"videohub", "videohub"}));  // the panel sees it empty

    // Nothing left to take: no second connection, no signal.
    EXPECT_FALSE(model->takeHostRequest(K::videohub));
    EXPECT_EQ(changed.seen().size(), 2u);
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
    RequestLog changed(*model);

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

    const std::vector<std::string> expected = {"display", "display", "power",  "power", "led",
                                               "matrix",  "matrix",  "scan",   "scan",  "bridgeCheck"};
    EXPECT_EQ(changed.seen(), expected);

    // A panel that took its request leaves the field empty; the others keep theirs.
    model->setDisplayRequest(std::nullopt);
    model->setScanRequest(std::nullopt);
    EXPECT_FALSE(model->displayRequest());
    EXPECT_FALSE(model->scanRequest());
    EXPECT_TRUE(model->powerRequest());
    EXPECT_TRUE(model->bridgeCheck());
}

}  // namespace
