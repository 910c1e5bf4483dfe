#include "Audio/ShureSectionController.h"

#include "Audio/ShureWireless.h"

using namespace ShureWireless;

ShureSectionController::ShureSectionController(ShureReceiverClient& client, std::function<void()> remove,
                                               std::function<void(const QString&)> move, Probe probe, QObject* parent)
    : QObject(parent), m_client(&client), m_remove(std::move(remove)), m_move(std::move(move)), m_probe(std::move(probe)) {
    if (!m_probe)
        m_probe = [](const QString& host, double timeout, std::function<void(std::optional<ShureNetworkProbe::Result>)> done) {
            ShureNetworkProbe::probe(host, timeout, std::move(done));
        };
    connect(&client, &ShureReceiverClient::statusChanged, this, &ShureSectionController::clientChanged);
    connect(&client, &ShureReceiverClient::receiverChanged, this, &ShureSectionController::clientChanged);
    client.start();
    client.setMetering(true);
    m_key = Screen::probeKey(link(), client.receiver());
    if (m_key) runProbe();
}

ShureSectionController::~ShureSectionController() {
    if (m_client) m_client->setMetering(false);
}

Screen::Link ShureSectionController::link() const {
    if (!m_client) return Screen::Link::failed;
    switch (m_client->status().kind) {
    case ShureReceiverClient::Status::Kind::connecting: return Screen::Link::connecting;
    case ShureReceiverClient::Status::Kind::connected: return Screen::Link::connected;
    case ShureReceiverClient::Status::Kind::failed: break;
    }
    return Screen::Link::failed;
}

Screen::SectionHeader ShureSectionController::header() const {
    if (!m_client) return {};
    return Screen::sectionHeader(link(), m_client->status().message.toStdString(), m_client->receiver(),
                                 m_client->host().toStdString());
}

Screen::ChannelArea ShureSectionController::channelArea() const {
    if (!m_client) return {};
    return Screen::channelArea(link(), m_client->receiver());
}

Screen::Strip ShureSectionController::strip(int channel) const {
    if (!m_client) return Screen::strip(channel, Channel(), Family::other);
    const auto& r = m_client->receiver();
    return Screen::strip(channel, Screen::channelRecord(r, channel), r.family);
}

std::optional<ShureNetworkMode> ShureSectionController::badgeMode() const {
    return m_netMode ? m_netMode->mode : std::nullopt;
}

void ShureSectionController::clientChanged() {
    if (!m_client) return;
    const bool key = Screen::probeKey(link(), m_client->receiver());
    if (key == m_key) return;
    m_key = key;
    ++m_run;  // a probe still running was started under the old key
    if (key) runProbe();
}

void ShureSectionController::runProbe() {
    const int run = ++m_run;
    QPointer<ShureSectionController> self(this);
    m_probe(m_client->host(), probeTimeout, [self, run](std::optional<ShureNetworkProbe::Result> result) {
        if (!self || self->m_run != run) return;
        self->m_netMode = std::move(result);
        emit self->netModeChanged();
    });
}

void ShureSectionController::identify() {
    if (m_client) m_client->send(ShureWireless::flash(std::nullopt));
}

void ShureSectionController::readNetwork() {
    if (!m_client) return;
    for (const auto interface : netInterfaces(m_client->receiver().model)) m_client->send(getNet(interface));
}

void ShureSectionController::remove() {
    if (m_remove) m_remove();
}

void ShureSectionController::move(const QString& host) {
    if (m_move) m_move(host);
}

void ShureSectionController::flash(int channel) {
    if (m_client) m_client->send(ShureWireless::flash(channel));
}

void ShureSectionController::stepGain(int channel, int direction) {
    if (!m_client) return;
    const auto next = Screen::gainStep(Screen::channelRecord(m_client->receiver(), channel).gainDB, direction);
    if (next) m_client->send(setGain(channel, *next));
}

void ShureSectionController::setMute(int channel, bool on) {
    if (m_client) m_client->send(ShureWireless::setMute(channel, on));
}

void ShureSectionController::rename(int channel, const QString& name) {
    if (m_client) m_client->send(setName(channel, name.toStdString()));
}
