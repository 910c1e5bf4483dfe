#include "Switches/PortVLANEditor.h"

#include <QPointer>

#include <memory>

#include "Foundation/Text.h"
#include "Switches/NetgearService.h"

PortVLANEditor::PortVLANEditor(NetgearService& netgear, NetgearRules::VLANEdit edit, QObject* parent, Lookup lookup)
    : QObject(parent), m_netgear(netgear), m_edit(std::move(edit)), m_lookup(std::move(lookup)) {
    if (!m_lookup)
        m_lookup = [this](std::int64_t vlan, std::function<void(const std::optional<std::string>&)> done) {
            m_netgear.vlanName(m_edit.switchID, vlan, std::move(done));
        };
    connect(&m_netgear, &NetgearService::changed, this, &PortVLANEditor::changedState);
}

std::vector<std::int64_t> PortVLANEditor::knownVLANs() const {
    const auto live = m_netgear.live().find(m_edit.switchID);
    const auto names = m_netgear.vlanNames().find(m_edit.switchID);
    return NetgearRules::knownVLANs(live == m_netgear.live().end() ? nullptr : &live->second,
                                    names == m_netgear.vlanNames().end() ? nullptr : &names->second);
}

std::string PortVLANEditor::vlanTitle(std::int64_t vlan) const {
    const auto names = m_netgear.vlanNames().find(m_edit.switchID);
    return NetgearRules::vlanMenuTitle(vlan, names == m_netgear.vlanNames().end() ? nullptr : &names->second);
}

void PortVLANEditor::load() {
    m_netgear.loadVLANNames(m_edit.switchID);
    QPointer<PortVLANEditor> self(this);
    m_netgear.portVLAN(m_edit.switchID, m_edit.port, [self](const NetgearService::VLANResult& result) {
        if (!self) return;
        if (result.config) {
            self->m_current = result.config;
            self->m_fields = NetgearRules::fieldsFor(*result.config);
        } else {
            self->m_loadError = result.error ? result.error->message() : std::string("The switch didn't answer.");
        }
        self->checkMissing();
        emit self->changedState();
    });
}

void PortVLANEditor::setFields(const NetgearRules::VLANFields& fields) {
    if (m_fields == fields) return;
    m_fields = fields;
    checkMissing();
    emit changedState();
}

void PortVLANEditor::setNewName(const std::string& name) { m_newName = name; }

void PortVLANEditor::checkMissing() {
    const auto now = draft();
    if (m_running && now == m_running->draft) return;
    auto check = std::make_shared<Check>();
    check->draft = now;
    if (now) check->numbers = NetgearRules::candidates(*now);
    m_running = check;
    step(check);
}

void PortVLANEditor::step(const std::shared_ptr<Check>& check) {
    if (check != m_running) return;  // a newer draft is being checked: this answer is stale
    if (check->at == check->numbers.size()) {
        if (m_missing != check->missing) {
            m_missing = check->missing;
            emit changedState();
        }
        return;
    }
    const auto vlan = check->numbers[check->at];
    QPointer<PortVLANEditor> self(this);
    m_lookup(vlan, [self, check, vlan](const std::optional<std::string>& name) {
        if (!self) return;
        if (!name) check->missing.push_back(vlan);
        ++check->at;
        self->step(check);
    });
}

void PortVLANEditor::apply() {
    const auto written = draft();
    if (!written) return;
    m_busy = true;
    emit changedState();
    std::map<std::int64_t, std::string> names;
    const std::string name = Text::trimmedChars(m_newName, " \t");
    for (auto vlan : m_missing) names[vlan] = name;
    QPointer<PortVLANEditor> self(this);
    m_netgear.setPortVLAN(m_edit.switchID, m_edit.port, *written, names, [self](bool ok) {
        if (!self) return;
        self->m_busy = false;
        if (ok) {
            emit self->changedState();
            emit self->closeRequested();
            return;
        }
        self->m_loadError = "The switch refused the change \u2014 see the message on the switch page.";
        emit self->changedState();
    });
}
