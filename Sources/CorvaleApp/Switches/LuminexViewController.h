#pragma once
// The Luminex switch window without its widgets: which switch is selected and which tab is open, adding a
// switch by typed address or on another tool's request, the confirmation waiting for an answer and what
// its confirm button runs, the port whose settings sheet is open, and which ports lead to this Mac.
#include <QObject>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Switches/LuminexScreen.h"

class AppModel;

class LuminexViewController : public QObject {
    Q_OBJECT
public:
    using Tab = LuminexScreen::Tab;
    using Pending = LuminexScreen::Pending;

    struct PortRef {
        Uuid sw;
        std::int64_t port = 0;
        bool operator==(const PortRef&) const = default;
    };

    struct GroupRef {
        Uuid sw;
        std::optional<std::int64_t> group;  // none: a new group
        bool operator==(const GroupRef&) const = default;
    };
    struct LAGRef {
        Uuid sw;
        std::optional<std::int64_t> lag;  // none: a new aggregation
        bool operator==(const LAGRef&) const = default;
    };

    // What the detail pane shows.
    enum class Detail { introduction, selectHint, login, switchDetail };

    LuminexViewController(AppModel& model, LuminexService& lx, QObject* parent = nullptr);

    LuminexService& service() const { return m_lx; }

    const std::optional<Uuid>& selected() const { return m_selected; }
    void select(std::optional<Uuid> id);
    const LuminexService::Switch* selectedSwitch() const;
    Detail detail() const;

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);

    // The screen came on screen: selects the first switch when none is, takes a waiting request, starts
    // polling, and opens the tab that CORVALE_LUMINEX_TAB names (when it names one exactly).
    void appear();
    // The screen left: polling stops (once for each appear).
    void disappear();
    bool visible() const { return m_visible; }
    // Takes another tool's switch address, once.
    void takeRequest();
    // Adds the switch whose address is typed (white space trimmed); false, and nothing done, unless it is
    // an IPv4 address.
    bool addTyped(const std::string& text);
    static bool addable(const std::string& text);
    // Why the typed text cannot be added, said under the field; none while it can, or nothing is typed. A
    // switch is reached on its standard ports, so an address with a port is refused too.
    static std::optional<std::string> addRefusal(const std::string& text);

    // The confirmation waiting for an answer.
    const std::optional<Pending>& confirm() const { return m_confirm; }
    void raise(Pending pending);
    LuminexScreen::Alert alert() const;
    void confirmPending();
    void cancelPending();

    const std::optional<PortRef>& portEdit() const { return m_portEdit; }
    void editPort(std::optional<PortRef> ref);

    const std::optional<GroupRef>& groupEdit() const { return m_groupEdit; }
    void editGroup(std::optional<GroupRef> ref);
    const std::optional<LAGRef>& lagEdit() const { return m_lagEdit; }
    void editLAG(std::optional<LAGRef> ref);
    bool showProfiles() const { return m_showProfiles; }
    void setShowProfiles(bool shown);

    // Writes a group's IGMP settings. While one write of a group runs, its row's controls are disabled: a
    // second change would be built on the settings the first one is about to replace.
    void setIGMP(const Uuid& sw, std::int64_t group, const Luminex::IGMP& igmp);
    bool igmpBusy(const Uuid& sw, std::int64_t group) const;

    std::unordered_set<std::string> ownMACs() const;
    std::set<std::int64_t> towardMac(const Uuid& sw) const;

signals:
    void changed();
    void confirmChanged();
    void portEditChanged();
    void groupEditChanged();
    void lagEditChanged();
    void profilesChanged();

private:
    AppModel& m_model;
    LuminexService& m_lx;
    std::optional<Uuid> m_selected;
    Tab m_tab = Tab::ports;
    std::optional<Pending> m_confirm;
    std::optional<PortRef> m_portEdit;
    std::optional<GroupRef> m_groupEdit;
    std::optional<LAGRef> m_lagEdit;
    bool m_showProfiles = false;
    std::set<std::pair<Uuid, std::int64_t>> m_igmpWrites;
    bool m_visible = false;
};
