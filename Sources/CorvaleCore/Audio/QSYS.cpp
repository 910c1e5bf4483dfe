#include "Audio/QSYS.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numeric>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "Foundation/Text.h"

namespace QSYS {

namespace {

const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string text(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

std::optional<double> numberAt(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value ? num(*value) : std::nullopt;
}

// The array under `key` of an object when every element is an object.
const Json* objects(const Json& result, const char* key) {
    if (!result.is_object()) return nullptr;
    const Json* list = member(result, key);
    if (!list || !list->is_array()) return nullptr;
    if (!std::all_of(list->begin(), list->end(), [](const Json& e) { return e.is_object(); })) return nullptr;
    return list;
}

// The user's collation, compared at secondary strength so that letter case does not count (accents do).
// The C locale's own collation orders capitals before all small letters, so it gives way to the root one.
std::unique_ptr<icu::Collator> collator(bool numeric) {
    icu::Locale locale = icu::Locale::getDefault();
    if (std::string_view(locale.getVariant()) == "POSIX") locale = icu::Locale::getRoot();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) return nullptr;
    collator->setStrength(icu::Collator::SECONDARY);
    if (numeric) collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    if (U_FAILURE(status)) return nullptr;
    return collator;
}

// Compares sort keys rather than names, so each name is converted once however long the list.
std::string sortKey(const icu::Collator* collator, const std::string& name) {
    if (!collator) return Text::lowercasedUnicode(name);
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    const int32_t length = collator->getSortKey(unicode, nullptr, 0);
    std::string key(static_cast<std::size_t>(std::max(length, 0)), '\0');
    collator->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()), length);
    return key;
}

template <class T>
void sortByName(std::vector<T>& items, bool numeric) {
    if (items.size() < 2) return;
    const auto order = collator(numeric);
    std::vector<std::string> keys;
    keys.reserve(items.size());
    for (const T& item : items) keys.push_back(sortKey(order.get(), item.name));
    std::vector<std::size_t> positions(items.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const std::size_t position : positions) sorted.push_back(std::move(items[position]));
    items = std::move(sorted);
}

Json controlNames(const std::vector<Control>& controls) {
    Json names = Json::array();
    for (const Control& control : controls) names.push_back({{"Name", control.name}});
    return names;
}

Json setParams(const std::string& component, const std::string& control, Json value) {
    return {{"Name", component}, {"Controls", Json::array({{{"Name", control}, {"Value", std::move(value)}}})}};
}

}  // namespace

std::string request(std::string_view method, const Json& params, std::optional<std::int64_t> id) {
    // Written by hand in this member order so that the keep-alive is always the same text.
    std::string out;
    try {
        out = R"({"jsonrpc":"2.0","method":)" + Json(std::string(method)).dump() + R"(,"params":)" + params.dump();
    } catch (const Json::exception&) {
        return std::string(1, '\0');
    }
    if (id) out += R"(,"id":)" + Text::formatInt(*id);
    out += '}';
    out += '\0';
    return out;
}

std::string keepAlive() {
    return request("NoOp", Json::object());
}

Call logon(const std::string& user, const std::string& password) {
    return {"Logon", {{"User", user}, {"Password", password}}};
}

Call statusGet() {
    return {"StatusGet", 0};
}

Call getComponents() {
    return {"Component.GetComponents", group};
}

Call destroyGroup() {
    return {"ChangeGroup.Destroy", {{"Id", group}}};
}

Call getControls(const std::string& component) {
    return {"Component.GetControls", {{"Name", component}}};
}

Call addComponentControls(const std::string& component, const std::vector<Control>& controls) {
    return {"ChangeGroup.AddComponentControl",
            {{"Id", group}, {"Component", {{"Name", component}, {"Controls", controlNames(controls)}}}}};
}

Call autoPoll() {
    return {"ChangeGroup.AutoPoll", {{"Id", group}, {"Rate", 0.2}}};
}

std::optional<Call> set(const std::string& component, const Control& control, double value) {
    if (control.isBoolean()) return Call{"Component.Set", setParams(component, control.name, value != 0)};
    // The writer would turn these into null.
    if (!std::isfinite(value)) return std::nullopt;
    return Call{"Component.Set", setParams(component, control.name, value)};
}

Call trigger(const std::string& component, const Control& control) {
    return {"Component.Set", setParams(component, control.name, 1)};
}

std::optional<double> num(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return Text::parseDoubleC(value.get_ref<const std::string&>());
    return std::nullopt;
}

std::vector<Component> components(const Json& result) {
    std::vector<Component> list;
    if (!result.is_array()) return list;
    if (!std::all_of(result.begin(), result.end(), [](const Json& e) { return e.is_object(); })) return list;
    for (const Json& element : result) {
        const Json* name = member(element, "Name");
        if (!name || !name->is_string()) continue;
        list.push_back({name->get<std::string>(), text(element, "Type")});
    }
    sortByName(list, false);
    return list;
}

std::vector<Control> controls(const Json& result) {
    std::vector<Control> list;
    const Json* elements = objects(result, "Controls");
    if (!elements) return list;
    for (const Json& element : *elements) {
        const Json* name = member(element, "Name");
        if (!name || !name->is_string()) continue;
        Control control;
        control.name = name->get<std::string>();
        control.type = text(element, "Type");
        control.value = numberAt(element, "Value");
        control.string = text(element, "String");
        control.position = numberAt(element, "Position");
        control.min = numberAt(element, "ValueMin");
        control.max = numberAt(element, "ValueMax");
        const Json* direction = member(element, "Direction");
        control.writable = Text::contains(direction && direction->is_string() ? direction->get_ref<const std::string&>()
                                                                               : std::string_view("Read/Write"),
                                          "Write");
        list.push_back(std::move(control));
    }
    sortByName(list, true);
    return list;
}

std::vector<Change> changes(const Json& result) {
    std::vector<Change> list;
    const Json* elements = objects(result, "Changes");
    if (!elements) return list;
    for (const Json& element : *elements) {
        const Json* name = member(element, "Name");
        if (!name || !name->is_string()) continue;
        Change change;
        change.name = name->get<std::string>();
        change.value = numberAt(element, "Value");
        if (const Json* component = member(element, "Component"); component && component->is_string())
            change.component = component->get<std::string>();
        change.string = text(element, "String");
        change.position = numberAt(element, "Position");
        list.push_back(std::move(change));
    }
    return list;
}

}  // namespace QSYS
