#include "Foundation/JsonRead.h"

#include <limits>

namespace JsonRead {

Failure::Failure(std::string reason) : m_reason(std::move(reason)) { rebuild(); }

void Failure::prepend(std::string_view segment) {
    if (m_path.empty() || m_path.front() == '[')
        m_path = std::string(segment) + m_path;
    else
        m_path = std::string(segment) + "." + m_path;
    rebuild();
}

void Failure::rebuild() { m_message = m_path.empty() ? m_reason : m_path + ": " + m_reason; }

std::string indexSegment(size_t index) { return "[" + std::to_string(index) + "]"; }

void failType(const Json& value, std::string_view expected) {
    throw Failure("expected " + std::string(expected) + ", found " + value.type_name());
}

void failNotOneOf(const Json& value) {
    throw Failure("\"" + value.get_ref<const std::string&>() + "\" is not one of the allowed values");
}

std::string Reader<std::string>::read(const Json& value) {
    if (!value.is_string()) failType(value, "a string");
    return value.get<std::string>();
}

std::int64_t Reader<std::int64_t>::read(const Json& value) {
    // Only integer tokens count: 12.5 (or 12.0) is not silently converted.
    if (!value.is_number_integer()) failType(value, "an integer");
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw Failure("integer does not fit in 64 bits");
    return value.get<std::int64_t>();
}

bool Reader<bool>::read(const Json& value) {
    if (!value.is_boolean()) failType(value, "a Boolean");
    return value.get<bool>();
}

Uuid Reader<Uuid>::read(const Json& value) {
    if (!value.is_string()) failType(value, "a UUID string");
    if (auto uuid = Uuid::parse(value.get_ref<const std::string&>())) return *uuid;
    throw Failure("\"" + value.get_ref<const std::string&>() + "\" is not a UUID");
}

const Json* find(const Json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

namespace {

// Nesting depth of the containers in a JSON text, strings skipped; stops counting past the limit.
bool nestsTooDeep(std::string_view bytes) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

std::optional<Json> parseLimited(std::string_view bytes) {
    if (nestsTooDeep(bytes)) return std::nullopt;
    Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

Json parse(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // Syntax errors, and numbers too large for any number type (5E830), which are a separate error.
        throw Failure(e.what());
    }
}

}  // namespace JsonRead

namespace JsonWrite {

std::optional<std::string> pretty(const Json& value) {
    try {
        return value.dump(2);
    } catch (const Json::type_error&) {
        return std::nullopt;  // a text that is not valid UTF-8
    }
}

}  // namespace JsonWrite

void to_json(nlohmann::json& json, const Uuid& uuid) { json = uuid.string(); }
