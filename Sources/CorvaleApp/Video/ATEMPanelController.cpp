#include "Video/ATEMPanelController.h"

#include "Foundation/RecentHosts.h"
#include "Model/AppModel.h"
#include "Platform/Defaults.h"
#include "Video/ATEMClient.h"
#include "Video/ATEMCommands.h"

namespace {

const QString recentKey = QString::fromUtf8(ATEM::Panel::recentKey.data(), static_cast<qsizetype>(ATEM::Panel::recentKey.size()));

std::string storedRecent() { return Defaults::stringValue(recentKey).value_or(QString()).toStdString(); }

}  // namespace

ATEMPanelController::ATEMPanelController(AppModel& model, ATEMClient& client, QObject* parent)
    : QObject(parent), m_model(model), m_client(client) {}

void ATEMPanelController::setHostDraft(const QString& text) {
    if (m_hostDraft == text) return;
    m_hostDraft = text;
    emit draftChanged();
}

void ATEMPanelController::setMe(int me) {
    if (m_me == me) return;
    m_me = me;
    emit meChanged();
}

int ATEMPanelController::bank() const { return ATEM::Panel::bank(m_me, m_client.state()); }

std::vector<std::string> ATEMPanelController::recent() const { return RecentHosts::read(storedRecent()); }

void ATEMPanelController::connect() {
    const std::string host = RecentHosts::cleaned(m_hostDraft.toStdString());
    if (host.empty()) return;
    Defaults::set(recentKey, QString::fromStdString(RecentHosts::adding(storedRecent(), host)));
    emit recentChanged();
    m_client.connect(QString::fromStdString(host));
}

void ATEMPanelController::chooseRecent(const QString& host) {
    setHostDraft(host);
    connect();
}

void ATEMPanelController::disconnect() { m_client.disconnect(); }

bool ATEMPanelController::takeRequest() {
    const auto host = m_model.takeHostRequest(SidebarItem::Kind::atem);
    if (!host) return false;
    setHostDraft(QString::fromStdString(*host));
    connect();
    return true;
}

void ATEMPanelController::appear() {
    if (takeRequest()) return;
    setHostDraft(QString::fromStdString(
        ATEM::Panel::initialDraft(m_hostDraft.toStdString(), m_client.host().toStdString(), recent())));
}

void ATEMPanelController::requestChanged() { takeRequest(); }

ATEM::Panel::Header ATEMPanelController::header() const {
    return ATEM::Panel::header(m_client.status(), m_client.host().toStdString(), m_client.state());
}

ATEM::Panel::Content ATEMPanelController::content() const {
    return ATEM::Panel::content(m_client.status(), m_client.host().toStdString());
}

bool ATEMPanelController::canConnect() const { return ATEM::Panel::canConnect(m_hostDraft.toStdString()); }

void ATEMPanelController::pickProgram(std::uint16_t source) { m_client.send(ATEM::program(bank(), source)); }
void ATEMPanelController::pickPreview(std::uint16_t source) { m_client.send(ATEM::preview(bank(), source)); }
void ATEMPanelController::cut() { m_client.send(ATEM::cut(bank())); }
void ATEMPanelController::autoTransition() { m_client.send(ATEM::autoTransition(bank())); }
void ATEMPanelController::fadeToBlack() { m_client.send(ATEM::fadeToBlack(bank())); }
void ATEMPanelController::setRecording(bool on) { m_client.send(ATEM::recording(on)); }
void ATEMPanelController::setStreaming(bool on) { m_client.send(ATEM::streaming(on)); }
void ATEMPanelController::runMacro(int index) { m_client.send(ATEM::runMacro(index)); }
void ATEMPanelController::stopMacro() { m_client.send(ATEM::stopMacro()); }
