#pragma once
// The port VLAN editor without its widgets: reads the port's setting, keeps the fields as typed, works
// out the draft, looks up which of the draft's VLANs the switch lacks (only the lookup for the latest
// draft may set `missing`), and writes the change. Each opening starts afresh.
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Switches/NetgearRules.h"

class NetgearService;

class PortVLANEditor : public QObject {
    Q_OBJECT
public:
    // How one VLAN's name is looked up (none when the switch has no such VLAN); by default the service's.
    using Lookup = std::function<void(std::int64_t vlan, std::function<void(const std::optional<std::string>&)> done)>;
    PortVLANEditor(NetgearService& netgear, NetgearRules::VLANEdit edit, QObject* parent = nullptr, Lookup lookup = {});

    const NetgearRules::VLANEdit& edit() const { return m_edit; }
    const std::optional<Netgear::PortVLANConfig>& current() const { return m_current; }
    const std::optional<std::string>& loadError() const { return m_loadError; }
    const NetgearRules::VLANFields& fields() const { return m_fields; }
    const std::string& newName() const { return m_newName; }
    bool busy() const { return m_busy; }
    const std::vector<std::int64_t>& missing() const { return m_missing; }

    std::optional<Netgear::PortVLANConfig> draft() const { return NetgearRules::draft(m_current, m_fields); }
    bool changed() const { return NetgearRules::changed(m_current, draft()); }
    bool canApply() const { return changed() && !m_busy; }
    std::vector<std::int64_t> knownVLANs() const;
    std::string vlanTitle(std::int64_t vlan) const;

    // Reads the port (and, beside it, the names of the switch's VLANs).
    void load();
    void setFields(const NetgearRules::VLANFields& fields);
    void setNewName(const std::string& name);
    // Writes the draft; `closeRequested` follows a success.
    void apply();

signals:
    void changedState();
    void closeRequested();

private:
    // One lookup of the VLANs of a draft, one VLAN after another.
    struct Check {
        std::optional<Netgear::PortVLANConfig> draft;
        std::vector<std::int64_t> numbers;
        std::vector<std::int64_t> missing;
        size_t at = 0;
    };
    void checkMissing();
    void step(const std::shared_ptr<Check>& check);

    NetgearService& m_netgear;
    NetgearRules::VLANEdit m_edit;
    Lookup m_lookup;
    std::optional<Netgear::PortVLANConfig> m_current;
    std::optional<std::string> m_loadError;
    NetgearRules::VLANFields m_fields;
    std::string m_newName;
    bool m_busy = false;
    std::vector<std::int64_t> m_missing;
    std::shared_ptr<Check> m_running;  // the lookup for the latest draft; older ones' answers are dropped
};
