// Changes to a switch, each through one write sequence: the switch is marked as changing, the requests go
// out one after another (the first refusal ends them), then on success the action text is published and
// remembered as the switch's own change and the switch is polled; on failure its state carries the message.
#include <QPointer>

#include <algorithm>

#include "Foundation/Text.h"
#include "Net/CertificatePins.h"
#include "Switches/MACAddress.h"
#include "Switches/LuminexService.h"

namespace {

using Json = Luminex::Json;

std::string number(std::int64_t value) { return std::to_string(value); }

std::string portPath(std::int64_t port, const char* leaf) { return "/ports/port/" + number(port) + leaf; }
std::string poePath(std::int64_t port, const char* leaf) { return "/poe/ports/" + number(port) + leaf; }
std::string groupPath(std::int64_t group, const char* leaf = "") { return "/groups/group/" + number(group) + leaf; }
std::string lagPath(std::int64_t lag, const char* leaf = "") { return "/ports/lags/config/" + number(lag) + leaf; }

std::string joined(std::vector<std::int64_t> numbers) {
    std::sort(numbers.begin(), numbers.end());
    std::string out;
    for (const auto value : numbers) out += (out.empty() ? "" : ", ") + number(value);
    return out;
}

// One poll of the switch, once the caller has returned.
void pollSoon(LuminexService* service, const Uuid& id) {
    QPointer<LuminexService> self(service);
    QMetaObject::invokeMethod(
        service,
        [self, id] {
            if (self) self->refresh(id);
        },
        Qt::QueuedConnection);
}

}  // namespace

void LuminexService::send(const Uuid& id, std::vector<Step> steps, size_t next,
                          std::function<void(std::optional<Luminex::Failure>)> done) {
    if (next == steps.size()) return done(std::nullopt);
    QPointer<LuminexService> self(this);
    auto go = [self, id, steps, next, done] {
        if (!self) return;
        const Step& step = steps[next];
        self->call(id, step.path, step.method, step.body ? std::optional(Luminex::body(*step.body)) : std::nullopt,
                   std::nullopt, [self, id, steps, next, done](const Outcome& outcome) {
                       if (!self) return;
                       if (outcome.failure) return done(outcome.failure);
                       // A switch removed meanwhile is asked nothing more.
                       if (!self->find(id)) return done(std::nullopt);
                       self->send(id, steps, next + 1, done);
                   });
    };
    // The powered device is given the time to notice that its power went.
    if (steps[next].afterPowerCycleWait)
        later(powerCycleWait, go);
    else
        go();
}

void LuminexService::write(const Uuid& id, std::string text, std::optional<std::int64_t> port, std::vector<Step> steps,
                           Finished done) {
    const auto finished = [done](bool succeeded) {
        if (done) done(succeeded);
    };
    m_changing.insert(id);
    QPointer<LuminexService> self(this);
    send(id, std::move(steps), 0, [self, id, text, port, finished](std::optional<Luminex::Failure> failure) {
        if (!self) return;
        // A switch removed while its change was under way leaves nothing behind.
        if (!self->find(id)) {
            self->m_changing.erase(id);
            return finished(false);
        }
        if (failure) {
            self->m_changing.erase(id);
            self->setState(id, State::failed(failure->message));
            return finished(false);
        }
        self->setLastAction(text);
        self->m_ownChange[id] = OwnChange{text, port};
        self->refresh(id, [self, id, finished] {
            if (!self) return;
            self->m_changing.erase(id);
            emit self->changed();
            finished(true);
        });
    });
}

// One request that changes nothing the poll would show: no mark, no own change, no poll.
void LuminexService::single(const Uuid& id, const Step& step, std::function<void(std::optional<Luminex::Failure>)> done) {
    QPointer<LuminexService> self(this);
    send(id, {step}, 0, [self, id, done](std::optional<Luminex::Failure> failure) {
        if (!self) return;
        if (failure && self->find(id)) self->setState(id, State::failed(failure->message));
        done(self->find(id) ? failure : Luminex::Failure{std::nullopt, "Switch removed"});
    });
}

void LuminexService::setPortEnabled(const Uuid& id, std::int64_t port, bool enabled, Finished done) {
    write(id, "Port " + number(port) + (enabled ? " enabled" : " disabled"), port, {{"PUT", portPath(port, "/enabled"), Json(enabled)}},
          std::move(done));
}

void LuminexService::setPortSettings(const Uuid& id, std::int64_t port, const std::optional<std::string>& legend,
                                     const std::optional<std::string>& fixedSpeed, std::optional<bool> rlinkx, Finished done) {
    std::vector<Step> steps;
    if (legend) steps.push_back({"PUT", portPath(port, "/legend"), Json(std::string(Text::prefixGraphemes(*legend, 16)))});
    if (fixedSpeed)
        steps.push_back({"PUT", portPath(port, "/link_speed"),
                         Luminex::linkSpeedBody(fixedSpeed->empty() ? std::nullopt : fixedSpeed)});
    if (rlinkx) steps.push_back({"PUT", portPath(port, "/rlinkx/enabled"), Json(*rlinkx)});
    write(id, "Port " + number(port) + " settings changed", port, std::move(steps), std::move(done));
}

