#pragma once
// One saved display on the Displays screen: its status, power, input, volume and mute, the display ID
// menu and removal. It reads its client and hands it the frames the rules build; it starts the client
// when it is first shown.
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

#include "Ui/CardFrame.h"
#include "Displays/DisplayClient.h"

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class ElidedLabel;

class DisplayCard : public CardFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<bool(const std::string& mac)> wake;  // Wake-on-LAN; the result is not used
        std::function<void()> save;                         // saves the list of displays
        std::function<void()> remove;                       // removes this display
    };

    // The slider moves in tenths, so a drag can end between two levels.
    static constexpr int sliderScale = 10;

    DisplayCard(DisplayClient& client, Actions actions, QWidget* parent = nullptr);

    DisplayClient* client() const { return m_client; }

    // What the controls do, as a click or a drag would.
    void pressOn();
    void pressOff();
    void chooseInput(int value);
    void beginVolumeDrag();
    void dragVolume(double position);
    void endVolumeDrag();
    void toggleMute();
    void chooseDisplayID(int id);
    void chooseRemove();

    double sliderPosition() const;
    bool muteShown() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void send(const Displays::Frame& frame);

    QPointer<DisplayClient> m_client;
    Actions m_actions;
    double m_volume = 0;
    bool m_editingVolume = false;
    std::optional<bool> m_sentMute;  // for a display that cannot report its mute

    CardDot* m_dot = nullptr;
    ElidedLabel* m_title = nullptr;
    ElidedLabel* m_subtitle = nullptr;
    QMenu* m_menu = nullptr;
    LinesLabel* m_failure = nullptr;
    QLabel* m_power = nullptr;
    QPushButton* m_on = nullptr;
    QPushButton* m_off = nullptr;
    QWidget* m_inputRow = nullptr;
    QComboBox* m_input = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_volumeText = nullptr;
    QPushButton* m_mute = nullptr;
    QLabel* m_lastReply = nullptr;
    QLabel* m_note = nullptr;
};
