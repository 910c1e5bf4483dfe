// Feeds arbitrary bytes, as a router or recorder would send them, through the line cutter into both text
// protocols: the Videohub parser and state, and the HyperDeck parser and state. Besides a crash, a
// sanitizer report or a hang, a finding is a broken invariant: a router with more ports than the largest
// one, a line cutter holding more than one line's limit, a clip that does not read back from its own line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Foundation/LineCutter.h"
#include "Video/HyperDeck.h"
#include "Video/Videohub.h"

namespace {

void broken(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    LineCutter cutter;
    Videohub::Parser hubParser;
    Videohub::State hub;
    HyperDeck::Parser deckParser;
    HyperDeck::State deck;
    // Cut the input in two at its first byte's value, so that split lines are exercised too.
    const std::size_t cut = size == 0 ? 0 : data[0] % size;
    for (std::string_view chunk : {bytes.substr(0, cut), bytes.substr(cut)}) {
        for (const std::string& line : cutter.feed(chunk)) {
            if (auto block = hubParser.feed(line)) hub.apply(*block);
            if (auto response = deckParser.feed(line)) deck.apply(*response);
        }
        if (cutter.pending() > LineCutter::maxLine) broken("the line cutter holds more than one line's limit");
    }
    if (hub.inputs().size() > static_cast<std::size_t>(Videohub::maxPorts) ||
        hub.outputs().size() > static_cast<std::size_t>(Videohub::maxPorts))
        broken("more ports than the largest router");
    for (const HyperDeck::Clip& clip : deck.clips) {
        const std::string line = std::to_string(clip.id) + ": " + clip.name + " " + clip.start + " " + clip.duration;
        if (HyperDeck::State::parseClip(line) != clip) broken("a clip does not read back from its own line");
    }
    return 0;
}
