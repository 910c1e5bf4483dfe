#include "Control.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "Addresses.h"
#include "Crypto.h"
#include "StateStore.h"

namespace Control {

const char* usage =
    "usage: macnetsim ctl VERB [ARGS]\n"
    "  reset [FILE]                    load FILE (or the built-in default state)\n"
    "  dump                            print the state as JSON\n"
    "  rename-service OLD NEW\n"
    "  unplug DEV | plug DEV\n"
    "  link DEV up|down\n"
    "  counters DEV BYTES_IN BYTES_OUT\n"
    "  rate DEV BYTES_IN_PER_S BYTES_OUT_PER_S\n"
    "  fail-next TOOL[:ARG] MESSAGE    the next matching run prints MESSAGE and exits 1\n"
    "  hang-next TOOL[:ARG]            the next matching run sleeps until killed\n"
    "  elevation-next -128|-60006|-60007\n"
    "  system-prompt cancel|allow\n"
    "  set-admin USER                  new password on standard input\n"
    "  neighbour IP MAC DEV [IP MAC DEV ...]  devices the ARP tool lists (an address's entry is replaced)\n";

namespace {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Device& deviceNamed(State& state, const std::string& name) {
    Device* d = state.device(name);
    if (!d) throw UsageError("no device named " + name);
    return *d;
}

// The Mac forgets alias addresses at a network change: losing the link or the adapter drops those of the
// device and of the VLANs on it. The loopback's addresses are its own, not aliases, and stay.
void dropAliases(State& state, const std::string& name) {
    for (Device& d : state.devices) {
        if (d.kind == DeviceKind::loopback) continue;
        const VLANEntry* vlan = state.vlanOnDevice(d.name);
        if (d.name == name || (vlan && vlan->parent == name)) d.aliases.clear();
    }
}

template <typename T>
T number(const std::string& text, const char* what) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !(value >= T{})) throw UsageError(std::string(what) + " must be a number: " + text);
    return value;
}

std::string hexEncode(const unsigned char* bytes, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xF];
    }
    return out;
}

const char* tools[] = {"networksetup", "ifconfig", "route", "netstat", "applescript-host"};

Fault faultFor(const std::string& target, Fault::Action action, std::string message) {
    Fault fault;
    const size_t colon = target.find(':');
    fault.tool = target.substr(0, colon);
    if (colon != std::string::npos) fault.arg = target.substr(colon + 1);
    if (std::find(std::begin(tools), std::end(tools), fault.tool) == std::end(tools))
        throw UsageError("unknown tool " + fault.tool + " (networksetup, ifconfig, route, netstat, applescript-host)");
    fault.action = action;
    fault.message = std::move(message);
    return fault;
}

std::string readPassword() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(STDIN_FILENO, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    Crypto::cleanse(buffer, sizeof buffer);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

void setAdmin(State& state, const std::string& user) {
    std::string password = readPassword();
    if (password.empty()) throw UsageError("set-admin needs the new password on standard input");
    unsigned char salt[16];
    if (!Crypto::randomBytes(salt, sizeof salt)) throw UsageError("no random bytes for the salt");
    std::string input(reinterpret_cast<char*>(salt), sizeof salt);
    input += password;
    const auto digest = Crypto::sha256(input);
    Crypto::cleanse(input.data(), input.size());
    Crypto::cleanse(password.data(), password.size());
    if (!digest) throw UsageError("cannot hash the password");
    state.admin = {user, hexEncode(salt, sizeof salt), hexEncode(digest->data(), digest->size())};
}

State stateFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    try {
        return StateJson::decode(nlohmann::json::parse(text.str()));
    } catch (const nlohmann::json::parse_error& e) {
        throw UsageError(path + " is not JSON: " + e.what());
    } catch (const StateError& e) {
        throw UsageError(path + ": " + e.what());
    }
}

// Six groups of one or two hexadecimal digits.
bool isMAC(const std::string& text) {
    int groups = 0, digits = 0;
    for (char ch : text) {
        if (ch == ':') {
            if (digits == 0) return false;
            ++groups;
            digits = 0;
        } else if (std::isxdigit(static_cast<unsigned char>(ch)) && digits < 2) {
            ++digits;
        } else {
            return false;
        }
    }
    return groups == 5 && digits > 0;
}

struct Verb {
    size_t minArgs, maxArgs;
    std::function<void(State&, const Arguments&)> apply;  // changes the state
};

