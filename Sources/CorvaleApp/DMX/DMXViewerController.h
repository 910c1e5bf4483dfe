#pragma once
// The DMX page without its widgets: the six listening settings (kept in the user defaults), the page's own
// receiver, the picked stream, what is live and what a capture takes, and the scenes panel's naming and
// deletion in progress. It follows the receiver's publications, the model's services and the scene store,
// and says when the page must be drawn again; the widgets only read it and call it.
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DMX/DMXReceiver.h"
#include "DMX/DMXViewerRules.h"
#include "Platform/Timers.h"

class AppModel;
class DMXSceneStore;

class DMXViewerController : public QObject {
    Q_OBJECT
public:
    struct Environment {
        DMXReceiver::Environment receiver;
        std::shared_ptr<Timers> timers;                   // default: the event loop's
        std::function<bool()> listenOnShow;               // default: "CORVALE_DMX_LISTEN" is set
        std::function<double()> secondsSince2001;         // default: the system clock
        std::optional<QString> playerSourceName;          // default: the player's
    };

    static constexpr std::chrono::milliseconds listenHookDelay{1000};

    DMXViewerController(AppModel& model, DMXSceneStore& store, QObject* parent = nullptr);
    DMXViewerController(AppModel& model, DMXSceneStore& store, Environment environment, QObject* parent = nullptr);
    ~DMXViewerController() override;

    DMXReceiver& receiver() { return *m_receiver; }
    const DMXReceiver& receiver() const { return *m_receiver; }
    DMXSceneStore& store() { return m_store; }
    const DMXSceneStore& store() const { return m_store; }

    // ---- Listening controls ----
    const DMXViewerRules::Settings& settings() const { return m_settings; }
    void setInterfaceName(const std::string& name);
    void setSacnFrom(std::int64_t universe);
    void setSacnTo(std::int64_t universe);
    void setUseSACN(bool on);
    void setUseArtNet(bool on);
    void setPercent(bool on);
    std::vector<ServiceInfo> candidates() const;
    bool validRange() const { return DMXViewerRules::validRange(m_settings); }
    bool listenEnabled() const { return DMXViewerRules::listenEnabled(m_settings, m_receiver->running()); }
    // Starts the receiver with the settings; nothing starts for a range that is no range.
    void listen();
    // The button: Stop while running, else Listen.
    void toggleListen();

    // ---- The page ----
    void shown();
    void hidden();
    bool isShown() const { return m_shown; }

    const std::optional<std::string>& selected() const { return m_selected; }
    void select(std::optional<std::string> id);
    const DMXReceiver::Stream* shownStream() const;

    DMXViewerRules::LiveContext liveContext() const;
    std::vector<DMXReceiver::Stream> liveStreams() const;
    bool canCapture() const { return !liveStreams().empty(); }
    DMXScene captureScene() const;
    std::optional<QString> interfaceIP() const;
    std::optional<QString> mask() const;

    // ---- Scenes panel ----
    const std::optional<DMXScene>& naming() const { return m_naming; }
    const QString& name() const { return m_name; }
    void setName(const QString& text) { m_name = text; }
    std::optional<std::string> namingMessage() const;
    const std::optional<DMXScene>& confirmDelete() const { return m_confirmDelete; }

    void capture();
    void saveNaming();
    void cancelNaming();
    void play(const Uuid& id);
    void stopPlayback();
    void change(const DMXScene& scene);
    void rename(const DMXScene& scene);
    void requestDelete(const DMXScene& scene);
    void confirmDeletion();
    void cancelDeletion();

signals:
    // Something the page draws changed: a publication of the receiver, the services, the store or a
    // setting.
    void changed();
    void selectionChanged();
    void namingChanged();
    void confirmDeleteChanged();

private:
    void loadSettings();
    void streamsPublished();
    void servicesChanged();
    void runInterfaceCheck();

    AppModel& m_model;
    DMXSceneStore& m_store;
    Environment m_env;
    std::unique_ptr<DMXReceiver> m_receiver;
    DMXViewerRules::Settings m_settings;
    bool m_shown = false;
    Timers::Handle m_hook = 0;
    std::optional<std::string> m_selected;
    std::vector<std::string> m_ids;
    std::vector<std::string> m_candidateNames;
    std::optional<DMXScene> m_naming;
    QString m_name;
    std::optional<DMXScene> m_confirmDelete;
};
