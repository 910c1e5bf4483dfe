#pragma once
// What an LED wall card remembers while it is shown, shared by its two control pages: the NovaStar
// brightness in percent, the Tessera brightness being set in nits, and whether a blackout confirmation is
// open. A card made anew starts again from these values; they are never read from the processor.
struct LEDWallCardState {
    double level = 50;
    double nits = 1000;
    bool confirmBlack = false;
};
