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

    // The confirmation waiting for an answer.
    const std::optional<Pending>& confirm() const { return m_confirm; }
    void raise(Pending pending);
    LuminexScreen::Alert alert() const;
    void confirmPending();
    void cancelPending();

    const std::optional<PortRef>& portEdit() const { return m_portEdit; }
    void editPort(std::optional<PortRef> ref);

    std::unordered_set<std::string> ownMACs() const;
    std::set<std::int64_t> towardMac(const Uuid& sw) const;

signals:
    void changed();
    void confirmChanged();
    void portEditChanged();

private:
    AppModel& m_model;
    LuminexService& m_lx;
    std::optional<Uuid> m_selected;
    Tab m_tab = Tab::ports;
    std::optional<Pending> m_confirm;
    std::optional<PortRef> m_portEdit;
    bool m_visible = false;
};
