// The traffic section of a service's pane, fed by a monitor whose readings the test writes: what shows
// before the first rates, the rates and chart after, errors climbing, a missing interface, folding.
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLocale>
#include <QLineSeries>
#include <QSignalSpy>

#include <deque>
#include <functional>
#include <mutex>

#include "Interfaces/TrafficChart.h"
#include "Interfaces/TrafficMonitor.h"
#include "Interfaces/TrafficSection.h"
#include "Ui/SymbolText.h"
#include "Ui/CollapsibleHeader.h"
#include "Support/PaneHarness.h"

namespace TrafficSectionTests {

namespace {

constexpr const char* lan = "USB 10/100/1000 LAN";  // en7, media 1000baseT

InterfaceCounters reading(std::uint64_t rx, std::uint64_t tx, std::uint64_t rxErrors = 0) {
    InterfaceCounters c;
    c.rxBytes = rx;
    c.txBytes = tx;
    c.rxPackets = 1234567;
    c.rxErrors = rxErrors;
    c.mtu = 1500;
    return c;
}

class TrafficSectionTest : public PaneTest {
protected:
    // Readings handed out one per sample, the clock moved by the test.
    struct Script {
        std::mutex lock;
        std::deque<TrafficMonitor::Reading> readings;
    };

    std::unique_ptr<TrafficMonitor> makeMonitor() {
        TrafficMonitor::Options o;
        o.read = [script = m_script] {
            std::lock_guard guard(script->lock);
            if (script->readings.empty()) return TrafficMonitor::Reading{};
            auto next = script->readings.front();
            script->readings.pop_front();
            return next;
        };
        o.now = [this] { return m_now; };
        o.timer = false;
        return std::make_unique<TrafficMonitor>(o);
    }
    void queue(TrafficMonitor::Reading r) {
        std::lock_guard guard(m_script->lock);
        m_script->readings.push_back(std::move(r));
    }
    static void sample(TrafficMonitor& monitor, bool start = true) {
        QSignalSpy spy(&monitor, &TrafficMonitor::updated);
        if (start) {
            ASSERT_TRUE(monitor.tick());
        }
        ASSERT_TRUE(spy.wait(5000));
    }
    static QList<QLineSeries*> lines(QWidget* section) {
        QList<QLineSeries*> out;
        for (auto* s : child<QChartView>(section, "chart")->chart()->series())
            if (auto* line = qobject_cast<QLineSeries*>(s)) out << line;
        return out;
    }

