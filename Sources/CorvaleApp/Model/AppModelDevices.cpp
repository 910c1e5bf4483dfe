// Console devices, Wake-on-LAN, the bridge check's privileged capture, and temporary alias addresses with
// the local subnets they add to.
#include "Model/AppModel.h"
#include "Model/Internal/LibraryStore.h"
#include "Model/Internal/NetworkState.h"
#include "Model/Internal/DeviceServices.h"
#include "Console/ConsoleManager.h"
#include "Console/ConsoleSecrets.h"
#include "Platform/KeychainQueue.h"
#include "BridgeCheck/DanteReach.h"
#include "Model/LibraryBinding.h"
#include "Foundation/IPv4.h"
#include "Foundation/Text.h"
#include "Console/WakeOnLAN.h"
#include "Console/WakeOnLANSender.h"

std::optional<Binding<ConsoleDevice>> AppModel::consoleBinding(const Uuid& id) {
    return libraryBinding(this, id, &AppModel::consoleDevices, &AppModel::setConsoleDevices);
}

void AppModel::deleteConsoleDevice(const Uuid& identifier) {
    // The caller's identifier may live in the list that is about to be replaced.
    const Uuid id = identifier;
    m_devices->console->session(id)->disconnect(false);
    // Only the copy filed under the device's id goes; the one under its MAC address serves a device made
    // again for the same hardware.
    KeychainQueue::post([account = id.string()] { ConsoleSecrets::set(std::nullopt, account); });
    auto devices = m_library->consoleDevices();
    std::erase_if(devices, [&](const ConsoleDevice& device) { return device.id == id; });
    setConsoleDevices(std::move(devices));
}

bool AppModel::sendWakeOnLAN(const std::string& mac) {
    const auto packet = WakeOnLAN::packet(mac);
    if (!packet) return false;
    // One packet per interface that has a link and an address of its own; only packets that really went
    // out are counted, so the banner never claims a send that failed.
    long long count = 0;
    for (const auto& service : m_network->services()) {
        if (!service.state().hasLink() || !service.device || !service.config || !service.config->ip) continue;
        if (m_env.wakeOnLAN->send(*packet, *service.device, *service.config->ip)) ++count;
    }
    if (count == 0) return false;
    flash("Sent Wake-on-LAN to " + mac + " on " + Text::formatInt(count) + " interface" + (count == 1 ? "" : "s") +
          ".");
    return true;
}

bool AppModel::startCaptures(const std::string& script, const std::vector<std::string>& ports) {
    std::string label;
    for (const auto& port : ports) label += (label.empty() ? "" : " and ") + port;
    PrivilegedTask task;
    task.verb = "listen to network traffic on " + label + " for a bridge check";
    task.script = script;
    return runPrivileged(task, "Bridge check listening on " + label + "\u2026", "Couldn't start the bridge check.");
}

bool AppModel::addTempAlias(const std::string& service, const std::string& device, const std::string& typedIP,
                            const std::string& mask) {
    // The root command, the messages and the list get the address in its one canonical form (a typed
    // " 10.0.0.5" is 10.0.0.5); text that is no address goes as it is and fails there.
    const auto value = IPv4::parse(typedIP);
    const std::string ip = value ? IPv4::format(*value) : typedIP;
    PrivilegedTask task;
    task.commands = {DanteReach::addAlias(device, ip, mask)};
    task.verb = "add the temporary address " + ip + " to " + service;
    if (!runPrivileged(task, "Added " + ip + " to " + service + " until the next restart or network change.",
                       "Couldn't add " + ip + " to " + service + "."))
        return false;
    auto aliases = m_tempAliases;
    std::erase_if(aliases, [&](const TempAlias& alias) { return alias.ip == ip; });
    aliases.push_back(TempAlias{service, device, ip, mask});
    setTempAliases(std::move(aliases));
    return true;
}

void AppModel::removeTempAlias(const TempAlias& alias) {
    PrivilegedTask task;
    task.commands = {DanteReach::removeAlias(alias.device, alias.ip)};
    task.verb = "remove the temporary address " + alias.ip + " from " + alias.service;
    if (!runPrivileged(task, "Removed " + alias.ip + " from " + alias.service + ".",
                       "Couldn't remove " + alias.ip + "."))
        return;
    auto aliases = m_tempAliases;
    std::erase(aliases, alias);
    setTempAliases(std::move(aliases));
}

std::vector<AppModel::LocalSubnet> AppModel::localSubnetsPrimary() const {
    std::vector<LocalSubnet> subnets;
    for (const auto& service : m_network->services()) {
        const auto kind = service.state().kind;
        if (kind != LinkState::Kind::connected && kind != LinkState::Kind::selfAssigned) continue;
        if (!service.config || !service.config->ip || !service.config->subnet) continue;
        subnets.push_back({service.name, *service.config->ip, *service.config->subnet});
    }
    return subnets;
}

std::vector<AppModel::LocalSubnet> AppModel::localSubnets() const {
    auto subnets = localSubnetsPrimary();
    for (const auto& alias : m_tempAliases) subnets.push_back({alias.service, alias.ip, alias.mask});
    return subnets;
}
