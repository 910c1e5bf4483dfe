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

// Every request has a field and a signal of its own: filling one and emptying it again leaves every other
// field empty and sends that one's signal only. A panel listens to its own family's signal alone, so a
// request landing in another field, or announced under another name, would open the wrong panel or none.
TEST_F(RequestsTest, EachRequestFillsOnlyItsOwnFieldAndSendsOnlyItsOwnSignal) {
    struct Request {
        std::string name;  // as RequestLog names it
        std::function<void(AppModel&, bool fill)> set;
        std::function<bool(const AppModel&)> filled;
    };
    std::vector<Request> requests;
    for (const K family : hostFamilies)
        requests.push_back({std::string(SidebarItem::caseName(family)),
                            [family](AppModel& m, bool fill) {
                                m.setHostRequest(family, fill ? std::optional<std::string>("10.0.0.40") : std::nullopt);
                            },
                            [family](const AppModel& m) { return m.hostRequest(family).has_value(); }});
    auto record = [&](std::string name, auto setter, auto getter, auto value) {
        requests.push_back({std::move(name),
                            [=](AppModel& m, bool fill) {
                                (m.*setter)(fill ? std::optional(value) : std::nullopt);
                            },
                            [=](const AppModel& m) { return (m.*getter)().has_value(); }});
    };
    record("display", &AppModel::setDisplayRequest, &AppModel::displayRequest,
           DisplayRequest{"10.0.0.50", Displays::Brand::nec, "AA:BB:CC:DD:EE:FF"});
    record("power", &AppModel::setPowerRequest, &AppModel::powerRequest, PowerRequest{"10.0.0.60", Power::Brand::apc});
    record("led", &AppModel::setLEDRequest, &AppModel::ledRequest, LEDRequest{"10.0.0.70", LEDWall::Brand::novastar});
    record("matrix", &AppModel::setMatrixRequest, &AppModel::matrixRequest,
           MatrixRequest{"10.0.0.80", Matrix::Brand::extron});
    record("scan", &AppModel::setScanRequest, &AppModel::scanRequest, ScanRequest{"Wi-Fi", false});
    record("bridgeCheck", &AppModel::setBridgeCheck, &AppModel::bridgeCheck, BridgeCheckRequest{"Stage", true});

    for (const Request& request : requests) {
        SCOPED_TRACE(request.name);
        RequestLog changed(*model);
        request.set(*model, true);
        for (const Request& other : requests) EXPECT_EQ(other.filled(*model), &other == &request) << other.name;
        request.set(*model, false);
        for (const Request& other : requests) EXPECT_FALSE(other.filled(*model)) << other.name;
        EXPECT_EQ(changed.seen(), (std::vector<std::string>{request.name, request.name}));
    }
}

}  // namespace
