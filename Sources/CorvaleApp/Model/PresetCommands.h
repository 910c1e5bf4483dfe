#pragma once
// What the windows and menus do with saved presets: whether one is in force on its interface now, and
// applying a preset or global preset by its identifier when clicked. The record is looked up at the
// moment of the click (it may have changed or gone since the menu or pane was drawn), and nothing starts
// while another change of the network settings is under way.
#include "Library/NetworkPreset.h"
#include "Foundation/Uuid.h"

class AppModel;

namespace PresetCommands {

// The preset matches its interface's current settings (a Windows adapter's, for a remote key); a preset
// whose interface is gone never does.
bool isLive(const AppModel& model, const NetworkPreset& preset);

// False when nothing was started: the model is busy, or no such preset (or no member left) exists.
bool applyPreset(AppModel& model, const Uuid& id);
bool applyGlobal(AppModel& model, const Uuid& id);

}  // namespace PresetCommands
