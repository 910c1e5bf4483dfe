#pragma once
// The UniFi screen. While the keychain has not yet answered whether a key is stored, it says it waits for
// the keychain; without an API key it shows the connect screen; with one, a header (the site, how it
// was found, the last failure or action, the site picker, refresh and a menu), then either the pane that
// says why no site is shown, or the site's devices beside the selected device's pane (its port table and
// the clients connected through it) or the list of every client. A restart or a PoE power-cycle runs only
// after a confirmation. Everything shown comes from the UniFi service; every action is one of its calls.
#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Switches/DeviceLink.h"
#include "Switches/SitePicker.h"
#include "Switches/UniFiScreen.h"
#include "Ui/Ui.h"
#include "Ui/ValueChange.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class UniFiClientList;
class UniFiPortTable;
class UniFiService;

class UniFiView : public QWidget {
    Q_OBJECT
public:
    using Attached = UniFiScreen::Attached;

    // An action waiting for the user's confirmation.
    struct PendingAction {
        enum class Kind { powerCycle, restart };
        Kind kind = Kind::restart;
        UniFi::Device device;
        std::int64_t port = 0;
        // "pc<device><port>" or "r<device>".
        std::string id() const;
        bool operator==(const PendingAction&) const = default;
    };

    struct Options {
        // Makes the information card a device link opens.
        DeviceLink::CardFactory card;
        // Opens an address in the browser; none: the desktop's handler.
        std::function<void(const QUrl&)> openURL;
    };

    explicit UniFiView(UniFiService& unifi, Options options = {}, QWidget* parent = nullptr);
    ~UniFiView() override;

    // View state.
    const std::optional<std::string>& selectedDevice() const { return m_selectedDevice; }
    void setSelectedDevice(std::optional<std::string> id);
    const std::optional<PendingAction>& confirm() const { return m_confirm; }
    // The confirmation alert, while it is shown.
    QMessageBox* confirmation() const { return m_confirmation; }
    void requestConfirm(PendingAction action);
    bool choosingSite() const { return m_picker != nullptr; }
    SitePicker* sitePicker() const { return m_picker; }
    void startChoosingSite();
    const QString& clientSearch() const { return m_clientSearch; }

    // What is on screen.
    bool showsConnectScreen() const;
    bool showsWaitingForKeychain() const;
    QLineEdit* keyField() const { return m_keyField; }
    QPushButton* connectButton() const { return m_connect; }
    QPushButton* documentationLink() const { return m_documentation; }
    QString headerTitle() const;
    QString headerCaption() const;
    QString headerMessage() const;  // the error or the last action; empty when neither
    QPushButton* changeSiteButton() const { return m_changeSite; }
    QToolButton* refreshButton() const { return m_refresh; }
    QMenu* menu() const { return m_menu; }
    bool showsNoSitePane() const;
    QString noSiteText() const;
    QPushButton* chooseSiteButton() const { return m_chooseSite; }
    QListWidget* deviceList() const { return m_deviceList; }
    // "Select a device.", "All clients" or the device's name.
    QString detailTitle() const;
    UniFiPortTable* portTable() const { return m_portTable; }
    UniFiClientList* clientList() const { return m_clientList; }
    QPushButton* restartButton() const { return m_restart; }
    QWidget* devicePane() const { return m_paneContent; }

    // Draws everything from the service now.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSetup();
    QWidget* buildWaiting();
    QWidget* buildHeader();
    QWidget* buildNoSite();
    QWidget* buildDetail();
    void refreshHeader();
    void refreshNoSite();
    void refreshDeviceList();
    void refreshDetail();
    void buildDevicePane(const UniFi::Device& device, const UniFiScreen::DevicePane& pane);
    QWidget* clientRowWidget(const UniFiScreen::ClientRow& row);
    void openURL(const QUrl& url);

    UniFiService& m_unifi;
    Options m_options;
    Ui::CoalescedRebuild m_rebuild;

    std::optional<std::string> m_selectedDevice;
    QString m_clientSearch;
    std::optional<PendingAction> m_confirm;
    QPointer<QMessageBox> m_confirmation;
    QPointer<SitePicker> m_picker;
    ValueChange<std::vector<std::string>> m_deviceIDs;

    QStackedWidget* m_pages = nullptr;
    // Connect screen.
    QLineEdit* m_keyField = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_documentation = nullptr;
    // Header.
    QLabel* m_title = nullptr;
    QLabel* m_caption = nullptr;
    QWidget* m_message = nullptr;
    QProgressBar* m_spinner = nullptr;
    QPushButton* m_changeSite = nullptr;
    QToolButton* m_refresh = nullptr;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    // Body.
    QStackedWidget* m_body = nullptr;
    QWidget* m_noSiteBusy = nullptr;
    QLabel* m_noSiteText = nullptr;
    QPushButton* m_chooseSite = nullptr;
    QListWidget* m_deviceList = nullptr;
    std::vector<std::string> m_listedRows;  // what the device list shows, to redraw it only on change
    QStackedWidget* m_detail = nullptr;
    UniFiClientList* m_clientList = nullptr;
    QScrollArea* m_paneScroll = nullptr;
    QWidget* m_paneContent = nullptr;
    std::optional<UniFiScreen::DevicePane> m_shownPane;
    UniFiPortTable* m_portTable = nullptr;
    QPushButton* m_restart = nullptr;
};
