#pragma once
// The NETGEAR screen without its widgets: the selection, the add field's text, the confirmation being
// asked and the port whose VLAN editor is open, the show and hide rules (discovery, default selection,
// the model's host request, a refresh of every switch), and one call per control. Controls that start a
// service operation return at once; what happens shows through the service's published state.
#include <QObject>

#include <optional>
#include <set>
#include <string>

#include "Foundation/Uuid.h"
#include "Switches/NetgearRules.h"

class AppModel;
class NetgearService;

class NetgearController : public QObject {
    Q_OBJECT
public:
    NetgearController(AppModel& model, NetgearService& netgear, QObject* parent = nullptr);

    AppModel& model() const { return m_model; }
    NetgearService& netgear() const { return m_netgear; }

    const std::optional<Uuid>& selected() const { return m_selected; }
    void select(const std::optional<Uuid>& id);
    const NetgearService::Switch* selectedSwitch() const;

    const std::string& addHost() const { return m_addHost; }
    void setAddHost(const std::string& text);
    bool canAdd() const;
    void addTyped();
    void addFound(const std::string& host);
    void takeRequest();

    // The screen came on screen, or went away.
    void shown();
    void hidden();

    // The detail pane's content for the selection.
    NetgearRules::Content content() const;

    const std::optional<NetgearRules::Pending>& confirm() const { return m_confirm; }
    void ask(const NetgearRules::Pending& pending);
    // The alert closed by its destructive button, or by Cancel.
    void confirmed();
    void cancelled();

    const std::optional<NetgearRules::VLANEdit>& vlanEdit() const { return m_vlanEdit; }
    void editVLAN(std::int64_t port);
    void closeVLANEditor();

    // Switch actions.
    void forgetLogin(const Uuid& id);
    void refresh(const Uuid& id);
    void saveConfig(const Uuid& id);
    void trustNewCertificate(const Uuid& id);
    // "https://<host>"; false when the host makes no web address.
    bool openWebUI(const Uuid& id);

    std::set<std::string> ownMACs() const;

signals:
    // The selection, the add field, the confirmation or the VLAN editor changed here.
    void viewChanged();
    void confirmChanged();
    void vlanEditChanged();

private:
    AppModel& m_model;
    NetgearService& m_netgear;
    std::optional<Uuid> m_selected;
    std::string m_addHost;
    std::optional<NetgearRules::Pending> m_confirm;
    std::optional<NetgearRules::VLANEdit> m_vlanEdit;
    bool m_shown = false;
};
