#pragma once
// Finds the devices that advertise one DNS-SD service type on the attached networks and keeps them sorted
// by name, with the interfaces each advert is heard on, the address and port it resolves to, and the MAC
// address and maker the ARP table then gives. The Dante devices page owns one for "_netaudio-arc._udp", the
// NDI sources view one for "_ndi._tcp".
//
// The library reports adverts one by one as they come and go; the browser keeps the complete current set
// and takes it in whole each time a batch of changes is over.
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BridgeCheck/DanteDevice.h"
#include "Net/DnsSd.h"

class DanteBrowser : public QObject {
    Q_OBJECT
public:
    // Finds the MAC address of a resolved address, later; `done` gets it, or nothing.
    using MACLookup = std::function<void(const std::string& ip, std::function<void(std::optional<std::string>)> done)>;
    using VendorLookup = std::function<std::optional<std::string>(const std::string& mac)>;

    struct Environment {
        std::shared_ptr<DnsSd> dnsSd;                    // default: the system's library
        std::chrono::milliseconds resolveLimit{4000};
        // After an IPv6 address, how long an IPv4 address may still follow before the resolution ends.
        std::chrono::milliseconds secondFamilyWait{500};
        // Pings the address once before the ARP table is read (`done` when the ping is over); default: none.
        std::function<void(const std::string& ip, std::function<void()> done)> ping;
        MACLookup lookUpMAC;                             // default: ping, then the ARP table, read off the main thread
        VendorLookup vendor;                             // default: the shared vendor table
    };

    // One advert of the current set: the instance name and the interface it is heard on.
    struct Result {
        std::string name;
        std::optional<std::string> interfaceName;
        bool operator==(const Result&) const = default;
    };

    explicit DanteBrowser(std::string serviceType, QObject* parent = nullptr);
    DanteBrowser(std::string serviceType, Environment environment, QObject* parent = nullptr);

    // The MAC address of `ip` in this computer's ARP table ("/usr/sbin/arp -an"); blocks, so run it off the
    // main thread.
    static std::optional<std::string> macFromARPTable(const std::string& ip);
    ~DanteBrowser() override;

    const std::string& serviceType() const { return m_serviceType; }
    const std::vector<DanteDevice>& devices() const { return m_devices; }
    void setDevices(std::vector<DanteDevice> devices);
    bool browsing() const { return m_browsing; }
    const std::optional<QString>& failure() const { return m_failure; }
    // The names being resolved now.
    std::set<std::string> resolving() const;

    // Starts browsing; does nothing while a browse exists (also a failed one, until stop()).
    void start();
    // Stops browsing. The devices stay; resolutions in flight run to their end.
    void stop();

    // Takes in a complete set of adverts: rebuilds the list (keeping what was learnt of names still
    // there), sorts it by name and resolves every device that has no IPv4 address.
    void ingest(const std::vector<Result>& results);

signals:
    void devicesChanged();
    void browsingChanged();
    void failureChanged();

private:
    struct Resolution;
    void browsed(const DnsSd::BrowseEvent& event);
    void resolve(const std::string& name);
    void resolvedHost(const std::string& name, const DnsSd::ResolveReply& reply);
    void answered(const std::string& name, const DnsSd::AddressReply& reply);
    void finish(const std::string& name);
    void setBrowsing(bool browsing);
    void setFailure(std::optional<QString> failure);
    DanteDevice* device(const std::string& name);

    std::string m_serviceType;
    Environment m_env;
    std::vector<DanteDevice> m_devices;
    bool m_browsing = false;
    std::optional<QString> m_failure;
    std::unique_ptr<DnsSd::Operation> m_browse;
    bool m_browseExists = false;  // also after a failure, until stop()
    // The current adverts: one per name and interface index.
    // Counted, as the library may announce one advert once per address family.
    std::map<std::pair<std::string, std::uint32_t>, std::pair<Result, int>> m_results;
    std::uint64_t m_nextResolution = 1;
    std::map<std::string, std::unique_ptr<Resolution>> m_resolutions;
};
