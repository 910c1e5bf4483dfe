#pragma once
// One receiver's section of the wireless screen without its widgets: it starts the receiver's client
// and wants fast meters while shown, probes the network mode each time the receiver comes up (a probe
// started before the last change of that condition is not taken), and sends the section's and the
// strips' commands. What to show comes from the client through the pure rules of ShureWireless::Screen.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "Audio/ShureNetworkProbe.h"
#include "Audio/ShureReceiverClient.h"
#include "Audio/ShureWirelessScreen.h"

class ShureSectionController : public QObject {
    Q_OBJECT
public:
    using Probe = std::function<void(const QString& host, double timeoutSeconds,
                                     std::function<void(std::optional<ShureNetworkProbe::Result>)> done)>;
    static constexpr double probeTimeout = 1.5;

    // `probe`: none runs the network probe.
    ShureSectionController(ShureReceiverClient& client, std::function<void()> remove,
                           std::function<void(const QString&)> move, Probe probe = {}, QObject* parent = nullptr);
    // Gives the receiver its own meter rates back.
    ~ShureSectionController() override;

    ShureReceiverClient* client() const { return m_client; }
    ShureWireless::Screen::Link link() const;
    ShureWireless::Screen::SectionHeader header() const;
    ShureWireless::Screen::ChannelArea channelArea() const;
    ShureWireless::Screen::Strip strip(int channel) const;
    const std::optional<ShureNetworkProbe::Result>& netMode() const { return m_netMode; }
    // The badge's mode: the last probe's, when it found one.
    std::optional<ShureNetworkMode> badgeMode() const;

    void identify();
    // Asks for every interface's settings before the sheet opens.
    void readNetwork();
    void remove();
    void move(const QString& host);
    const std::function<void(const QString&)>& moveAction() const { return m_move; }

    void flash(int channel);
    void stepGain(int channel, int direction);
    void setMute(int channel, bool on);
    void rename(int channel, const QString& name);

signals:
    void netModeChanged();

private:
    void clientChanged();
    void runProbe();

    QPointer<ShureReceiverClient> m_client;
    std::function<void()> m_remove;
    std::function<void(const QString&)> m_move;
    Probe m_probe;
    bool m_key = false;
    int m_run = 0;
    std::optional<ShureNetworkProbe::Result> m_netMode;
};
