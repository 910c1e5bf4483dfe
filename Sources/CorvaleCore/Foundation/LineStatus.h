#pragma once
// The status a line-protocol device client publishes: failed (with the text shown to the user), idle,
// connecting or connected.
#include <string>
#include <utility>

struct LineStatus {
    enum class Kind { failed, idle, connecting, connected };

    Kind kind = Kind::idle;
    std::string message;  // failed only

    static LineStatus failure(std::string message) { return {Kind::failed, std::move(message)}; }
    static LineStatus idle() { return {Kind::idle, {}}; }
    static LineStatus connecting() { return {Kind::connecting, {}}; }
    static LineStatus connected() { return {Kind::connected, {}}; }

    bool is(Kind k) const { return kind == k; }
    bool operator==(const LineStatus&) const = default;
};
