#pragma once
// The HyperDeck panel without its widgets: the address field's text, the host requests other tools leave
// in the model, and one command per control. A single click on a clip cues it only once the double-click
// interval has passed without a second click, so a double click only plays.
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

#include "Platform/Timers.h"
#include "Video/HyperDeckPanel.h"

class AppModel;
class HyperDeckClient;

class HyperDeckPanelController : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::shared_ptr<Timers> timers;              // none: the event loop's
        std::chrono::milliseconds doubleClick{-1};   // negative: the platform's interval
    };

    HyperDeckPanelController(AppModel& model, HyperDeckClient& client, Options options, QObject* parent = nullptr);
    ~HyperDeckPanelController() override;

    HyperDeckClient& client() const { return m_client; }

    const QString& hostDraft() const { return m_hostDraft; }
    void setHostDraft(const QString& text);

    void connectTo(const QString& host);
    void disconnect();
    bool takeRequest();

    void previousClip();
    void stop();
    void play();
    void record();
    void nextClip();
    void setLoop(bool on);
    void setSingleClip(bool on);
    void togglePreview();
    void overrideRemote();
    void refreshClips();
    void clipClicked(long long id);
    void clipDoubleClicked(long long id);

signals:
    void draftChanged();

private:
    void send(std::string_view command);

    AppModel& m_model;
    HyperDeckClient& m_client;
    std::shared_ptr<Timers> m_timers;
    std::chrono::milliseconds m_doubleClick;
    QString m_hostDraft;
    Timers::Handle m_pendingCue = 0;
    Timers::Handle m_afterDouble = 0;
};
