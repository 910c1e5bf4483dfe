#pragma once
// The ports and timings of the camera clients, in one place.
#include <QtGlobal>

#include <chrono>

#include "Cameras/ViscaPTZ.h"

namespace CameraTimings {

using Ms = std::chrono::milliseconds;

// VISCA over IP.
inline constexpr quint16 viscaPort = ViscaPTZ::port;
inline constexpr Ms viscaCommandGap{40};    // after a command or a move
inline constexpr Ms viscaInquiryGap{120};   // after an inquiry
inline constexpr Ms viscaFirstAnswer{2000};  // silence until a new connection counts as failed
inline constexpr Ms viscaPoll{5000};
// BirdDog's web page that names the camera.
inline constexpr quint16 birddogWebPort = 8080;
inline constexpr qint64 birddogPageCap = 64 * 1024;

// Panasonic AW over HTTP.
inline constexpr quint16 panasonicPort = 80;
inline constexpr Ms panasonicGap{40};  // after each answered request
inline constexpr Ms panasonicRequestLimit{3000};
inline constexpr Ms panasonicPoll{5000};

}  // namespace CameraTimings
