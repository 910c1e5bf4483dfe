#include "Audio/ShureNetworkSheetController.h"

#include <variant>

using namespace ShureWireless;

ShureNetworkSheetController::ShureNetworkSheetController(ShureReceiverClient& client,
                                                         std::function<void(const QString&)> move,
                                                         std::optional<ShureNetworkProbe::Result> probe,
                                                         std::shared_ptr<ShureClock> clock, QObject* parent)
    : QObject(parent), m_client(&client), m_move(std::move(move)), m_probe(std::move(probe)),
      m_clock(clock ? std::move(clock) : ShureClock::system()) {
    connect(&client, &ShureReceiverClient::receiverChanged, this, &ShureNetworkSheetController::sync);
    sync();
}

bool ShureNetworkSheetController::connected() const {
    return m_client && m_client->status().kind == ShureReceiverClient::Status::Kind::connected;
}

std::string ShureNetworkSheetController::subtitle() const {
    if (!m_client) return {};
    return Screen::sheetSubtitle(m_client->receiver().model, m_client->host().toStdString());
}

std::optional<Screen::ModeBox> ShureNetworkSheetController::modeBox() const {
    return Screen::modeBox(m_probe ? m_probe->mode : std::nullopt);
}

std::vector<Screen::Block> ShureNetworkSheetController::blocks() const {
    if (!m_client) return {};
    return Screen::blocks(m_client->receiver().model, m_client->receiver().network);
}

bool ShureNetworkSheetController::showsSecondaryNote() const {
    return m_client && Screen::showsSecondaryNote(m_client->receiver().model, m_client->receiver().network);
}

void ShureNetworkSheetController::refresh() {
    if (!connected()) return;
    for (const auto interface : netInterfaces(m_client->receiver().model)) m_client->send(getNet(interface));
}

void ShureNetworkSheetController::sync() {
    if (!m_client) return;
    bool any = false;
    for (const auto& [interface, settings] : m_client->receiver().network) {
        auto found = m_editors.find(interface);
        if (found == m_editors.end()) {
            m_editors.emplace(interface, Editor{settings, Screen::load(settings), std::nullopt, std::nullopt});
            any = true;
        } else if (found->second.current != settings) {
            // A new report replaces what was typed; an identical one changes nothing.
            found->second.current = settings;
            found->second.fields = Screen::load(settings);
            found->second.error.reset();
            any = true;
        }
    }
    if (any) emit editorsChanged();
}

const ShureNetworkSheetController::Editor* ShureNetworkSheetController::editor(Interface interface) const {
    const auto found = m_editors.find(interface);
    return found == m_editors.end() ? nullptr : &found->second;
}

void ShureNetworkSheetController::setFields(Interface interface, const Screen::EditorFields& fields) {
    const auto found = m_editors.find(interface);
    if (found != m_editors.end()) found->second.fields = fields;
}

bool ShureNetworkSheetController::changed(Interface interface) const {
    const auto* e = editor(interface);
    return e && Screen::changed(e->fields, e->current);
}

bool ShureNetworkSheetController::canApply(Interface interface) const { return changed(interface) && connected(); }

void ShureNetworkSheetController::revert(Interface interface) {
    const auto found = m_editors.find(interface);
    if (found == m_editors.end()) return;
    found->second.fields = Screen::load(found->second.current);
    found->second.error.reset();
    emit editorsChanged();
}

void ShureNetworkSheetController::prepare(Interface interface) {
    if (!canApply(interface)) return;
    auto& e = m_editors.at(interface);
    const auto change = setNet(interface, e.fields.dhcp, e.fields.ip, e.fields.mask, e.fields.gateway);
    if (const auto* command = std::get_if<std::string>(&change)) {
        e.error.reset();
        e.confirm = *command;
    } else {
        e.error = std::string(description(std::get<NetError>(change)));
    }
    emit editorsChanged();
}

void ShureNetworkSheetController::cancel(Interface interface) {
    const auto found = m_editors.find(interface);
    if (found == m_editors.end() || !found->second.confirm) return;
    found->second.confirm.reset();
    emit editorsChanged();
}

void ShureNetworkSheetController::apply(Interface interface) {
    const auto found = m_editors.find(interface);
    if (found == m_editors.end() || !found->second.confirm || !m_client) return;
    const std::string command = *found->second.confirm;
    found->second.confirm.reset();
    const bool sent = m_client->send(command);
    if (interface != Interface::control) {
        emit closeRequested();
        return;
    }
    const auto target = Screen::moveTarget(found->second.fields);
    // The report belongs to the receiver's client, not to the sheet: it runs when the sheet was closed.
    QPointer<ShureReceiverClient> client = m_client;
    QPointer<ShureNetworkSheetController> self(this);
    m_clock->schedule(reportDelay, m_client, [client, self, target, sent, move = m_move] {
        if (!client) return;
        const auto address = Screen::reportedAddress(target, client->host().toStdString(), sent);
        if (self) emit self->closeRequested();
        if (address && move) move(QString::fromStdString(*address));
    });
}
