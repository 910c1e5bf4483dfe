#pragma once
// The detail of one adapter of a paired Windows PC: who and where it is, whether the PC answers, the
// notices, its presets, presets of the PC's vanished adapters, its current settings, and the actions
// Save Current as Preset, Add Preset and Set to DHCP. Everything shown comes from the core's description
// of the key, redrawn whenever the model or the relay service publishes a change.
#include <string>

#include "Relay/RemoteInterfaceDetail.h"
#include "Ui/RebuildingPane.h"

class AppModel;
class QPushButton;
class QToolButton;
class WindowsRelayService;

class RemoteAdapterPane : public RebuildingPane {
    Q_OBJECT
public:
    // The fold states shared with the local service panes.
    static inline const QString settingsCollapsedKey = QStringLiteral("collapsed.settings");
    static inline const QString presetsCollapsedKey = QStringLiteral("collapsed.presets");

    RemoteAdapterPane(AppModel& model, std::string key, QWidget* parent = nullptr);

    const std::string& key() const { return m_key; }
    // What the pane shows now.
    RemoteInterfaceDetail::View view() const;

protected:
    void build(QVBoxLayout* layout) override;

private:
    RemoteInterfaceDetail::Input input() const;
    void addHeader(QVBoxLayout* layout, const RemoteInterfaceDetail::View& view);
    void addPresets(QVBoxLayout* layout, const RemoteInterfaceDetail::View& view);
    void addStranded(QVBoxLayout* layout, const RemoteInterfaceDetail::View& view);
    void addSettings(QVBoxLayout* layout, const RemoteInterfaceDetail::View& view);
    void addActions(QVBoxLayout* layout, const RemoteInterfaceDetail::View& view);
    QWidget* foldHeader(const QString& title, const QString& summary, const QString& key);

    AppModel& m_model;
    WindowsRelayService& m_relay;
    std::string m_key;
};
