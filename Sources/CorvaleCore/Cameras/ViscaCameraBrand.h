#pragma once
// The brands of VISCA-over-IP cameras a camera panel can be opened for.
namespace ViscaCamera {
enum class Brand { birddog, sony };
}
