#pragma once
// The device information card, as the switch tools' device links open it: the console's card, wired to the
// scanner's control-protocol probe and to the model's control pages and console.
#include <QWidget>

#include "Switches/DeviceLink.h"

class AppModel;

namespace DeviceCards {

// The factory a UniFi device link is handed.
DeviceLink::CardFactory factory(AppModel& model);

}  // namespace DeviceCards
