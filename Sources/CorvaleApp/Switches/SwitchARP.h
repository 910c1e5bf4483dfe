#pragma once
// What the system's ARP table says about a saved switch: read off the main thread (the reader pings the
// host first, so that the table holds it, then lists the table), with every MAC in its twelve-digit form.
#include <functional>
#include <map>
#include <optional>
#include <string>

class QObject;

namespace SwitchARP {

using Table = std::map<std::string, std::string>;  // address → MAC key
using Reader = std::function<std::string(const std::string& host)>;  // the "arp -an" listing

// Reads on a worker thread; `done` runs on `context`'s thread, unless `context` is gone by then.
void read(QObject* context, Reader reader, const std::string& host, std::function<void(const Table&)> done);

struct Finding {
    std::optional<std::string> mac;      // the MAC of a switch that had none
    std::optional<std::string> movedTo;  // the address where a switch's known MAC now is
};
// A switch without a MAC learns the one of its address; a switch whose MAC is not at its address any more
// is found where it is (any one address, when several carry it). A known MAC is never replaced.
Finding find(const Table& table, const std::string& host, const std::optional<std::string>& mac);

}  // namespace SwitchARP