    std::shared_ptr<Script> m_script = std::make_shared<Script>();
    double m_now = 100;
};

TEST_F(TrafficSectionTest, RatesChartAndCounters) {
    makeModel();
    queue({{"en7", reading(1000, 1000)}});
    auto monitor = makeMonitor();
    sample(*monitor, false);
    TrafficSection section(*model, *monitor, lan);
    section.resize(700, 500);
    section.show();

    // The first reading: sections shown, zero rates, an empty chart with its axes.
    ASSERT_TRUE(section.shown());
    EXPECT_EQ(child<QLabel>(&section, "download")->text(), "0 b/s");
    auto* header = child<CollapsibleHeader>(&section, "trafficHeader");
    EXPECT_EQ(header->summary(), "\u2193 0 b/s  \u2191 0 b/s");
    const auto series = lines(&section);
    ASSERT_EQ(series.size(), 2);
    for (auto* s : series) EXPECT_EQ(s->count(), 0);
    auto* x = qobject_cast<QCategoryAxis*>(child<QChartView>(&section, "chart")->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(x);
    EXPECT_EQ(x->categoriesLabels(), (QStringList{"45s", "30s", "15s", "now"}));
    EXPECT_EQ(x->min(), -59);
    // The top rate label is centred on the plot's top edge: the chart leaves room above it for its upper half.
    auto* chart = child<QChartView>(&section, "chart")->chart();
    auto* y = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(y);
    EXPECT_GE(chart->plotArea().top(), QFontMetrics(y->labelsFont()).height() / 2.0);
    EXPECT_EQ(child<QLabel>(&section, "linkSpeed")->text(), "1 Gb/s");
    EXPECT_EQ(child<QLabel>(&section, "mtu")->text(), "1500");
    EXPECT_TRUE(child<QLabel>(&section, "received")->text().endsWith(" packets"));

    // Two seconds later: 1.5 kb/s down, 20 b/s up, one point per series at "now".
    queue({{"en7", reading(1375, 1005)}});
    m_now += 2;
    sample(*monitor);
    EXPECT_EQ(header->summary(), "\u2193 1.5 kb/s  \u2191 20 b/s");
    EXPECT_EQ(child<QLabel>(&section, "download")->text(), "1.5 kb/s");
    EXPECT_EQ(lines(&section), series);  // the same series, their points replaced
    EXPECT_EQ(series[0]->at(0), QPointF(0, 1500));
    EXPECT_EQ(series[1]->at(0), QPointF(0, 20));
    auto* link = child<CollapsibleHeader>(&section, "linkHeader");
    EXPECT_EQ(link->summary(), "1 Gb/s");
    EXPECT_FALSE(child<SymbolText>(&section, "errorsWarning")->isVisible());

    // Errors rising over the window: the header says so and the line warns in red.
    queue({{"en7", reading(1375, 1005, 3)}});
    m_now += 1;
    sample(*monitor);
    EXPECT_EQ(link->summary(), "1 Gb/s \u00B7 errors climbing");
    auto* warning = child<SymbolText>(&section, "errorsWarning");
    EXPECT_TRUE(warning->isVisible());
    EXPECT_TRUE(warning->text().endsWith("+3 in the last minute"));
    EXPECT_EQ(series[0]->count(), 2);
    EXPECT_EQ(series[0]->at(0).x(), -1);

    // Folding "Traffic" keeps its summary and drops the rates and chart.
    header->toggle();
    EXPECT_FALSE(child<QChartView>(&section, "chart")->isVisible());
    EXPECT_EQ(header->summary(), "\u2193 0 b/s  \u2191 0 b/s");
    header->toggle();

    // A reading without the interface hides the section.
    queue({{"en0", reading(1, 1)}});
    m_now += 1;
    sample(*monitor);
    EXPECT_FALSE(section.shown());
}

// Samples that arrive while the window is hidden or minimised change nothing on screen; the section
// catches up with the latest one as soon as it can be seen again.
// Under a German locale the counters' line groups the packets with points, so its byte count takes the comma
// for its decimals: one number style on one line. The rates take it too ("1,3 Mb/s" beside "1,24 GB"), in
// the section's summary, its rate lines and the chart's rate axis.
TEST_F(TrafficSectionTest, ACounterLineKeepsOneNumberStyleUnderAGermanLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    makeModel();
    InterfaceCounters counters = reading(1'240'000'000, 5'000);
    counters.rxPackets = 1'186'863;
    queue({{"en7", counters}});
    auto monitor = makeMonitor();
    sample(*monitor, false);
    TrafficSection section(*model, *monitor, lan);
    section.resize(700, 500);
    section.show();
    const QString received = child<QLabel>(&section, "received")->text();
    const QString sent = child<QLabel>(&section, "sent")->text();

    // A second later: 1.3 Mb/s down, 2.4 kb/s up.
    counters.rxBytes += 162'500;
    counters.txBytes += 300;
    queue({{"en7", counters}});
    m_now += 1;
    sample(*monitor);
    const QString summary = child<CollapsibleHeader>(&section, "trafficHeader")->summary();
    const QString download = child<QLabel>(&section, "download")->text();
    const QString upload = child<QLabel>(&section, "upload")->text();
    auto* y = qobject_cast<QCategoryAxis*>(child<QChartView>(&section, "chart")->chart()->axes(Qt::Vertical).value(0));
    const QStringList marks = y ? y->categoriesLabels() : QStringList();
    QLocale::setDefault(saved);
    EXPECT_EQ(received, "1,24 GB \u00B7 1.186.863 packets");
    EXPECT_EQ(sent, "5,00 KB \u00B7 0 packets");
    EXPECT_EQ(summary, "\u2193 1,3 Mb/s  \u2191 2,4 kb/s");
    EXPECT_EQ(download, "1,3 Mb/s");
    EXPECT_EQ(upload, "2,4 kb/s");
    EXPECT_EQ(marks, (QStringList{"0 b/s", "500 kb/s", "1,0 Mb/s", "1,5 Mb/s"}));
}

TEST_F(TrafficSectionTest, SamplesOutOfSightAreShownOnReturn) {
    makeModel();
    queue({{"en7", reading(1000, 1000)}});
    auto monitor = makeMonitor();
    sample(*monitor, false);
    QWidget window;
    auto* section = new TrafficSection(*model, *monitor, lan, &window);
    window.resize(700, 500);
    window.show();
    auto* download = child<QLabel>(section, "download");
    ASSERT_EQ(download->text(), "0 b/s");

    struct Case {
        const char* name;
        std::function<void()> away, back;
    };
    const Case cases[] = {
        {"hidden", [&] { window.hide(); }, [&] { window.show(); }},
        {"minimised", [&] { window.showMinimized(); }, [&] { window.showNormal(); }},
    };
    std::uint64_t rx = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = download->text();
        c.away();
        rx += 375;
        queue({{"en7", reading(rx, 1000)}});
        m_now += 2;
        sample(*monitor);
        EXPECT_EQ(download->text(), before);
        c.back();
        EXPECT_EQ(download->text(), "1.5 kb/s");
        // Next time round the same rate again, so that the label's change is this case's.
        rx += 750;
        queue({{"en7", reading(rx, 1000)}});
        m_now += 2;
        sample(*monitor);
        EXPECT_EQ(download->text(), "3.0 kb/s");
    }
}

// Counts the chart's drawing work: each replacement of a series' points (the lines and the areas under
// them) and each change of the rate axis's marks.
class ChartWork {
public:
    explicit ChartWork(QChartView* view) {
        for (auto* series : view->chart()->series()) {
            QXYSeries* points = qobject_cast<QLineSeries*>(series);
            if (auto* area = qobject_cast<QAreaSeries*>(series)) points = area->upperSeries();
            if (!points) continue;
            QObject::connect(points, &QXYSeries::pointsReplaced, [this] { ++m_count; });
            QObject::connect(points, &QXYSeries::pointAdded, [this] { ++m_count; });
        }
        for (auto* axis : view->chart()->axes(Qt::Vertical))
            if (auto* category = qobject_cast<QCategoryAxis*>(axis))
                QObject::connect(category, &QCategoryAxis::categoriesChanged, [this] { ++m_count; });
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

// Out of sight, a sample does no drawing work at all: no series is replaced and no axis changes, however
// many samples arrive. The chart catches up once, on return.
TEST_F(TrafficSectionTest, OutOfSightSamplesDoNoChartWork) {
    makeModel();
    queue({{"en7", reading(1000, 1000)}});
    auto monitor = makeMonitor();
    sample(*monitor, false);
    QWidget window;
    auto* section = new TrafficSection(*model, *monitor, lan, &window);
    window.resize(700, 500);
    window.show();
    auto* view = child<QChartView>(section, "chart");
    ASSERT_TRUE(view);
    ChartWork work(view);

    struct Case {
        const char* name;
        std::function<void()> away, back;
    };
    const Case cases[] = {
        {"hidden", [&] { window.hide(); }, [&] { window.show(); }},
        {"minimised", [&] { window.showMinimized(); }, [&] { window.showNormal(); }},
    };
    std::uint64_t rx = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.away();
        const int before = work.count();
        for (int i = 0; i < 3; ++i) {
            rx += 375 * std::uint64_t(i + 1);
            queue({{"en7", reading(rx, 1000)}});
            m_now += 2;
            sample(*monitor);
        }
        EXPECT_EQ(work.count(), before);
        c.back();
        EXPECT_GT(work.count(), before);
        // Back on screen, each sample is drawn as it comes.
        const int shown = work.count();
        rx += 4000;
        queue({{"en7", reading(rx, 1000)}});
        m_now += 2;
        sample(*monitor);
        EXPECT_GT(work.count(), shown);
    }
}

// On screen, the chart redraws only what a sample changed: a series whose points are the same is left
// alone, and so is the rate axis while its marks stay.
TEST_F(TrafficSectionTest, ChartReplacesOnlyChangedSeries) {
    TrafficChart chart;
    chart.resize(500, 110);
    chart.show();
    ChartWork work(&chart);
    const auto history = [](std::vector<TrafficRate> rates) {
        TrafficHistory out(60);
        for (const auto& rate : rates) out.append(rate);
        return out;
    };
    chart.showHistory(history({{1000, 20}, {1500, 20}}));
    ASSERT_GT(work.count(), 0);

    struct Case {
        const char* name;
        std::vector<TrafficRate> rates;
        int work;  // replacements and axis changes
    };
    const Case cases[] = {
        {"the same history again", {{1000, 20}, {1500, 20}}, 0},
        // Upload changes (and stays under the top mark): its line and area, nothing of download's.
        {"upload only", {{1000, 20}, {1500, 30}}, 2},
        // Download changes within the marks: its line and area.
        {"download only", {{1100, 20}, {1500, 30}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = work.count();
        chart.showHistory(history(c.rates));
        EXPECT_EQ(work.count() - before, c.work);
    }
}

TEST_F(TrafficSectionTest, AServiceTheMonitorDoesNotListShowsNothing) {
    makeModel();
    queue({{"en7", reading(1, 1)}});
    auto monitor = makeMonitor();
    sample(*monitor, false);
    TrafficSection wifi(*model, *monitor, "Wi-Fi");  // en0, not in the reading
    wifi.show();
    EXPECT_FALSE(wifi.shown());
    TrafficSection gone(*model, *monitor, "No such service");
    gone.show();
    EXPECT_FALSE(gone.shown());
}

}  // namespace

}  // namespace TrafficSectionTests
