#pragma once
// The "Internet speed" section of a network service's detail pane: the interface's last speed test,
// live figures while it is tested, Run or Stop, the last error, older results and a footnote. It shows
// the speed-test runner's state and changes nothing but through the runner.
#include <QDateTime>
#include <QWidget>

#include <optional>

#include "Interfaces/ServiceInfo.h"
#include "Ping/SpeedTest.h"

class CollapsibleHeader;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;
class SpeedTestRunner;
class SymbolText;

class SpeedTestSection : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* collapsedKey = "collapsed.speedtest";

    // A service without a device gets no section: the pane asks first.
    static bool shows(const ServiceInfo& info) { return info.device.has_value(); }

    SpeedTestSection(const ServiceInfo& info, SpeedTestRunner& runner, QWidget* parent = nullptr);

    // The responsiveness line of a result: "↓1123 ↑986 RPM", "1050 RPM" or "—".
    static QString responsiveness(const std::optional<SpeedTest::Result>& result);
    // A result's date as the section shows it: abbreviated date and short time, in the user's locale.
    static QString dateText(double secondsSinceReference);

    bool collapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

    // What tests look at.
    QString summaryText() const;
    QLabel* summaryLabel() const;
    QWidget* body() const { return m_body; }
    SymbolText* downloadTitle() const { return m_downTitle; }
    QLabel* downloadValue() const { return m_downValue; }
    SymbolText* uploadTitle() const { return m_upTitle; }
    QLabel* uploadValue() const { return m_upValue; }
    QLabel* latencyValue() const { return m_latencyValue; }
    QLabel* responsivenessValue() const { return m_rpmValue; }
    QPushButton* runButton() const { return m_run; }
    QPushButton* stopButton() const { return m_stop; }
    QLabel* elapsedLabel() const { return m_elapsed; }
    QLabel* otherNote() const { return m_other; }
    QLabel* resultLine() const { return m_resultLine; }
    QLabel* errorLine() const { return m_error; }
    int historyRows() const;
    QStringList historyRow(int index) const;

private:
    void refresh();
    void refreshHistory(const std::vector<SpeedTest::Result>& results);
    std::optional<SpeedTest::Result> latest() const;
    bool underTest() const;

    ServiceInfo m_info;
    QString m_device;
    SpeedTestRunner& m_runner;
    bool m_collapsed = false;

    CollapsibleHeader* m_header = nullptr;
    QWidget* m_body = nullptr;
    SymbolText* m_downTitle = nullptr;
    QLabel* m_downValue = nullptr;
    SymbolText* m_upTitle = nullptr;
    QLabel* m_upValue = nullptr;
    QLabel* m_latencyValue = nullptr;
    QLabel* m_rpmValue = nullptr;
    QProgressBar* m_busy = nullptr;
    QLabel* m_elapsed = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_run = nullptr;
    QLabel* m_other = nullptr;
    QLabel* m_resultLine = nullptr;
    QLabel* m_error = nullptr;
    QVBoxLayout* m_history = nullptr;
    std::vector<SpeedTest::Result> m_historyShown;
    QTimer* m_ticker = nullptr;
};
