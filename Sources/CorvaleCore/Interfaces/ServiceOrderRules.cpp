#include "Interfaces/ServiceOrderRules.h"

#include <algorithm>
#include <set>

namespace ServiceOrderRules {

bool changed(const Order& draft, const Order& system) { return draft != system; }

Order follow(const Order& draft, const Order& before, const Order& after) {
    if (draft == before || draft.empty()) return after;
    return draft;
}

Order moveToTop(const Order& draft, const std::string& name) {
    const auto found = std::find(draft.begin(), draft.end(), name);
    if (found == draft.end()) return draft;
    Order moved{*found};
    for (auto it = draft.begin(); it != draft.end(); ++it)
        if (it != found) moved.push_back(*it);
    return moved;
}

Order move(const Order& draft, const std::vector<std::size_t>& sources, std::size_t destination) {
    const std::set<std::size_t> picked(sources.begin(), sources.end());
    Order moving, before, after;
    for (std::size_t i = 0; i < draft.size(); ++i) {
        if (picked.contains(i))
            moving.push_back(draft[i]);
        else
            (i < destination ? before : after).push_back(draft[i]);
    }
    before.insert(before.end(), moving.begin(), moving.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

std::string detail(const std::optional<ServiceInfo>& info) {
    if (!info) return "Not found";
    if (!info->enabled) return "Disabled";
    std::string text = info->shortStatus();
    if (info->state().kind == LinkState::Kind::connected) {
        text += " \u00B7 ";
        text += info->config && info->config->router ? "router " + *info->config->router : "no router";
    }
    return text;
}

std::string internetLineHTML(const std::string& service) {
    std::string escaped;
    for (char c : service) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return "Right now internet goes through <b>" + escaped + "</b>.";
}

}  // namespace ServiceOrderRules
