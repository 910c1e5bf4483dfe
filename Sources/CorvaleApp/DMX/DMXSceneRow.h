#pragma once
// One stored scene in the scenes panel: play or stop, its name and summary, and a menu that changes its
// output and sACN priority (as edited copies handed to `change`), renames and deletes it. It holds no
// state: the panel builds it again whenever the store publishes.
#include <QWidget>

#include <functional>

#include "DMX/DMXScene.h"

class QAction;
class QMenu;
class QToolButton;
class ElidedLabel;

class DMXSceneRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> play;
        std::function<void()> stop;
        std::function<void(const DMXScene&)> change;
        std::function<void()> rename;
        std::function<void()> remove;
    };

    DMXSceneRow(DMXScene scene, bool playing, bool canPlay, Actions actions, QWidget* parent = nullptr);

    const DMXScene& scene() const { return m_scene; }
    QToolButton* playButton() const { return m_play; }
    QToolButton* menuButton() const { return m_menuButton; }
    QMenu* menu() const { return m_menu; }
    ElidedLabel* nameLabel() const { return m_name; }
    ElidedLabel* summaryLabel() const { return m_summary; }
    // The menu's actions by their text ("sACN", "100 — equal", "Rename…").
    QAction* action(const QString& text) const;

private:
    DMXScene m_scene;
    bool m_playing = false;
    Actions m_actions;
    QToolButton* m_play = nullptr;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    ElidedLabel* m_name = nullptr;
    ElidedLabel* m_summary = nullptr;
};
