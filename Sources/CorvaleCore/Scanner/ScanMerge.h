#pragma once
// The bookkeeping of a scanner's rows: live updates while probing, and the merge that folds a finished
// cycle into the rows of earlier cycles (new, known, offline). Rows stay one per address, in the order of
// SubnetScan::sortIPs.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Scanner/ScannedDevice.h"

namespace ScanMerge {

// The maker of a MAC address, or nothing.
using VendorLookup = std::function<std::optional<std::string>(std::string_view mac)>;

struct LiveUpdate {
    std::string ip;
    std::optional<std::string> mac;
    std::optional<double> pingMs;
};

struct Context {
    int cycles = 0;  // scans of this range finished so far; new rows are marked new once it is above 0
    ScannedDevice::Time now;
    ScannedDevice::Steady steadyNow;  // the same moment on the steady clock
    VendorLookup vendorOf;
};

// What a live update did to the rows.
struct Changes {
    bool inserted = false;             // rows were added: positions after them moved
    std::vector<std::size_t> insertedAt;  // positions (after the call) of the added rows, ascending
    std::vector<std::size_t> updated;  // positions (after the call) of rows changed in place
};

// An existing row takes a reply time (and is online again) and, when it has no MAC yet, the MAC and its
// maker; nothing else changes. An address without a row gets a new row, which is put into `added`.
// A list of updates behaves exactly like the same updates one after another.
Changes showLive(std::vector<ScannedDevice>& devices, const std::vector<LiveUpdate>& updates,
                 std::unordered_set<std::string>& added, const Context& context);

// Folds the findings of a cycle (address → row as ScannedDevice's constructor makes it) into `devices`.
// Rows added live during this run count as new. Returns the addresses new to the list.
std::unordered_set<std::string> merge(std::vector<ScannedDevice>& devices,
                                      const std::map<std::string, ScannedDevice>& findings,
                                      const std::unordered_set<std::string>& addedLive, const Context& context);

// The same fold, a slice of addresses at a time, so that the findings of a /16 reach the shown rows in
// short steps. Each step folds the next findings (about `count`; a slice ends where the address value
// changes) with the rows of the same address values; between two steps the rows are whole and in order.
// However it is sliced, the rows end as merge() leaves them.
class SlicedMerge {
public:
    struct Step {
        bool reordered = false;            // rows were added or removed: the positions after the slice moved
        std::vector<std::size_t> updated;  // otherwise: the positions of the rows changed in place
    };

    // `findings`: one row per address, as for merge(), in any order.
    SlicedMerge(std::vector<ScannedDevice> findings, std::unordered_set<std::string> addedLive, Context context);

    Step step(std::vector<ScannedDevice>& devices, std::size_t count);
    bool done() const { return m_done; }
    // The addresses new to the list, once done.
    std::unordered_set<std::string> takeFresh() { return std::move(m_fresh); }

private:
    std::vector<ScannedDevice> m_findings;  // in row order
    std::unordered_set<std::string> m_addedLive;
    Context m_context;
    std::size_t m_nextFinding = 0;
    std::size_t m_nextRow = 0;
    bool m_done = false;
    std::unordered_set<std::string> m_fresh;
};

}  // namespace ScanMerge
