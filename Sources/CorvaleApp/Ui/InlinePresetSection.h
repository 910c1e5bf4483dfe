#pragma once
// The presets of one interface (a service of this Mac or an adapter of a Windows PC) in a detail pane:
// each with its summary, a check when it is in force, and an Apply button.
#include <string>

class AppModel;
class QVBoxLayout;

namespace InlinePresetSection {

void add(QVBoxLayout* layout, AppModel& model, const std::string& key);

}  // namespace InlinePresetSection
