#pragma once
// The bridge check sheet of the main window: pick an optional second interface, start the check, watch
// the countdown, then read the verdict, the findings and the devices heard on each interface. Everything
// it shows comes from its own BridgeChecker, which lives as long as the sheet.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <set>
#include <string>
#include <vector>

#include "BridgeCheck/BridgeChecker.h"
#include "Interfaces/ServiceInfo.h"

class AppModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

class BridgeCheckSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int width = 600;
    static constexpr int height = 560;

    BridgeCheckSheet(AppModel& model, const QString& serviceName, bool autoStart, QWidget* parent,
                     BridgeChecker::Environment checkerEnvironment = {});

    const QString& serviceName() const { return m_serviceName; }
    bool autoStart() const { return m_autoStart; }
    BridgeChecker& checker() { return *m_checker; }

    // The services offered under "Compare with".
    std::vector<ServiceInfo> candidates() const;
    // The chosen second service; empty for none.
    const QString& other() const { return m_other; }
    void setOther(const QString& name);
    const std::set<std::string>& collapsedPorts() const { return m_collapsed; }
    void setCollapsed(const std::string& device, bool collapsed);

    // "Start Check" and "Run Again".
    void start();
    void startLater();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void scheduleRebuild();
    void updateCountdown();
    void addHeader(QVBoxLayout* layout);
    void addSetup(QVBoxLayout* layout);
    void addRunning(QVBoxLayout* layout);
    void addResults(QVBoxLayout* layout);
    QWidget* portSection(const BridgeChecker::PortResult& port);
    QWidget* deviceList(const PortReport& report);

    AppModel& m_model;
    QString m_serviceName;
    bool m_autoStart = false;
    BridgeChecker* m_checker = nullptr;
    QString m_other;
    std::set<std::string> m_collapsed;
    bool m_started = false;
    bool m_rebuildPending = false;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_buttonBar = nullptr;
    QPointer<QProgressBar> m_progress;
    QPointer<QLabel> m_countdown;
    QTimer m_countdownTimer;
};
