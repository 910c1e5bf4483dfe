#pragma once
// The ATEM panel without its widgets: the address field's text, the chosen M/E bank, the recent-host
// list, the connect rules, the host requests other tools leave in the model, and one call per control.
// What to show comes from the client's published state through the pure rules of ATEM::Panel.
#include <QObject>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "Video/ATEMPanel.h"

class AppModel;
class ATEMClient;

class ATEMPanelController : public QObject {
    Q_OBJECT
public:
    ATEMPanelController(AppModel& model, ATEMClient& client, QObject* parent = nullptr);

    ATEMClient& client() const { return m_client; }

    const QString& hostDraft() const { return m_hostDraft; }
    void setHostDraft(const QString& text);
    // The chosen bank as picked; bank() is the one the controls address.
    int me() const { return m_me; }
    void setMe(int me);
    int bank() const;
    std::vector<std::string> recent() const;

    // Connects to the trimmed address (and puts it first in the recent list); nothing for a blank one.
    void connect();
    void chooseRecent(const QString& host);
    void disconnect();
    // The panel came on screen: a waiting request connects; otherwise an empty field gets the client's
    // host or the latest recent host.
    void appear();
    // The panel is shown and the model's request changed.
    void requestChanged();

    ATEM::Panel::Header header() const;
    ATEM::Panel::Content content() const;
    bool canConnect() const;

    // The controls; each sends one command to the addressed bank.
    void pickProgram(std::uint16_t source);
    void pickPreview(std::uint16_t source);
    void cut();
    void autoTransition();
    void fadeToBlack();
    void setRecording(bool on);
    void setStreaming(bool on);
    void runMacro(int index);
    void stopMacro();

signals:
    // The address field's text or the chosen bank changed here (not through the field itself).
    void draftChanged();
    void meChanged();
    void recentChanged();

private:
    bool takeRequest();

    AppModel& m_model;
    ATEMClient& m_client;
    QString m_hostDraft;
    int m_me = 0;
};
