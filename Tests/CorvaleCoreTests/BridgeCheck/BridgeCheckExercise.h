#pragma once
// Runs the capture-line parser and the analysis, or the PTP classifier, on one input, uses what they
// return, and reports broken invariants. Shared by the robustness tests and the fuzz targets.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BridgeCheck/BridgeAnalysis.h"
#include "BridgeCheck/BridgeVerdict.h"
#include "BridgeCheck/PTP.h"
#include "BridgeCheck/TcpdumpParser.h"
#include "Foundation/IPv4.h"
#include "Foundation/Text.h"

inline std::vector<std::string> exerciseCaptureText(std::string_view input) {
    std::vector<std::string> broken;
    const auto check = [&](bool holds, const char* what) {
        if (!holds) broken.emplace_back(what);
    };
    const auto lines = Text::lines(input);
    for (const auto& line : lines) {
        const auto frame = TcpdumpParser::parse(line);
        if (!frame) continue;
        check(TcpdumpParser::isMAC(frame->srcMAC) && TcpdumpParser::isMAC(frame->dstMAC), "frame without MACs");
        check(Text::lowercased(frame->srcMAC) == frame->srcMAC && Text::lowercased(frame->dstMAC) == frame->dstMAC,
              "MAC not lower case");
        if (const auto* ip = std::get_if<CapturedFrame::IPv4Packet>(&frame->kind))
            check(IPv4::isValid(ip->src) && IPv4::isValid(ip->dst), "IPv4 frame with a non-address");
        check(TcpdumpParser::normalizeMAC(TcpdumpParser::normalizeMAC(line)) == TcpdumpParser::normalizeMAC(line),
              "normalizeMAC not idempotent");
    }
    const auto report = BridgeAnalysis::report("en0", lines, {"00:11:22:33:44:55"});
    long long pairs = 0;
    for (const auto& [mac, addresses] : report.devices) {
        for (const auto& address : addresses) check(IPv4::isValid(address) && address != "0.0.0.0", "bad device address");
        pairs += static_cast<long long>(addresses.size());
    }
    long long counted = report.linkLocalDevices;
    for (const auto& [subnet, count] : report.subnets) counted += count;
    check(counted == pairs, "subnet counts differ from the device pairs");
    check(report.frameCount <= static_cast<long long>(lines.size()), "more frames than lines");
    const auto none = [](const std::string&) { return std::optional<std::string>(); };
    const auto findings = BridgeVerdict::findings(report, "P", none);
    check(report.frameCount != 0 || findings.size() == 1, "no-traffic finding not alone");
    for (const auto& f : BridgeVerdict::compare(report, "A", "10.0.0.1", report, "B", "10.0.0.2", none))
        check(!f.title.empty() && !f.detail.empty(), "empty finding");
    (void)BridgeVerdict::overall(findings);
    return broken;
}

inline std::vector<std::string> exercisePTP(std::span<const std::uint8_t> bytes) {
    std::vector<std::string> broken;
    const auto packet = PTP::parse(bytes);
    if (!packet) return broken;
    if (bytes.size() < 34) broken.emplace_back("packet from fewer than 34 bytes");
    if (packet->version != 1 && packet->version != 2) broken.emplace_back("version neither 1 nor 2");
    if (packet->mac && packet->mac->size() != 17) broken.emplace_back("MAC not six groups");
    if (packet->version == 2 && packet->isSync && packet->isDelayRequest) broken.emplace_back("two message types");
    std::map<std::string, PTP::Heard> heard;
    PTP::record(heard, "10.0.0.1", *packet, PTP::Time{});
    if (heard.size() != 1 || heard.begin()->second.version != packet->version) broken.emplace_back("record lost it");
    return broken;
}
