#pragma once
// What the VLAN views read of the model, in the shape the VLAN rules take.
#include "Interfaces/VLANEditorRules.h"
#include "Model/AppModel.h"

namespace VLANWorld {

VLANEditorRules::Support support(AppModel::VLANSupport support);
VLANEditorRules::World read(const AppModel& model);

}  // namespace VLANWorld
