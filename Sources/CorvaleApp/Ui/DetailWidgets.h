#pragma once
// Pieces every detail pane draws the same way: the heading, the empty detail and the Apply button.
#include <QString>

#include <functional>

class AppModel;
class QPushButton;
class QVBoxLayout;

namespace DetailWidgets {

// The pane's title in a larger bold font, and a secondary line under it when there is one.
void addHeading(QVBoxLayout* layout, const QString& title, const QString& subtitle = QString());
// "Select an interface", centred: nothing selected, or the selection is gone.
void addEmpty(QVBoxLayout* layout);
// An Apply button, disabled while a change runs. Its command starts on the next turn: applying keeps
// the event loop going, during which the pane may be drawn anew.
QPushButton* applyButton(AppModel& model, std::function<void()> apply, bool enabled);

}  // namespace DetailWidgets
