#include "Switches/LuminexViewController.h"

#include <QByteArray>
#include <QPointer>

#include "Foundation/IPv4.h"
#include "Model/AppModel.h"

namespace {

std::string trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

LuminexViewController::LuminexViewController(AppModel& model, LuminexService& lx, QObject* parent)
    : QObject(parent), m_model(model), m_lx(lx) {
    connect(&model, &AppModel::hostRequestChanged, this, [this](SidebarItem::Kind family) {
        if (family == SidebarItem::Kind::luminex && m_visible) takeRequest();
    });
}

void LuminexViewController::select(std::optional<Uuid> id) {
    if (m_selected == id) return;
    m_selected = id;
    emit changed();
}

const LuminexService::Switch* LuminexViewController::selectedSwitch() const {
    if (!m_selected) return nullptr;
    for (const auto& record : m_lx.switches())
        if (record.id == *m_selected) return &record;
    return nullptr;
}

LuminexViewController::Detail LuminexViewController::detail() const {
    if (const auto* record = selectedSwitch()) {
        const auto state = m_lx.state(record->id);
        return state && state->kind == SwitchState::Kind::needsLogin ? Detail::login : Detail::switchDetail;
    }
    return m_lx.switches().empty() ? Detail::introduction : Detail::selectHint;
}

void LuminexViewController::setTab(Tab tab) {
    if (m_tab == tab) return;
    m_tab = tab;
    emit changed();
}

void LuminexViewController::appear() {
    if (m_visible) return;
    m_visible = true;
    if (!m_selected && !m_lx.switches().empty()) m_selected = m_lx.switches().front().id;
    takeRequest();
    m_lx.startPolling();
    const QByteArray wanted = qgetenv("CORVALE_LUMINEX_TAB");
    if (!wanted.isNull())
        if (const auto tab = LuminexScreen::tab(std::string_view(wanted.constData(), size_t(wanted.size())))) m_tab = *tab;
    emit changed();
}

void LuminexViewController::disappear() {
    if (!m_visible) return;
    m_visible = false;
    m_lx.stopPolling();
}

void LuminexViewController::takeRequest() {
    const auto host = m_model.takeHostRequest(SidebarItem::Kind::luminex);
    if (!host) return;
    select(m_lx.add(*host).id);
}

bool LuminexViewController::addable(const std::string& text) { return IPv4::parse(trimmed(text)).has_value(); }

std::optional<std::string> LuminexViewController::addRefusal(const std::string& text) {
    const std::string typed = trimmed(text);
    if (typed.empty() || IPv4::parse(typed)) return std::nullopt;
    if (const auto colon = typed.rfind(':'); colon != std::string::npos && IPv4::parse(typed.substr(0, colon)))
        return "Type the address without a port: a switch is reached on ports 443 and 80.";
    return "Type the switch\u2019s IPv4 address, such as 192.168.1.20.";
}

bool LuminexViewController::addTyped(const std::string& text) {
    const std::string host = trimmed(text);
    if (!IPv4::parse(host)) return false;
    select(m_lx.add(host).id);
    return true;
}

void LuminexViewController::raise(Pending pending) {
    m_confirm = pending;
    emit confirmChanged();
}

LuminexScreen::Alert LuminexViewController::alert() const {
    if (!m_confirm) return {};
    const bool toward = m_confirm->kind == Pending::Kind::port && towardMac(m_confirm->sw).count(m_confirm->number) > 0;
    return LuminexScreen::alert(*m_confirm, toward);
}

void LuminexViewController::cancelPending() {
    if (!m_confirm) return;
    m_confirm.reset();
    emit confirmChanged();
}

void LuminexViewController::confirmPending() {
    if (!m_confirm) return;
    const Pending p = *m_confirm;
    m_confirm.reset();
    emit confirmChanged();
    using Kind = Pending::Kind;
    switch (p.kind) {
    case Kind::port: m_lx.setPortEnabled(p.sw, p.number, p.on); break;
    case Kind::poe: m_lx.setPoE(p.sw, p.number, p.on); break;
    case Kind::cycle: m_lx.powerCycle(p.sw, p.number); break;
    case Kind::reboot: m_lx.reboot(p.sw); break;
    case Kind::rlinkx: m_lx.setRLinkX(p.sw, p.on); break;
    case Kind::deleteGroup: m_lx.deleteGroup(p.sw, p.number); break;
    case Kind::deleteLAG: m_lx.deleteLAG(p.sw, p.number); break;
    case Kind::clearLog: m_lx.clearEvents(p.sw); break;
    case Kind::remove:
        m_lx.remove(p.sw);
        m_selected = m_lx.switches().empty() ? std::nullopt : std::optional<Uuid>(m_lx.switches().front().id);
        emit changed();
        break;
    }
}

void LuminexViewController::editPort(std::optional<PortRef> ref) {
    m_portEdit = ref;
    emit portEditChanged();
}

void LuminexViewController::editGroup(std::optional<GroupRef> ref) {
    m_groupEdit = ref;
    emit groupEditChanged();
}

void LuminexViewController::editLAG(std::optional<LAGRef> ref) {
    m_lagEdit = ref;
    emit lagEditChanged();
}

void LuminexViewController::setShowProfiles(bool shown) {
    if (m_showProfiles == shown) return;
    m_showProfiles = shown;
    emit profilesChanged();
}

void LuminexViewController::setIGMP(const Uuid& sw, std::int64_t group, const Luminex::IGMP& igmp) {
    const auto key = std::make_pair(sw, group);
    if (!m_igmpWrites.insert(key).second) return;
    emit changed();
    QPointer<LuminexViewController> self(this);
    m_lx.setIGMP(sw, group, igmp, [self, key](bool) {
        if (!self) return;
        self->m_igmpWrites.erase(key);
        emit self->changed();
    });
}

bool LuminexViewController::igmpBusy(const Uuid& sw, std::int64_t group) const {
    return m_igmpWrites.count(std::make_pair(sw, group)) > 0;
}

std::unordered_set<std::string> LuminexViewController::ownMACs() const { return LuminexScreen::ownMACs(m_model.services()); }

std::set<std::int64_t> LuminexViewController::towardMac(const Uuid& sw) const {
    const auto found = m_lx.live().find(sw);
    return LuminexScreen::towardMac(ownMACs(), found == m_lx.live().end() ? nullptr : &found->second);
}
