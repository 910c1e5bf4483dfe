#include "Video/VideohubPanelController.h"

#include "Model/AppModel.h"
#include "Video/VideohubClient.h"

VideohubPanelController::VideohubPanelController(AppModel& model, VideohubClient& client, QObject* parent)
    : QObject(parent), m_model(model), m_client(client) {}

void VideohubPanelController::setHostDraft(const QString& text) {
    if (m_hostDraft == text) return;
    m_hostDraft = text;
    emit draftChanged();
}

void VideohubPanelController::select(std::optional<long long> output) {
    if (m_selected == output) return;
    m_selected = output;
    emit selectionChanged();
}

void VideohubPanelController::setSearch(const QString& text) {
    if (m_search == text) return;
    m_search = text;
    emit searchChanged();
}

void VideohubPanelController::connectTo(const QString& host) { m_client.line().connectTo(host, Videohub::port); }

void VideohubPanelController::disconnect() { m_client.line().disconnect(); }

bool VideohubPanelController::takeRequest() {
    const auto host = m_model.takeHostRequest(SidebarItem::Kind::videohub);
    if (!host) return false;
    setHostDraft(QString::fromStdString(*host));
    connectTo(m_hostDraft);
    return true;
}

void VideohubPanelController::route(long long input) {
    if (!m_selected) return;
    m_client.line().send(QString::fromStdString(Videohub::route(*m_selected, input)));
}

void VideohubPanelController::lockAction(long long output) {
    const char letter = Videohub::Panel::lockEntry(Videohub::Panel::lockOf(m_client.state(), output)).letter;
    m_client.line().send(QString::fromStdString(Videohub::lock(output, letter)));
}

void VideohubPanelController::startRename(bool isInput, long long index) {
    const Videohub::State& state = m_client.state();
    m_renameText = QString::fromStdString(isInput ? state.inputName(index) : state.outputName(index));
    m_renaming = Renaming{isInput, index};
    emit renamingChanged();
}

void VideohubPanelController::rename() {
    if (!m_renaming) return;
    const std::string name = m_renameText.toStdString();
    m_client.line().send(QString::fromStdString(m_renaming->isInput ? Videohub::labelInput(m_renaming->index, name)
                                                                   : Videohub::labelOutput(m_renaming->index, name)));
    m_renaming.reset();
    emit renamingChanged();
}

void VideohubPanelController::cancelRename() {
    if (!m_renaming) return;
    m_renaming.reset();
    emit renamingChanged();
}

Videohub::Panel::Body VideohubPanelController::body() const {
    return Videohub::Panel::body(m_client.status(), m_client.state());
}

std::vector<long long> VideohubPanelController::rows() const {
    return Videohub::Panel::matchingOutputs(m_client.state(), m_search.toStdString());
}
