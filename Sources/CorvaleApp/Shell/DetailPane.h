#pragma once
// The main window's detail pane, kept small: for a network service its link state, its current settings
// and its presets, each with an Apply button; for a global preset its members and Apply; for anything
// else its title. Nothing selected (or a selection that is gone) shows "Select an interface".
#include <QScrollArea>

#include <functional>
#include <string>

#include "Library/GlobalPreset.h"

class AppModel;
class QLabel;
class QPushButton;
class QVBoxLayout;

class DetailPane : public QScrollArea {
    Q_OBJECT
public:
    explicit DetailPane(AppModel& model, QWidget* parent = nullptr);

    // Draws the pane again from the model now; changes of the model redraw it on the next turn.
    void rebuild();

private:
    void addHeading(QVBoxLayout* layout, const QString& title, const QString& subtitle);
    void addServiceContent(QVBoxLayout* layout, const std::string& name);
    void addPresets(QVBoxLayout* layout, const std::string& key);
    void addGlobalContent(QVBoxLayout* layout, const GlobalPreset& global);
    void addEmpty(QVBoxLayout* layout);
    void scheduleRebuild();
    QPushButton* applyButton(std::function<void()> apply, bool enabled);

    AppModel& model_;
    bool rebuildPending_ = false;
};