const std::map<std::string, Verb>& verbs() {
    static const std::map<std::string, Verb> table = {
        {"rename-service",
         {2, 2,
          [](State& st, const Arguments& a) {
              Service* s = st.service(a[0]);
              if (!s) throw UsageError("no service named " + a[0]);
              if (a[1].find_first_of("\r\n") != std::string::npos) throw UsageError("a service name holds no line break");
              if (a[0] != a[1] && st.service(a[1])) throw UsageError("a service named " + a[1] + " exists already");
              s->name = a[1];
          }}},
        {"unplug",
         {1, 1,
          [](State& st, const Arguments& a) {
              deviceNamed(st, a[0]).present = false;
              dropAliases(st, a[0]);
          }}},
        {"plug", {1, 1, [](State& st, const Arguments& a) { deviceNamed(st, a[0]).present = true; }}},
        {"link",
         {2, 2,
          [](State& st, const Arguments& a) {
              if (a[1] != "up" && a[1] != "down") throw UsageError("link takes up or down");
              deviceNamed(st, a[0]).link = a[1] == "up";
              if (a[1] == "down") dropAliases(st, a[0]);
          }}},
        {"counters",
         {3, 3,
          [](State& st, const Arguments& a) {
              Device& d = deviceNamed(st, a[0]);
              d.counters.bytesIn = number<std::uint64_t>(a[1], "BYTES_IN");
              d.counters.bytesOut = number<std::uint64_t>(a[2], "BYTES_OUT");
          }}},
        {"rate",
         {3, 3,
          [](State& st, const Arguments& a) {
              Device& d = deviceNamed(st, a[0]);
              d.rate = {number<double>(a[1], "the receive rate"), number<double>(a[2], "the send rate")};
          }}},
        {"fail-next",
         {2, 2, [](State& st, const Arguments& a) { st.faults.push_back(faultFor(a[0], Fault::Action::fail, a[1])); }}},
        {"hang-next",
         {1, 1, [](State& st, const Arguments& a) { st.faults.push_back(faultFor(a[0], Fault::Action::hang, "")); }}},
        {"elevation-next",
         {1, 1,
          [](State& st, const Arguments& a) {
              if (a[0] != "-128" && a[0] != "-60006" && a[0] != "-60007")
                  throw UsageError("elevation-next takes -128, -60006 or -60007");
              st.nextElevationError = std::stoi(a[0]);
          }}},
        {"system-prompt",
         {1, 1,
          [](State& st, const Arguments& a) {
              if (a[0] != "cancel" && a[0] != "allow") throw UsageError("system-prompt takes cancel or allow");
              st.systemPrompt = a[0];
          }}},
        {"set-admin", {1, 1, [](State& st, const Arguments& a) { setAdmin(st, a[0]); }}},
        {"neighbour",
         {3, SIZE_MAX,
          [](State& st, const Arguments& a) {
              if (a.size() % 3 != 0) throw UsageError("neighbour takes IP MAC DEV triples");
              for (size_t k = 0; k < a.size(); k += 3) {
                  if (!Addresses::parseIPv4(a[k])) throw UsageError(a[k] + " is not an IPv4 address");
                  if (!isMAC(a[k + 1])) throw UsageError(a[k + 1] + " is not a MAC address");
                  const std::string ip = Addresses::formatIPv4(*Addresses::parseIPv4(a[k]));
                  std::erase_if(st.neighbours, [&](const Neighbour& n) { return n.ip == ip; });
                  st.neighbours.push_back({ip, a[k + 1], a[k + 2]});
              }
          }}},
    };
    return table;
}

}  // namespace

int main(const Arguments& args) {
    Invocation::logCall("macnetsim", [&] {
        Arguments logged{"ctl"};
        logged.insert(logged.end(), args.begin(), args.end());
        return logged;
    }());
    try {
        if (args.empty()) throw UsageError("missing verb");
        const std::string& verb = args[0];
        const Arguments rest(args.begin() + 1, args.end());

        if (verb == "reset") {
            if (rest.size() > 1) throw UsageError("reset takes at most one file");
            // A broken state file must not stop a reset, so the old state is never read.
            State fresh = rest.empty() ? StateStore::defaultState() : stateFromFile(rest[0]);
            StateStore store(StateStore::Load::none);
            store.state() = std::move(fresh);
            store.state().timestamp = StateStore::now();
            store.markChanged();
            store.commit();
            return 0;
        }
        if (verb == "dump") {
            if (!rest.empty()) throw UsageError("dump takes no arguments");
            StateStore store;
            const std::string text = StateJson::encode(store.state()).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
            store.commit();
            std::printf("%s\n", text.c_str());
            return 0;
        }
        const auto it = verbs().find(verb);
        if (it == verbs().end()) throw UsageError("unknown verb " + verb);
        if (rest.size() < it->second.minArgs || rest.size() > it->second.maxArgs)
            throw UsageError("wrong number of arguments for " + verb);
        StateStore store;
        it->second.apply(store.state(), rest);
        store.markChanged();
        store.commit();
        return 0;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "macnetsim: %s\n%s", e.what(), usage);
        return 2;
    } catch (const StateError& e) {
        std::fprintf(stderr, "macnetsim: simulated state: %s\n", e.what());
        return 2;
    }
}

}  // namespace Control
