#include "Cameras/CameraControls.h"

#include <algorithm>
#include <cmath>

namespace CameraControls {

namespace {

double rockerTravel(double width) {
    return width / 2 - rockerKnob / 2;
}

}  // namespace

PadMove padMove(double x, double y, double maxSpeed) {
    PadMove move;
    move.dx = std::clamp(x - padSide / 2, -padTravel, padTravel);
    move.dy = std::clamp(y - padSide / 2, -padTravel, padTravel);
    move.pan = move.dx / padTravel * maxSpeed;
    move.tilt = -move.dy / padTravel * maxSpeed;
    return move;
}

double rockerValue(double x, double width) {
    const double travel = rockerTravel(width);
    if (!(travel > 0) || !std::isfinite(x)) return 0;
    return std::clamp((x - width / 2) / travel, -1.0, 1.0);
}

double rockerKnobOffset(double value, double width) {
    return value * std::max(rockerTravel(width), 0.0);
}

int presetCount(int stored, int highest) {
    return stored >= 1 && stored <= highest ? stored : defaultPresetCount;
}

}  // namespace CameraControls
