#pragma once
// The arithmetic of the camera panels' two drag controls, apart from any drawing: the square pan/tilt pad
// and the spring-back rocker of zoom and focus.
namespace CameraControls {

// The pad is a square of padSide points; its knob (padKnob across) stays inside it, so the pointer's
// distance from the centre is held to padTravel on each axis.
inline constexpr double padSide = 200;
inline constexpr double padKnob = 34;
inline constexpr double padTravel = padSide / 2 - padKnob / 2;

struct PadMove {
    double dx = 0;  // knob offset from the centre, points
    double dy = 0;
    double pan = 0;   // -1…1 scaled by the maximum speed; positive is right
    double tilt = 0;  // positive is up
};

// The pointer at (x, y) in the pad's own coordinates (origin top left, y downwards).
PadMove padMove(double x, double y, double maxSpeed);

// The rocker's knob is rockerKnob across and touches the track's ends at -1 and 1.
inline constexpr double rockerKnob = 26;
// The narrowest track the rocker draws, so that a value is always defined.
inline constexpr double rockerMinTrack = 60;

// The value for a pointer at x on a track `width` wide, in -1…1; 0 on a track too narrow to move on.
double rockerValue(double x, double width);
// How far the knob sits from the track's centre for a value.
double rockerKnobOffset(double value, double width);

// Preset grids: a stored count outside 1…highest (an edited setting) reads as the default, so the grid
// never breaks and no button names a preset the camera cannot hold.
inline constexpr int defaultPresetCount = 16;
inline constexpr int highestViscaPreset = 64;
inline constexpr int highestPanasonicPreset = 100;
int presetCount(int stored, int highest);

}  // namespace CameraControls
