#pragma once
// The state and rules of the make-reachable sheet: which interface, address and mask to give this
// computer so that it can talk to a device it hears outside every one of its subnets, and the two ways to
// do it (a manual preset for later, or a temporary second address now).
#include <set>
#include <string>
#include <vector>

#include "BridgeCheck/DanteRow.h"
#include "Interfaces/ServiceInfo.h"

class AppModel;

class MakeReachableForm {
public:
    MakeReachableForm(AppModel& model, DanteRow row, std::set<std::string> knownIPs);

    // The services whose interface has a link, in the model's order.
    std::vector<ServiceInfo> candidates() const;

    // Fills the three fields as the sheet appears: the service of an interface the device is heard on (or
    // the first candidate), the guessed mask and the first proposal nothing is known to use.
    void setUp();

    const std::string& service() const { return m_service; }
    const std::string& ip() const { return m_ip; }
    const std::string& mask() const { return m_mask; }
    void setService(std::string service) { m_service = std::move(service); }
    void setIP(std::string ip) { m_ip = std::move(ip); }
    void setMask(std::string mask) { m_mask = std::move(mask); }
    const DanteRow& row() const { return m_row; }

    bool valid() const;
    // "Reach " + the row's name, its address, or "device".
    std::string title() const;
    // "<address> is outside every subnet this Mac is on. Give this Mac an address in its subnet:"
    std::string intro() const;

    // Appends a manual preset "Reach <subnet>" for the service and selects that service. Not applied.
    void saveAsPreset();
    // Adds the address to the service's interface through the model (administrator rights); true when
    // it was added.
    bool addTemporaryAddress();

private:
    AppModel& m_model;
    DanteRow m_row;
    std::set<std::string> m_knownIPs;
    std::string m_service;
    std::string m_ip;
    std::string m_mask;
};
