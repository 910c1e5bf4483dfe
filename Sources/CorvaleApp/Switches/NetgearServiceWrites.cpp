// Changes to a switch: ports, PoE, VLANs, and the switch-wide save, reboot and certificate trust.
#include <QPointer>

#include <algorithm>
#include <charconv>

#include "Net/CertificatePins.h"
#include "Net/HttpClient.h"
#include "Switches/MACAddress.h"
#include "Switches/NetgearService.h"

namespace {

std::string number(std::int64_t value) { return std::to_string(value); }

// An allowed-list entry that is one VLAN number ("+20" and "-3" read as numbers; "all" and "30-35" do not).
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

void NetgearService::writeFailed(const Uuid& id, const Error& error) { setState(id, State::failed(error.message())); }

void NetgearService::setPoE(const Uuid& id, std::int64_t port, std::optional<bool> enabled, bool powerCycle, Done done) {
    // The port's PoE record as the last read reported it goes back whole, with the changes written over it;
    // a power-cycle is that one request with "reset", and the switch turns the power off and on itself.
    std::optional<std::string> body;
    std::map<std::string, Netgear::Json> changes;
    if (enabled) changes["enable"] = *enabled;
    if (powerCycle) changes["reset"] = true;
    if (const auto live = m_live.find(id); live != m_live.end()) {
        const auto& poe = live->second.poe;
        const auto record = std::find_if(poe.begin(), poe.end(), [&](const Netgear::PoEConfig& config) { return config.port == port; });
        if (record != poe.end()) body = Netgear::poeBody(*record, changes);
    }
    if (!body) {
        setState(id, State::failed("No PoE settings reported for port " + number(port) + "."));
        if (done) done();
        return;
    }
    const std::string message = powerCycle ? "Power-cycled PoE on port " + number(port)
                                           : "PoE " + std::string(enabled.value_or(false) ? "on" : "off") + " on port " + number(port);
    QPointer<NetgearService> self(this);
    request(id, "/swcfg_poe?portid=" + number(port), "POST", *body, [self, id, message, done](const Outcome& written) {
        if (self) self->concludeWrite(id, written, message, done);
    });
}

void NetgearService::concludeWrite(const Uuid& id, const Outcome& written, const std::string& message, Done done) {
    if (written.gone) {
        // Nothing to report for a switch the user removed.
    } else if (written.error) {
        writeFailed(id, *written.error);
    } else {
        setLastAction(message);
        return refresh(id, std::move(done));
    }
    if (done) done();
}

void NetgearService::powerCycle(const std::string& switchMAC, long long port, Done done) {
    const auto mac = UniFi::normalizeMAC(switchMAC);
    const auto record = mac ? std::find_if(m_switches.begin(), m_switches.end(), [&](const Switch& s) { return s.mac == mac; })
                            : m_switches.end();
    if (record == m_switches.end()) {
        if (done) done();
        return;
    }
    const Uuid id = record->id;
    const auto live = m_live.find(id);
    if (live != m_live.end() && !live->second.poe.empty()) return setPoE(id, port, std::nullopt, true, std::move(done));
    QPointer<NetgearService> self(this);
    refresh(id, [self, id, port, done] {
        if (self) self->setPoE(id, port, std::nullopt, true, done);
    });
}

void NetgearService::setPortEnabled(const Uuid& id, std::int64_t port, bool enabled, Done done) {
    // The port's settings are read from the switch for every change, and all but the admin mode go back as
    // read, so that a setting changed since the last refresh is not reverted.
    const std::string path = "/swcfg_port?portid=" + number(port);
    const std::string message = "Port " + number(port) + (enabled ? " enabled" : " disabled");
    QPointer<NetgearService> self(this);
    request(id, path, "GET", std::nullopt, [self, id, port, enabled, path, message, done](const Outcome& current) {
        if (!self) return;
        if (current.gone) {
            if (done) done();
            return;
        }
        const auto body = current.error ? std::nullopt : Netgear::portConfigBody(current.value.value_or(Netgear::Json()), enabled);
        if (!body) {
            self->setState(id, State::failed(current.error ? current.error->message()
                                                           : "The switch didn't return port " + number(port) + "'s settings."));
            if (done) done();
            return;
        }
        self->request(id, path, "POST", *body, [self, id, message, done](const Outcome& written) {
            if (self) self->concludeWrite(id, written, message, done);
        });
    });
}

void NetgearService::portVLAN(const Uuid& id, std::int64_t port, std::function<void(const VLANResult&)> done) {
    request(id, "/dot1q_sw_port_config?interface=" + number(port), "GET", std::nullopt, [port, done](const Outcome& reply) {
        if (reply.error) return done({std::nullopt, reply.error});
        if (auto config = reply.value ? Netgear::portVLANConfig(*reply.value) : std::nullopt) return done({std::move(config), {}});
        done({std::nullopt, Error{{std::nullopt, "The switch didn't return port " + number(port) + "'s VLAN settings."}, true}});
    });
}

void NetgearService::storeVLANName(const Uuid& id, std::int64_t vlan, const std::string& name) {
    m_vlanNames[id][vlan] = name;
    emit changed();
}

void NetgearService::vlanName(const Uuid& id, std::int64_t vlan, std::function<void(const std::optional<std::string>&)> done) {
    if (const auto known = m_vlanNames.find(id); known != m_vlanNames.end())
        if (const auto name = known->second.find(vlan); name != known->second.end()) return done(name->second);
    QPointer<NetgearService> self(this);
    request(id, "/swcfg_vlan?vlanid=" + number(vlan), "GET", std::nullopt, [self, id, vlan, done](const Outcome& reply) {
        if (!self) return;
        const auto name = !reply.error && reply.value ? Netgear::vlanName(*reply.value) : std::nullopt;
        if (name) self->storeVLANName(id, vlan, *name);
        done(name);
    });
}

void NetgearService::vlanExists(const Uuid& id, std::int64_t vlan,
                                std::function<void(std::optional<bool>, std::optional<Error>)> done) {
    if (const auto known = m_vlanNames.find(id); known != m_vlanNames.end() && known->second.count(vlan))
        return done(true, std::nullopt);
    QPointer<NetgearService> self(this);
    request(id, "/swcfg_vlan?vlanid=" + number(vlan), "GET", std::nullopt, [self, id, vlan, done](const Outcome& reply) {
        if (!self) return;
        if (reply.gone) return done(std::nullopt, std::nullopt);
        if (!reply.error) {
            if (const auto name = reply.value ? Netgear::vlanName(*reply.value) : std::nullopt) self->storeVLANName(id, vlan, *name);
            return done(true, std::nullopt);
        }
        const auto& failure = reply.error->failure;
        if (reply.error->recognised && failure.code && *failure.code != 401 && *failure.code != 403)
            return done(false, std::nullopt);
        done(std::nullopt, reply.error);
    });
}

void NetgearService::loadVLANNames(const Uuid& id, Done done) {
    std::set<std::int64_t> vlans;
    if (const auto live = m_live.find(id); live != m_live.end())
        for (const auto& port : live->second.ports) vlans.insert(port.vlans.begin(), port.vlans.end());
    auto queue = std::make_shared<std::vector<std::int64_t>>(vlans.begin(), vlans.end());
    // The step holds itself only weakly: each name request's callback holds it, so a walk whose request is
    // dropped (the service or the switch going) is let go with that request, and a finished one with its
    // last callback.
    auto next = std::make_shared<std::function<void(size_t)>>();
    QPointer<NetgearService> self(this);
    *next = [self, id, queue, weakStep = std::weak_ptr<std::function<void(size_t)>>(next), done](size_t at) {
        if (!self || at >= queue->size()) {
            if (done) done();
            return;
        }
        self->vlanName(id, (*queue)[at], [step = weakStep.lock(), at](const std::optional<std::string>&) {
            if (step) (*step)(at + 1);
        });
    };
    (*next)(0);
}

void NetgearService::ensureVLANs(const Uuid& id, std::vector<std::int64_t> vlans, std::map<std::int64_t, std::string> newNames,
                                 std::function<void(const Outcome&)> done) {
    if (vlans.empty()) return done(Outcome{});
    const std::int64_t vlan = vlans.front();
    vlans.erase(vlans.begin());
    QPointer<NetgearService> self(this);
    vlanExists(id, vlan, [self, id, vlan, vlans, newNames, done](std::optional<bool> exists, std::optional<Error> error) {
        if (!self) return;
        if (!exists) return done(Outcome{std::nullopt, error, !error});
        if (*exists) return self->ensureVLANs(id, vlans, newNames, done);
        const auto named = newNames.find(vlan);
        const std::string name = named != newNames.end() && !named->second.empty() ? named->second : "VLAN " + number(vlan);
        const auto body = Netgear::vlanBody(vlan, name);
        self->request(id, "/swcfg_vlan?vlanid=" + number(vlan), "POST", body.value_or(std::string()),
                      [self, id, vlan, name, vlans, newNames, done](const Outcome& created) {
                          if (!self) return;
                          if (created.error || created.gone) return done(created);
                          self->storeVLANName(id, vlan, name);
                          self->ensureVLANs(id, vlans, newNames, done);
                      });
    });
}

void NetgearService::setPortVLAN(const Uuid& id, std::int64_t port, const Netgear::PortVLANConfig& config,
                                 const std::map<std::int64_t, std::string>& newNames, std::function<void(bool)> done) {
    std::set<std::int64_t> needed;
    if (config.accessVlan) needed.insert(*config.accessVlan);
    if (config.nativeVlan) needed.insert(*config.nativeVlan);
    for (const auto& entry : config.allowed)
        if (const auto vlan = wholeNumber(entry)) needed.insert(*vlan);
    QPointer<NetgearService> self(this);
    const auto finish = [self, done](bool ok) {
        if (done && self) done(ok);
    };
    ensureVLANs(id, {needed.begin(), needed.end()}, newNames, [self, id, port, config, finish](const Outcome& vlans) {
        if (!self) return;
        if (vlans.error) {
            self->writeFailed(id, *vlans.error);
            return finish(false);
        }
        if (vlans.gone) return finish(false);
        self->request(id, "/dot1q_sw_port_config?interface=" + number(port), "POST",
                      Netgear::portVLANBody(config).value_or(std::string()), [self, id, port, finish](const Outcome& written) {
                          if (!self) return;
                          if (written.error) {
                              self->writeFailed(id, *written.error);
                              return finish(false);
                          }
                          if (written.gone) return finish(false);
                          self->m_unsaved.insert(id);
                          self->setLastAction("Port " + number(port) +
                                              " VLAN updated \u2014 not saved yet (Save Config keeps it after a reboot).");
                          self->refresh(id, [finish] { finish(true); });
                      });
    });
}

void NetgearService::saveConfig(const Uuid& id, Done done) {
    QPointer<NetgearService> self(this);
    const auto settle = [self, id, done] {
        if (!self) return;
        const auto current = self->state(id);
        if (!current || current->kind != State::Kind::failed) {
            self->m_unsaved.erase(id);
            emit self->changed();
        }
        if (done) done();
    };
    request(id, "/config_copy?directive=rtos", "POST", std::string("{}"), [self, id, settle, done](const Outcome& reply) {
        if (!self) return;
        if (reply.gone) {
            if (done) done();
            return;
        }
        if (reply.error) {
            self->writeFailed(id, *reply.error);
            return settle();
        }
        self->setLastAction("Saved running config to startup");
        self->refresh(id, settle);
    });
}

void NetgearService::reboot(const Uuid& id, Done done) {
    QPointer<NetgearService> self(this);
    request(id, "/device_reboot", "POST", Netgear::rebootBody(2).value_or(std::string()), [self, id, done](const Outcome& reply) {
        if (!self) return;
        if (reply.error) {
            self->writeFailed(id, *reply.error);
        } else if (!reply.gone) {
            self->m_tokens.erase(id);
            self->setLastAction("Rebooting \u2014 it'll be back in a couple of minutes.");
        }
        if (done) done();
    });
}

void NetgearService::trustNewCertificate(const Uuid& id) {
    const Switch* record = find(id);
    if (!record) return;
    HttpClient::forgetPin({CertificatePins::switchStore, QString::fromStdString(record->mac.value_or(record->host))}, m_network);
    QPointer<NetgearService> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, id] {
            if (self) self->refresh(id);
        },
        Qt::QueuedConnection);
}
