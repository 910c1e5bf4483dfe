#pragma once
// DnsSd for tests: records every browse, resolve and address query, and lets the test answer them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Net/DnsSd.h"

class FakeDnsSd : public DnsSd {
public:
    struct Call {
        std::string what;  // "browse", "resolve", "A", "AAAA"
        std::string name;
        std::uint32_t interfaceIndex = 0;
        bool live = true;  // false once its handle went away
    };

    std::vector<Call> calls;
    int browseError = 0;
    std::map<std::uint32_t, std::string> interfaces{{2, "en0"}, {7, "en7"}};

    // The number of calls of a kind still running.
    int live(const std::string& what, const std::string& name = {}) const {
        int n = 0;
        for (const auto& call : calls) n += call.live && call.what == what && (name.empty() || call.name == name);
        return n;
    }
    int count(const std::string& what, const std::string& name = {}) const {
        int n = 0;
        for (const auto& call : calls) n += call.what == what && (name.empty() || call.name == name);
        return n;
    }

    void advert(const std::string& name, std::uint32_t index, bool added = true, bool moreComing = false) {
        BrowseEvent event;
        event.added = added;
        event.moreComing = moreComing;
        event.name = name;
        event.interfaceIndex = index;
        deliver(m_browse, event);
    }
    void browseFails(int error) {
        BrowseEvent event;
        event.error = error;
        deliver(m_browse, event);
    }
    void host(const std::string& name, const std::string& target, std::uint16_t port, std::uint32_t index = 7) {
        deliver(m_resolves[name], ResolveReply{0, target, port, index});
    }
    void resolveFails(const std::string& name) { deliver(m_resolves[name], ResolveReply{-65537, {}, 0, 0}); }
    void address(const std::string& host, const std::string& address, bool ipv6) {
        deliver(ipv6 ? m_ipv6[host] : m_ipv4[host], AddressReply{0, true, ipv6, address});
    }

private:
    // A callback with the call it belongs to: like the library, a stopped operation delivers nothing.
    template <class Value>
    struct Waiting {
        std::function<void(const Value&)> callback;
        size_t call = 0;
    };

public:

    Started browse(const std::string& type, std::function<void(const BrowseEvent&)> callback) override {
        calls.push_back({"browse", type});
        if (browseError) return {nullptr, browseError};
        m_browse = {callback, calls.size() - 1};
        return {std::make_unique<Handle>(this, calls.size() - 1), 0};
    }
    Started resolve(const std::string& name, const std::string&, const std::string&, std::uint32_t index,
                    std::function<void(const ResolveReply&)> callback) override {
        calls.push_back({"resolve", name, index});
        m_resolves[name] = {callback, calls.size() - 1};
        return {std::make_unique<Handle>(this, calls.size() - 1), 0};
    }
    Started queryAddress(const std::string& host, std::uint32_t index, bool ipv6,
                         std::function<void(const AddressReply&)> callback) override {
        calls.push_back({ipv6 ? "AAAA" : "A", host, index});
        (ipv6 ? m_ipv6 : m_ipv4)[host] = {callback, calls.size() - 1};
        return {std::make_unique<Handle>(this, calls.size() - 1), 0};
    }
    std::optional<std::string> interfaceName(std::uint32_t index) override {
        const auto it = interfaces.find(index);
        if (it == interfaces.end()) return std::nullopt;
        return it->second;
    }
    std::string errorText(int error) override { return error == -65563 ? "the service is not running" : "error"; }

private:
    class Handle : public Operation {
    public:
        Handle(FakeDnsSd* owner, size_t call) : m_owner(owner), m_call(call) {}
        ~Handle() override { m_owner->calls[m_call].live = false; }

    private:
        FakeDnsSd* m_owner;
        size_t m_call;
    };

    // A copy is called: the callback may end its own operation.
    template <class Value>
    void deliver(const Waiting<Value>& waiting, const Value& value) {
        if (!waiting.callback || !calls.at(waiting.call).live) return;
        const auto copy = waiting.callback;
        copy(value);
    }

    Waiting<BrowseEvent> m_browse;
    std::map<std::string, Waiting<ResolveReply>> m_resolves;
    std::map<std::string, Waiting<AddressReply>> m_ipv4;
    std::map<std::string, Waiting<AddressReply>> m_ipv6;
};