void LuminexService::setMember(const Uuid& id, std::int64_t port, const Luminex::Member& member, Finished done) {
    const auto live = m_live.find(id);
    const std::vector<Luminex::Group> groups = live == m_live.end() ? std::vector<Luminex::Group>{} : live->second.groups;
    write(id, "Port " + number(port) + " moved to " + Luminex::memberText(member, groups), port,
          {{"PUT", portPath(port, "/member_of"), member.json()}}, std::move(done));
}

void LuminexService::resetCounters(const Uuid& id, std::optional<std::int64_t> port, Finished done) {
    if (port)
        write(id, "Counters reset on port " + number(*port), port,
              {{"PUT", portPath(*port, "/counters/reset"), Json::object()}}, std::move(done));
    else
        write(id, "All port counters reset", std::nullopt, {{"PUT", "/ports/reset", Json::object()}}, std::move(done));
}

void LuminexService::identify(const Uuid& id, std::optional<std::int64_t> port, Finished done) {
    const std::string text = port ? "Port " + number(*port) + " LED blinking" : "Switch LEDs blinking";
    const Step step = port ? Step{"PUT", "/port_identify", Json{{"duration", 9}, {"port_numbers", Json::array({*port})}}}
                           : Step{"PUT", "/identify", Json{{"duration", 9}}};
    QPointer<LuminexService> self(this);
    single(id, step, [self, text, done](std::optional<Luminex::Failure> failure) {
        if (!self) return;
        if (!failure) self->setLastAction(text);
        if (done) done(!failure);
    });
}

void LuminexService::setPoE(const Uuid& id, std::int64_t port, bool enabled, Finished done) {
    write(id, "PoE " + std::string(enabled ? "on" : "off") + " on port " + number(port), port,
          {{"PUT", poePath(port, "/enabled"), Json(enabled)}}, std::move(done));
}

void LuminexService::setPoEPriority(const Uuid& id, std::int64_t port, const std::string& priority, Finished done) {
    write(id, "PoE priority " + priority + " on port " + number(port), port,
          {{"PUT", poePath(port, "/priority"), Json(priority)}}, std::move(done));
}

void LuminexService::powerCycle(const Uuid& id, std::int64_t port, Finished done) {
    write(id, "Power-cycled PoE on port " + number(port), port,
          {{"PUT", poePath(port, "/enabled"), Json(false)}, {"PUT", poePath(port, "/enabled"), Json(true), true}},
          std::move(done));
}

void LuminexService::powerCycle(const std::string& switchMAC, long long port, Finished done) {
    const auto mac = UniFi::normalizeMAC(switchMAC);
    const auto record = mac ? std::find_if(m_switches.begin(), m_switches.end(), [&](const Switch& s) { return s.mac == mac; })
                            : m_switches.end();
    if (record == m_switches.end()) {
        if (done) done(false);
        return;
    }
    powerCycle(record->id, std::int64_t(port), std::move(done));
}

void LuminexService::setIGMP(const Uuid& id, std::int64_t group, const Luminex::IGMP& igmp, Finished done) {
    write(id, "IGMP settings changed on group " + number(group), std::nullopt, {{"PUT", groupPath(group, "/igmp"), igmp.json()}},
          std::move(done));
}

void LuminexService::setGroup(const Uuid& id, std::int64_t group, const std::string& name, std::int64_t vid,
                              const std::string& color, bool allowConfig, Finished done) {
    // Only what differs from the last poll is sent, each field on its own.
    const Luminex::Group* current = nullptr;
    if (const auto live = m_live.find(id); live != m_live.end())
        for (const auto& polled : live->second.groups)
            if (polled.id == group) {
                current = &polled;
                break;
            }
    std::vector<Step> steps;
    if (!current || current->name != name)
        steps.push_back({"PUT", groupPath(group, "/name"), Json(std::string(Text::prefixGraphemes(name, 31)))});
    if (!current || !current->vid || *current->vid != vid) steps.push_back({"PUT", groupPath(group, "/vid"), Json(vid)});
    if (!current || !current->color || Text::lowercasedUnicode(*current->color) != Text::lowercasedUnicode(color))
        steps.push_back({"PUT", groupPath(group, "/color"), Json(color)});
    if (!current || current->allowConfig != allowConfig)
        steps.push_back({"PUT", groupPath(group, "/allow_config"), Json(allowConfig)});
    write(id, "Group " + number(group) + " updated", std::nullopt, std::move(steps), std::move(done));
}

