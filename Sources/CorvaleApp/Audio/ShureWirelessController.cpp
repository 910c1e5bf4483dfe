#include "Audio/ShureWirelessController.h"

#include "Audio/ShureWirelessManager.h"
#include "Model/AppModel.h"

ShureWirelessController::ShureWirelessController(AppModel& model, ShureWirelessManager& manager, QObject* parent)
    : QObject(parent), m_model(model), m_manager(manager) {}

void ShureWirelessController::setHostDraft(const QString& text) {
    if (m_hostDraft == text) return;
    m_hostDraft = text;
    emit draftChanged();
}

bool ShureWirelessController::canAdd() const {
    return ShureWireless::Screen::addTarget(m_hostDraft.toStdString()).has_value();
}

void ShureWirelessController::addDraft() {
    const auto target = ShureWireless::Screen::addTarget(m_hostDraft.toStdString());
    if (!target) return;
    m_manager.add(QString::fromStdString(*target));
    setHostDraft(QString());
}

std::string ShureWirelessController::countLine() const { return ShureWireless::Screen::countLine(m_manager.clients().size()); }

std::vector<ShureWireless::Screen::FoundEntry> ShureWirelessController::fresh() const {
    std::vector<ShureWireless::Screen::FoundEntry> found;
    for (const auto& entry : m_manager.found()) found.push_back({entry.ip.toStdString(), entry.model.toStdString()});
    std::vector<std::string> hosts;
    for (const auto* client : m_manager.clients()) hosts.push_back(client->host().toStdString());
    return ShureWireless::Screen::freshFound(found, hosts);
}

void ShureWirelessController::addFound(const QString& ip) { m_manager.add(ip); }

void ShureWirelessController::addAll() {
    for (const auto& entry : fresh()) m_manager.add(QString::fromStdString(entry.ip));
}

void ShureWirelessController::search() {
    if (!m_manager.searching()) m_manager.search();
}

void ShureWirelessController::takeRequest() {
    const auto host = m_model.takeHostRequest(SidebarItem::Kind::shureWireless);
    if (host) m_manager.add(QString::fromStdString(*host));
}
