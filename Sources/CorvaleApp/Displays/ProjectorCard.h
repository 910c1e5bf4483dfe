#pragma once
// One saved projector on the Projectors screen: its status, and by status a progress indicator, the
// password row, the failure, or the controls (power, input, picture and sound mute, lamp hours, errors,
// the last error). It starts its client when it is first shown. When the keychain would not keep the
// password typed into it, the card says so, whatever its status, until a later one is kept.
#include <QPointer>

#include <functional>
#include <string>

#include "Ui/CardFrame.h"
#include "Displays/ProjectorClient.h"

class ElidedLabel;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class ProjectorCard : public CardFrame {
    Q_OBJECT
public:
    ProjectorCard(ProjectorClient& client, std::function<void()> remove, QWidget* parent = nullptr);

    ProjectorClient* client() const { return m_client; }

    void logIn();
    void chooseInput(const std::string& code);
    void chooseRemove();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void send(const std::string& body);

    QPointer<ProjectorClient> m_client;
    std::function<void()> m_remove;

    CardDot* m_dot = nullptr;
    ElidedLabel* m_title = nullptr;
    ElidedLabel* m_subtitle = nullptr;
    QWidget* m_connecting = nullptr;
    QWidget* m_passwordBox = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_savedNote = nullptr;
    QLabel* m_notKept = nullptr;
    LinesLabel* m_failure = nullptr;
    QWidget* m_controls = nullptr;
    QLabel* m_power = nullptr;
    QPushButton* m_on = nullptr;
    QPushButton* m_off = nullptr;
    QWidget* m_inputRow = nullptr;
    QComboBox* m_input = nullptr;
    QWidget* m_muteRow = nullptr;
    QPushButton* m_pictureMute = nullptr;
    QPushButton* m_soundMute = nullptr;
    QWidget* m_lamp = nullptr;
    QLabel* m_lampText = nullptr;
    QWidget* m_errors = nullptr;
    QHBoxLayout* m_errorsLayout = nullptr;
    QLabel* m_lastError = nullptr;
};
