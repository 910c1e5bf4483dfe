#pragma once
// The NDI sources page: the NDI sources announced on the networks this computer is on, with their address,
// maker and the local network that reaches each; a search; the router outputs; a low-bandwidth preview of
// the selected source; ping lists and copies from the table's menu.
//
// The page owns its browser (for "_ndi._tcp") and its preview, which run only while it is shown. The
// router belongs to the application model; the page shows it and asks it.
#include <QProcessEnvironment>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Net/DanteBrowser.h"
#include "NDI/NDIPreview.h"
#include "NDI/NDIRouter.h"
#include "Ping/Ping.h"
#include "Platform/Timers.h"

class AppModel;
class NDIPreviewPanel;
class NDIRouterSection;
class NDISourcesTableModel;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTableView;
class QToolButton;
class SymbolText;

class NDISourcesView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* serviceType = "_ndi._tcp";
    // How long after coming on screen the test hook adds and routes an output.
    static constexpr std::chrono::milliseconds testHookDelay{5000};

    struct Environment {
        DanteBrowser::Environment browser;
        std::shared_ptr<Timers> timers;                  // the test hook's delay; default: the event loop's
        std::optional<QProcessEnvironment> environment;  // development hooks; default: the process's
        std::function<double()> now;                     // the preview's clock; default: the steady clock
        std::function<std::optional<std::string>()> computerName;  // default: the host's name
    };

    NDISourcesView(AppModel& model, NDIRouter& router, Environment environment = {}, QWidget* parent = nullptr);
    ~NDISourcesView() override;

    DanteBrowser& browser() { return *m_browser; }
    NDIPreview& preview() { return *m_preview; }
    NDIRouterSection& routerSection() { return *m_section; }

    // The table's rows: the browser's sources that the search matches, in the browser's order.
    std::vector<DanteDevice> shown() const;
    std::vector<Ping::NamedSubnet> localSubnets() const;
    // The sources the router outputs' pickers offer.
    std::vector<std::string> routableSources() const;

    const std::set<std::string>& selection() const { return m_selection; }
    // Selects these rows in the table (those it shows).
    void setSelection(const std::set<std::string>& names);
    const std::optional<QString>& previewing() const { return m_previewing; }
    // Opens the preview panel for a source's full name.
    void openPreview(const QString& name);
    void closePreview();

    // Stops the browse, empties the list and browses again.
    void refresh();

    // The ping-list items for these sources (those without an IPv4 address are left out) added to `menu`.
    void addMenu(QMenu* menu, const std::vector<DanteDevice>& sources);
    // The context menu of the rows with these names.
    void fillContextMenu(QMenu* menu, const std::set<std::string>& names);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void redraw();
    void selectionChanged();
    void runTestHook();
    void addTargets(const std::vector<DanteDevice>& sources, const std::optional<Uuid>& list, const std::string& name);

    AppModel& m_model;
    NDIRouter& m_router;
    Environment m_env;
    DanteBrowser* m_browser = nullptr;
    NDIPreview* m_preview = nullptr;
    std::set<std::string> m_selection;
    std::optional<QString> m_previewing;
    bool m_redrawPending = false;
    std::vector<Timers::Handle> m_hooks;

    SymbolText* m_failure = nullptr;
    QLineEdit* m_search = nullptr;
    NDIRouterSection* m_section = nullptr;
    QWidget* m_empty = nullptr;
    QProgressBar* m_spinner = nullptr;
    QLabel* m_emptyText = nullptr;
    QWidget* m_content = nullptr;
    NDISourcesTableModel* m_tableModel = nullptr;
    QTableView* m_table = nullptr;
    QWidget* m_panelHolder = nullptr;
    NDIPreviewPanel* m_panel = nullptr;
    QLabel* m_count = nullptr;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_footerMenu = nullptr;
};
