// Export and import of the preset library. Not built yet: each does nothing.
#include "AppModel.h"

void AppModel::exportPresets() {}
void AppModel::importPresets() {}
