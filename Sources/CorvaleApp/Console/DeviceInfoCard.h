#pragma once
// The information card of one network client: its address, MAC and maker, its network and where it is
// connected, then the control protocols a probe of its address finds, as control pages that open a device
// panel and as templates to add to the command console, and buttons that copy the address or the MAC and
// open its web page. Shown in a popover by the switch tools' device links.
//
// The card probes once, when it is first shown with an address (or when the address arrives later). What
// the probe, the pages and the console need of the rest of the application is handed in.
#include <QFrame>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Console/DeviceControl.h"
#include "Scanner/ControlMatch.h"

class QLabel;
class QVBoxLayout;

class DeviceInfoCard : public QFrame {
    Q_OBJECT
public:
    struct Info {
        std::string name;
        std::optional<std::string> ip;
        std::string mac;  // as the caller holds it (twelve hexadecimal digits in the UniFi tool)
        std::optional<std::string> network;
        std::optional<std::string> location;
        bool isUniFi = false;
    };

    struct Actions {
        // The maker of a MAC address; none: the shared vendor table.
        std::function<std::optional<std::string>(std::string_view mac)> vendor;
        // Probes `ip` for control protocols and hands the matches (best first) to `done` on the main thread,
        // unless `context` is gone by then. None: nothing is probed and nothing is found.
        std::function<void(const std::string& ip, const std::optional<std::string>& vendor, QObject* context,
                           std::function<void(std::vector<ControlMatch>)> done)>
            detect;
        // A control page: aim its panel at the device and show it.
        std::function<void(const DeviceControl::Handoff&)> perform;
        // A console device made from the match's template.
        std::function<void(const ControlMatch&, const std::string& ip)> addToConsole;
        // Opens an address in the browser; none: the desktop's handler.
        std::function<void(const QUrl&)> openURL;
    };

    DeviceInfoCard(Info info, Actions actions, QWidget* parent = nullptr);

    const Info& info() const { return m_info; }
    // The address reported later.
    void setIP(std::optional<std::string> ip);
    bool probing() const { return m_probing; }
    const std::optional<std::vector<ControlMatch>>& controls() const { return m_controls; }
    const std::optional<std::string>& maker() const { return m_maker; }

    // The labels and values of the details, in order.
    std::vector<std::pair<QString, QString>> rows() const;
    // The texts of the control section's captions and buttons, in order.
    QStringList controlTexts() const;

    void copyIP();
    void copyMAC();
    void openWebPage();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void probe();
    void buildDetails();
    void buildControls();

    Info m_info;
    Actions m_actions;
    std::optional<std::string> m_maker;
    std::optional<std::vector<ControlMatch>> m_controls;
    bool m_probing = false;
    bool m_shown = false;

    QWidget* m_details = nullptr;
    QVBoxLayout* m_control = nullptr;
    QWidget* m_foot = nullptr;
    QWidget* m_footRule = nullptr;
};
