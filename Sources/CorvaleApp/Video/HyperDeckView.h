#pragma once
// The HyperDeck tool: the connect bar, then either the status placeholder or the deck: a transport
// column (timecode, status badge, five transport buttons, play options, format and slots, warnings)
// beside the clip list. Controls only send commands; the look changes when the deck reports the change.
// Clip names and other deck texts are shown as plain text.
#include <utility>
#include <vector>

#include "Ui/ConnectPanel.h"
#include "Video/HyperDeckPanelController.h"

class AppModel;
class ElidedLabel;
class HyperDeckClient;
class HyperDeckClipListModel;
class QBoxLayout;
class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QListView;
class QPushButton;
class StatusPlaceholder;

class HyperDeckView : public ConnectPanel {
    Q_OBJECT
public:
    HyperDeckView(AppModel& model, HyperDeckClient& client, HyperDeckPanelController::Options options = {},
                  QWidget* parent = nullptr);

    HyperDeckPanelController& controller() { return m_controller; }
    HyperDeckClipListModel* clipModel() const { return m_clipModel; }

private:
    // The clip list beside the transport column: at most this wide, at least the minimum; under the column
    // (at least the minimum height) where the deck is narrower than both need.
    static constexpr int clipListWidth = 340;
    static constexpr int clipListMinimumWidth = 220;
    static constexpr int clipListMinimumHeight = 240;

    QWidget* buildDeck();
    void placeClips();
    void redraw() override;
    void drawTransport(const HyperDeck::State& state);
    void drawClips(const HyperDeck::State& state);

    HyperDeckPanelController m_controller;

    StatusPlaceholder* m_placeholder = nullptr;
    QWidget* m_deck = nullptr;
    QBoxLayout* m_deckLayout = nullptr;
    QWidget* m_transport = nullptr;
    QFrame* m_divider = nullptr;
    QWidget* m_clipPane = nullptr;
    QLabel* m_timecode = nullptr;
    QLabel* m_badge = nullptr;
    QLabel* m_speed = nullptr;
    ElidedLabel* m_clip = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_record = nullptr;
    QCheckBox* m_loop = nullptr;
    QCheckBox* m_singleClip = nullptr;
    QPushButton* m_preview = nullptr;
    QWidget* m_info = nullptr;
    QGridLayout* m_infoGrid = nullptr;
    QWidget* m_remoteWarning = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_clipsTitle = nullptr;
    QListView* m_clips = nullptr;
    HyperDeckClipListModel* m_clipModel = nullptr;
    // What the transport column last drew, so an answer that changes nothing restyles nothing.
    std::vector<std::pair<QString, QString>> m_infoRows;
};
