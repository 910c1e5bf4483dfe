#include "Interfaces/VLANWorld.h"

namespace VLANWorld {

VLANEditorRules::Support support(AppModel::VLANSupport support) {
    using S = VLANEditorRules::Support;
    switch (support) {
    case AppModel::VLANSupport::supported: return S::supported;
    case AppModel::VLANSupport::adapterMissing: return S::adapterMissing;
    case AppModel::VLANSupport::unsupported: return S::unsupported;
    case AppModel::VLANSupport::notApplicable: break;
    }
    return S::notApplicable;
}

VLANEditorRules::World read(const AppModel& model) {
    VLANEditorRules::World world;
    for (const auto& parent : model.vlanParents())
        world.parents.push_back({parent.info.name, parent.info.device, support(parent.support)});
    world.services = model.services();
    world.vlans = model.vlans();
    world.plans = model.plannedVLANs();
    world.vlanCapable = model.vlanCapable();
    return world;
}

}  // namespace VLANWorld
