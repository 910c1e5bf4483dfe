#pragma once
// networkQuality: the Mac's network-quality test, simulated. It sends nothing anywhere: it prints
// progress frames and a report made up from its settings.
#include "Invocation.h"

namespace NetworkQualityTool {

int main(const Arguments& args);

}  // namespace NetworkQualityTool
