#include "Switches/NetgearController.h"

#include <QUrl>

#include "Model/AppModel.h"
#include "Switches/NetgearService.h"
#include "Ui/Ui.h"

NetgearController::NetgearController(AppModel& model, NetgearService& netgear, QObject* parent)
    : QObject(parent), m_model(model), m_netgear(netgear) {
    connect(&model, &AppModel::hostRequestChanged, this, [this](SidebarItem::Kind family) {
        if (family == SidebarItem::Kind::netgear && m_shown) takeRequest();
    });
}

void NetgearController::select(const std::optional<Uuid>& id) {
    if (m_selected == id) return;
    m_selected = id;
    emit viewChanged();
}

const NetgearService::Switch* NetgearController::selectedSwitch() const {
    if (!m_selected) return nullptr;
    for (const auto& record : m_netgear.switches())
        if (record.id == *m_selected) return &record;
    return nullptr;
}

void NetgearController::setAddHost(const std::string& text) {
    if (m_addHost == text) return;
    m_addHost = text;
    emit viewChanged();
}

bool NetgearController::canAdd() const { return NetgearRules::typedHost(m_addHost).has_value(); }

void NetgearController::addTyped() {
    const auto host = NetgearRules::typedHost(m_addHost);
    if (!host) return;
    const auto record = m_netgear.add(*host);
    m_addHost.clear();
    m_selected = record.id;
    emit viewChanged();
}

void NetgearController::addFound(const std::string& host) { select(m_netgear.add(host).id); }

void NetgearController::takeRequest() {
    const auto host = m_model.takeHostRequest(SidebarItem::Kind::netgear);
    if (!host) return;
    select(m_netgear.add(*host).id);
}

void NetgearController::shown() {
    m_shown = true;
    m_netgear.startDiscovery();
    if (!m_selected && !m_netgear.switches().empty()) select(m_netgear.switches().front().id);
    takeRequest();
    m_netgear.refreshAll();
}

void NetgearController::hidden() {
    m_shown = false;
    m_netgear.stopDiscovery();
}

NetgearRules::Content NetgearController::content() const {
    const auto* record = selectedSwitch();
    std::optional<bool> hasLogin;
    if (record && m_netgear.loginKnown(*record)) hasLogin = m_netgear.login(*record).has_value();
    return NetgearRules::content(record, !m_netgear.switches().empty(), record ? m_netgear.state(record->id) : std::nullopt,
                                 hasLogin);
}

void NetgearController::ask(const NetgearRules::Pending& pending) {
    m_confirm = pending;
    emit confirmChanged();
}

void NetgearController::cancelled() {
    if (!m_confirm) return;
    m_confirm.reset();
    emit confirmChanged();
}

void NetgearController::confirmed() {
    if (!m_confirm) return;
    const auto pending = *m_confirm;
    m_confirm.reset();
    emit confirmChanged();
    using Kind = NetgearRules::Pending::Kind;
    switch (pending.kind) {
        case Kind::cycle: m_netgear.setPoE(pending.switchID, pending.port, std::nullopt, true); break;
        case Kind::poe: m_netgear.setPoE(pending.switchID, pending.port, pending.on, false); break;
        case Kind::port: m_netgear.setPortEnabled(pending.switchID, pending.port, pending.on); break;
        case Kind::reboot: m_netgear.reboot(pending.switchID); break;
        case Kind::remove: {
            m_netgear.remove(pending.switchID);
            const auto& left = m_netgear.switches();
            m_selected = left.empty() ? std::nullopt : std::optional<Uuid>(left.front().id);
            emit viewChanged();
            break;
        }
    }
}

void NetgearController::editVLAN(std::int64_t port) {
    const auto* record = selectedSwitch();
    if (!record) return;
    bool toward = false;
    if (const auto live = m_netgear.live().find(record->id); live != m_netgear.live().end())
        toward = NetgearRules::portsTowardThisMac(ownMACs(), live->second.fdb).count(port) > 0;
    m_vlanEdit = NetgearRules::VLANEdit{record->id, port, toward};
    emit vlanEditChanged();
}

void NetgearController::closeVLANEditor() {
    if (!m_vlanEdit) return;
    m_vlanEdit.reset();
    emit vlanEditChanged();
}

void NetgearController::forgetLogin(const Uuid& id) {
    for (const auto& record : m_netgear.switches())
        if (record.id == id) return m_netgear.forgetLogin(record);
}

void NetgearController::refresh(const Uuid& id) { m_netgear.refresh(id); }
void NetgearController::saveConfig(const Uuid& id) { m_netgear.saveConfig(id); }
void NetgearController::trustNewCertificate(const Uuid& id) { m_netgear.trustNewCertificate(id); }

bool NetgearController::openWebUI(const Uuid& id) {
    for (const auto& record : m_netgear.switches()) {
        if (record.id != id) continue;
        const QUrl url(QStringLiteral("https://") + QString::fromStdString(record.host), QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty()) return false;
        return Ui::openAddress(url);
    }
    return false;
}

std::set<std::string> NetgearController::ownMACs() const { return NetgearRules::ownMACs(m_model.services()); }
