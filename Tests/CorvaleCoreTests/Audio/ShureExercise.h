#pragma once
// Runs the Shure splitter, parser, receiver model and network-settings reader on one input and reports
// broken promises. Shared by the robustness test and the fuzz target.
#include <string>
#include <string_view>
#include <vector>

#include "Audio/ShureNetworkMode.h"
#include "Audio/ShureWireless.h"
#include "Foundation/IPv4.h"

inline std::vector<std::string> exerciseShure(std::string_view input) {
    std::vector<std::string> broken;
    const auto check = [&](bool holds, const char* what) {
        if (!holds) broken.emplace_back(what);
    };

    ShureWireless::Splitter splitter;
    std::vector<std::string> bodies = splitter.feed(input);
    // The same input in two reads gives the same bodies.
    ShureWireless::Splitter halves;
    std::vector<std::string> again = halves.feed(input.substr(0, input.size() / 2));
    for (auto& body : halves.feed(input.substr(input.size() / 2))) again.push_back(std::move(body));
    check(again == bodies || input.size() >= ShureWireless::Splitter::characterLimit, "reads changed the bodies");
    check(splitter.buffer().size() <= ShureWireless::Splitter::byteLimit, "buffer above its bound");
    // The whole input as one body too.
    bodies.emplace_back(input);

    for (const auto family : {"ULXD4Q", "QLXD4", "SLXD4D", "AD4Q", "MXA910"}) {
        ShureWireless::Receiver receiver;
        receiver.apply(*ShureWireless::parse(std::string("REP MODEL {") + family + "}"));
        for (const auto& body : bodies) {
            const auto message = ShureWireless::parse(body);
            if (!message) continue;
            check(message->kind == "REP" || message->kind == "SAMPLE", "unknown kind");
            check(!message->key.empty(), "empty key");
            check(!message->channel || (*message->channel >= -9 && *message->channel <= 99), "channel out of range");
            receiver.apply(*message);
            if (const auto settings = ShureWireless::NetSettings::fromFields(message->fields)) {
                check(IPv4::parse(settings->ip) && IPv4::format(*IPv4::parse(settings->ip)) == settings->ip,
                      "settings address not canonical");
                check(!settings->gateway || *settings->gateway != "0.0.0.0", "gateway 0.0.0.0 kept");
            }
        }
        check(receiver.channels.empty() || receiver.channels.begin()->first >= 1, "channel below 1 stored");
        check(receiver.channelCount() >= 0, "negative channel count");
        for (const auto& [number, channel] : receiver.channels) {
            (void)number;
            (void)channel.frequencyMHz();
            check(!channel.batteryBars || *channel.batteryBars < 6, "battery bars kept");
            check(!channel.rfFraction || *channel.rfFraction <= 1.0, "RF fraction above 1");
            check(!channel.audioFraction || *channel.audioFraction <= 1.0, "audio fraction above 1");
        }
        (void)ShureNetworkMode::infer(receiver.network.count(ShureWireless::NetSettings::Interface::control)
                                          ? std::optional(receiver.network.at(ShureWireless::NetSettings::Interface::control))
                                          : std::nullopt,
                                      std::nullopt, std::nullopt, false);
    }
    return broken;
}