void LuminexService::createGroup(const Uuid& id, std::int64_t group, const std::string& name, std::int64_t vid,
                                 const std::string& color, bool allowConfig, Finished done) {
    write(id, "Group " + number(group) + " \u201C" + name + "\u201D created", std::nullopt,
          {{"POST", "/groups/group", Luminex::newGroupBody(group, name, vid, color, allowConfig)}}, std::move(done));
}

void LuminexService::deleteGroup(const Uuid& id, std::int64_t group, Finished done) {
    write(id, "Group " + number(group) + " deleted", std::nullopt, {{"DELETE", groupPath(group), std::nullopt}}, std::move(done));
}

void LuminexService::createLAG(const Uuid& id, std::int64_t lag, const std::string& type,
                               const std::vector<std::int64_t>& members, Finished done) {
    write(id, "Link aggregation " + number(lag) + " created on ports " + joined(members), std::nullopt,
          {{"POST", "/ports/lags/config", Luminex::newLAGBody(lag, type, members)}}, std::move(done));
}

void LuminexService::setLAG(const Uuid& id, std::int64_t lag, const std::string& type,
                            const std::vector<std::int64_t>& members, bool enabled, Finished done) {
    const Luminex::LAGConfig* current = nullptr;
    if (const auto live = m_live.find(id); live != m_live.end())
        for (const auto& polled : live->second.lagConfig)
            if (polled.id == lag) {
                current = &polled;
                break;
            }
    std::vector<std::int64_t> sorted = members;
    std::sort(sorted.begin(), sorted.end());
    std::vector<Step> steps;
    if (!current || current->type != type) steps.push_back({"PUT", lagPath(lag, "/lag_type"), Json(type)});
    if (!current || current->members != sorted) steps.push_back({"PUT", lagPath(lag, "/members"), Json(sorted)});
    if (!current || current->enabled != enabled) steps.push_back({"PUT", lagPath(lag, "/enabled"), Json(enabled)});
    write(id, "Link aggregation " + number(lag) + " updated", std::nullopt, std::move(steps), std::move(done));
}

void LuminexService::deleteLAG(const Uuid& id, std::int64_t lag, Finished done) {
    write(id, "Link aggregation " + number(lag) + " removed", std::nullopt, {{"DELETE", lagPath(lag), std::nullopt}},
          std::move(done));
}

void LuminexService::setRLinkX(const Uuid& id, bool enabled, Finished done) {
    write(id, std::string("RLinkX turned ") + (enabled ? "on" : "off"), std::nullopt, {{"PUT", "/rlinkx/enabled", Json(enabled)}},
          std::move(done));
}

void LuminexService::profiles(const Uuid& id, std::function<void(const Profiles&)> done) {
    call(id, "/config/profiles", "GET", std::nullopt, std::nullopt, [done](const Outcome& outcome) {
        if (outcome.failure) return done({{}, outcome.failure});
        done({Luminex::profiles(outcome.value.value_or(Json())), std::nullopt});
    });
}

void LuminexService::saveProfile(const Uuid& id, std::int64_t slot, const std::string& name, Finished done) {
    write(id, "Saved the running settings to profile " + number(slot + 1) + " \u201C" + name + "\u201D", std::nullopt,
          {{"PUT", "/config/profiles/" + number(slot) + "/save", Json{{"name", name}}}}, std::move(done));
}

void LuminexService::recallProfile(const Uuid& id, std::int64_t slot, Finished done) {
    write(id, "Recalled profile " + number(slot + 1) + " (kept this switch's IP)", std::nullopt,
          {{"PUT", "/config/profiles/" + number(slot) + "/recall", Json{{"keep_ip", true}, {"wait", 0}}}}, std::move(done));
}

void LuminexService::reboot(const Uuid& id, Finished done) {
    QPointer<LuminexService> self(this);
    single(id, {"PUT", "/reboot", Json{{"wait", 0}}}, [self, id, done](std::optional<Luminex::Failure> failure) {
        if (!self) return;
        if (!failure) {
            // No poll follows: the polls that find the switch silent, then back, tell the rest.
            self->appendEvents(id, {Luminex::Event::make(self->eventDate(), Luminex::Event::Level::warning, std::nullopt,
                                                         "Vantrel: reboot requested", &Uuid::random)});
            self->setLastAction("Rebooting \u2014 it'll be back in a minute or two.");
        }
        if (done) done(!failure);
    });
}

void LuminexService::trustNewCertificate(const Uuid& id) {
    const Switch* record = find(id);
    if (!record) return;
    HttpClient::forgetPin({CertificatePins::switchStore, pinKey(*record)}, m_network);
    pollSoon(this, id);
}

void LuminexService::retry(const Uuid& id) {
    if (!find(id)) return;
    setState(id, State::loading());
    pollSoon(this, id);
}
