#include "Video/HyperDeckPanelController.h"

#include <QGuiApplication>
#include <QStyleHints>

#include "Model/AppModel.h"
#include "Video/HyperDeckClient.h"

HyperDeckPanelController::HyperDeckPanelController(AppModel& model, HyperDeckClient& client, Options options,
                                                   QObject* parent)
    : QObject(parent),
      m_model(model),
      m_client(client),
      m_timers(options.timers ? options.timers : Timers::system()),
      m_doubleClick(options.doubleClick.count() >= 0
                        ? options.doubleClick
                        : std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval())) {}

HyperDeckPanelController::~HyperDeckPanelController() {
    m_timers->cancel(m_pendingCue);
    m_timers->cancel(m_afterDouble);
}

void HyperDeckPanelController::setHostDraft(const QString& text) {
    if (m_hostDraft == text) return;
    m_hostDraft = text;
    emit draftChanged();
}

void HyperDeckPanelController::connectTo(const QString& host) { m_client.line().connectTo(host, HyperDeck::port); }
void HyperDeckPanelController::disconnect() { m_client.disconnect(); }

bool HyperDeckPanelController::takeRequest() {
    const auto host = m_model.takeHostRequest(SidebarItem::Kind::hyperdeck);
    if (!host) return false;
    setHostDraft(QString::fromStdString(*host));
    connectTo(m_hostDraft);
    return true;
}

void HyperDeckPanelController::send(std::string_view command) { m_client.send(command); }

void HyperDeckPanelController::previousClip() { send(HyperDeck::previousClip); }
void HyperDeckPanelController::stop() { send(HyperDeck::stop); }
void HyperDeckPanelController::play() {
    const HyperDeck::State& state = m_client.state();
    send(HyperDeck::playWith(state.loop, state.singleClip));
}
void HyperDeckPanelController::record() { send(HyperDeck::record); }
void HyperDeckPanelController::nextClip() { send(HyperDeck::nextClip); }
void HyperDeckPanelController::setLoop(bool on) { send(HyperDeck::Panel::loopCommand(on)); }
void HyperDeckPanelController::setSingleClip(bool on) { send(HyperDeck::Panel::singleClipCommand(on)); }
void HyperDeckPanelController::togglePreview() { send(HyperDeck::preview(m_client.state().status != "preview")); }
void HyperDeckPanelController::overrideRemote() { send(HyperDeck::Panel::overrideRemote); }
void HyperDeckPanelController::refreshClips() { send(HyperDeck::Panel::refreshClips); }

void HyperDeckPanelController::clipClicked(long long id) {
    if (m_afterDouble) return;  // the release that ends a double click
    m_timers->cancel(m_pendingCue);
    m_pendingCue = m_timers->after(m_doubleClick, [this, id] {
        m_pendingCue = 0;
        send(HyperDeck::gotoClip(id));
    });
}

void HyperDeckPanelController::clipDoubleClicked(long long id) {
    m_timers->cancel(m_pendingCue);
    m_pendingCue = 0;
    m_timers->cancel(m_afterDouble);
    m_afterDouble = m_timers->after(m_doubleClick, [this] { m_afterDouble = 0; });
    send(HyperDeck::Panel::playClip(id));
}
