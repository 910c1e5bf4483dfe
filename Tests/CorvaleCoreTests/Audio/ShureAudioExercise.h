#pragma once
// Runs the Shure splitter, parser, audio device model and the builders that read the model on one input
// and reports broken promises. Shared by the robustness test and the fuzz target.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "Audio/ShureAudio.h"
#include "Audio/ShureWireless.h"

inline std::vector<std::string> exerciseShureAudio(std::string_view input) {
    std::vector<std::string> broken;
    const auto check = [&](bool holds, const char* what) {
        if (!holds) broken.emplace_back(what);
    };
    const auto isCommand = [](const std::string& text) { return text.starts_with("< SET ") && text.ends_with(" >"); };

    ShureWireless::Splitter splitter;
    std::vector<std::string> bodies = splitter.feed(input);
    // The same input in three reads gives the same bodies.
    ShureWireless::Splitter pieces;
    std::vector<std::string> again;
    const std::size_t third = input.size() / 3;
    for (const auto piece : {input.substr(0, third), input.substr(third, third), input.substr(2 * third)})
        for (auto& body : pieces.feed(piece)) again.push_back(std::move(body));
    check(again == bodies || input.size() >= ShureWireless::Splitter::characterLimit, "reads changed the bodies");
    bodies.emplace_back(input);

    for (const auto model : {"DCA901", "MXA910", "P300", "SCM820"}) {
        ShureAudio::Device device;
        device.apply(*ShureWireless::parse(std::string("REP MODEL {") + model + "}"));
        for (const auto& body : bodies) {
            const auto message = ShureWireless::parse(body);
            if (!message) continue;
            if (const auto number = ShureAudio::readNumber(message->value)) check(std::isfinite(*number), "number not finite");
            const ShureAudio::Device before = device;
            device.apply(*message);
            // Every reply sets what it reports, so a second time changes nothing.
            ShureAudio::Device twice = device;
            twice.apply(*message);
            check(twice == device, "a reply applied twice changed the device again");
            if (message->kind != "REP") check(device == before, "a sample changed the device");
            if (message->channel && *message->channel >= 1)
                check(device.model == before.model && device.presetNames == before.presetNames,
                      "a channel reply changed the device");
        }
        check(device.channels.empty() || device.channels.begin()->first >= 1, "channel below 1 stored");
        const auto rows = device.controlChannels();
        check(std::is_sorted(rows.begin(), rows.end()), "rows out of order");
        for (const int number : rows) {
            const ShureAudio::Channel& channel = device.channels.at(number);
            check(channel.muted || channel.gainDB, "a row without mute or gain");
            check(!channel.gainDB || std::isfinite(*channel.gainDB), "gain not finite");
            if (channel.gainDB) check(isCommand(ShureAudio::gain(number, *channel.gainDB, device.model)), "gain command");
            check(isCommand(ShureAudio::mute(number, !channel.muted.value_or(false), device.model)), "mute command");
            check(!ShureAudio::channelLabel(number, device.model).empty(), "empty label");
        }
        const auto presets = device.usedPresets();
        check(std::is_sorted(presets.begin(), presets.end()), "presets out of order");
        for (const auto number : presets) {
            check(!device.presetNames.at(number).empty(), "an empty preset listed");
            check(isCommand(ShureAudio::preset(number, ShureAudio::DCA::isDCA(device.model))), "preset command");
        }
    }
    return broken;
}
