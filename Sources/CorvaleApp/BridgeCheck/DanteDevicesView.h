#pragma once
// The Dante devices page: every Dante device this computer can see, from its adverts and from the PTP
// clock messages it sends, with its address, maker, clock role and the local network that reaches it. A
// device outside every local subnet can be made reachable with a temporary second address; devices go to
// ping lists; the temporary addresses this run added are listed with a way to remove each.
//
// The page owns its browser and its clock listener, which run only while it is shown.
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Net/DanteBrowser.h"
#include "BridgeCheck/DanteRow.h"
#include "BridgeCheck/PTPListener.h"
#include "Ping/Ping.h"

class AppModel;
class QLabel;
class QMenu;
class QTableWidget;
class QVBoxLayout;
class MakeReachableSheet;

class DanteDevicesView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* serviceType = "_netaudio-arc._udp";

    struct Environment {
        DanteBrowser::Environment browser;
        PTPListener::Environment ptp;
        DanteRow::VendorLookup vendor;       // default: the shared vendor table
        std::function<PTP::Time()> now;      // for the clock roles; default: the listener's clock
    };

    DanteDevicesView(AppModel& model, QWidget* parent = nullptr, Environment environment = {});
    ~DanteDevicesView() override;

    DanteBrowser& browser() { return *m_browser; }
    PTPListener& ptp() { return *m_ptp; }

    // The table rows, built afresh.
    std::vector<DanteRow> rows() const;
    std::vector<Ping::NamedSubnet> localSubnets() const;

    // The selected rows' identifiers.
    const std::set<std::string>& selection() const { return m_selection; }
    void setSelection(std::set<std::string> ids);

    // Stop, empty and start both sources.
    void refresh();

    // The row whose make-reachable sheet is open.
    const std::optional<DanteRow>& reaching() const { return m_reaching; }
    void setReaching(std::optional<DanteRow> row);
    MakeReachableSheet* reachSheet() const;

    // The ping-list items for the rows (those without an address are left out) added to `menu`.
    void addMenu(QMenu* menu, const std::vector<DanteRow>& rows);
    // The context menu of the rows with these identifiers.
    void fillContextMenu(QMenu* menu, const std::set<std::string>& ids);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    void fillTable(const std::vector<DanteRow>& rows, const std::vector<Ping::NamedSubnet>& subnets);
    void fillAliases();
    void addTargets(const std::vector<DanteRow>& rows, const std::optional<Uuid>& list, const std::string& name);

    AppModel& m_model;
    Environment m_env;
    DanteBrowser* m_browser = nullptr;
    PTPListener* m_ptp = nullptr;
    std::set<std::string> m_selection;
    std::optional<DanteRow> m_reaching;
    QPointer<MakeReachableSheet> m_reachSheet;
    bool m_rebuildPending = false;
    bool m_filling = false;

    QWidget* m_failureRow = nullptr;
    QLabel* m_failure = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyText = nullptr;
    QWidget* m_spinner = nullptr;
    QTableWidget* m_table = nullptr;
    QWidget* m_aliases = nullptr;
    QVBoxLayout* m_aliasLines = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_menuButton = nullptr;
    QMenu* m_footerMenu = nullptr;
};
