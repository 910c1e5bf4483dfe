#include "BridgeCheck/MakeReachableForm.h"

#include <algorithm>

#include "BridgeCheck/DanteReach.h"
#include "Foundation/IPv4.h"
#include "Model/AppModel.h"

MakeReachableForm::MakeReachableForm(AppModel& model, DanteRow row, std::set<std::string> knownIPs)
    : m_model(model), m_row(std::move(row)), m_knownIPs(std::move(knownIPs)) {}

std::vector<ServiceInfo> MakeReachableForm::candidates() const {
    using Kind = LinkState::Kind;
    std::vector<ServiceInfo> out;
    for (const auto& service : m_model.services()) {
        const Kind kind = service.state().kind;
        if (service.device && (kind == Kind::connected || kind == Kind::selfAssigned || kind == Kind::noAddress))
            out.push_back(service);
    }
    return out;
}

void MakeReachableForm::setUp() {
    const auto offered = candidates();
    const auto isOffered = [&](const std::string& name) {
        return std::any_of(offered.begin(), offered.end(), [&](const ServiceInfo& s) { return s.name == name; });
    };
    m_service.clear();
    for (const auto& device : m_row.heardOn) {
        const auto name = m_model.serviceName(device);
        if (name && isOffered(*name)) {
            m_service = *name;
            break;
        }
    }
    if (m_service.empty() && !offered.empty()) m_service = offered.front().name;

    if (!m_row.ip) return;
    m_mask = DanteReach::guessMask(*m_row.ip);
    std::set<std::string> taken = m_knownIPs;
    for (const auto& subnet : m_model.localSubnets()) taken.insert(subnet.ip);
    m_ip = DanteReach::firstFreeCandidate(*m_row.ip, m_mask, taken);
}

bool MakeReachableForm::valid() const { return DanteReach::isValidReach(m_ip, m_mask, m_service, m_row.ip); }

std::string MakeReachableForm::title() const {
    return "Reach " + (m_row.name ? *m_row.name : m_row.ip ? *m_row.ip : std::string("device"));
}

std::string MakeReachableForm::intro() const {
    return m_row.ip.value_or("") + " is outside every subnet this Mac is on. Give this Mac an address in its subnet:";
}

void MakeReachableForm::saveAsPreset() {
    NetworkPreset preset;
    preset.id = Uuid::random();
    preset.name = DanteReach::presetName(m_ip, m_mask);
    preset.service = m_service;
    preset.mode = NetworkPreset::Mode::manual;
    preset.ip = m_ip;
    preset.subnet = m_mask;
    auto presets = m_model.presets();
    presets.push_back(std::move(preset));
    m_model.setPresets(std::move(presets));
    m_model.setSelection(SidebarItem::service(m_service));
}

bool MakeReachableForm::addTemporaryAddress() {
    const auto& services = m_model.services();
    const auto it = std::find_if(services.begin(), services.end(),
                                 [&](const ServiceInfo& s) { return s.name == m_service; });
    if (it == services.end() || !it->device) return false;
    const std::string mask = IPv4::normalizeMask(m_mask).value_or(m_mask);
    // The root command gets the address in its one canonical form, never the typed text around it.
    const auto value = IPv4::parse(m_ip);
    const std::string ip = value ? IPv4::format(*value) : m_ip;
    return m_model.addTempAlias(m_service, *it->device, ip, mask);
}
