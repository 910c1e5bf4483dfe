#pragma once
// Strict reading (and the few writing helpers) of saved records in JSON.
//
// Reading rules shared by every record: a required key that is missing or null fails; an optional key
// that is missing or null reads as absent; a value of another JSON type fails (an integer field holding
// 12.5 fails, it is never rounded); enumerations match their raw texts exactly; keys not asked for are
// ignored. One failing value fails the record that holds it, and so on up to the whole document.
//
// Record types take part by providing `void from_json(const nlohmann::json&, T&)`, which reads with
// the helpers below and may throw JsonRead::Failure, and `void to_json(nlohmann::json&, const T&)`.
// Failures never leave the core's public decoders: they are turned into a Result.
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/RawEnum.h"
#include "Foundation/Uuid.h"

namespace JsonRead {

using Json = nlohmann::json;

// Why a value could not be read, and where: the path of keys and indices from the document's top
// ("consoleDevices[0].port").
class Failure : public std::exception {
public:
    explicit Failure(std::string reason);
    // Adds a key or an "[index]" in front of the path as the failure travels outwards.
    void prepend(std::string_view segment);
    const std::string& path() const { return m_path; }
    const std::string& reason() const { return m_reason; }
    const char* what() const noexcept override { return m_message.c_str(); }
    std::string message() const { return m_message; }

private:
    void rebuild();
    std::string m_reason;
    std::string m_path;
    std::string m_message;
};

// A decoded value, or the message of the failure that prevented it.
template <typename T>
class Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    static Result failure(std::string message) { return Result(std::in_place_index<1>, std::move(message)); }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<0>(m_state); }
    T& value() & { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    // Empty when ok().
    std::string error() const { return ok() ? std::string() : std::get<1>(m_state); }

private:
    template <size_t I, typename A>
    Result(std::in_place_index_t<I> i, A&& a) : m_state(i, std::forward<A>(a)) {}
    std::variant<T, std::string> m_state;
};

// Runs f and adds `segment` to the path of any failure it throws.
template <typename F>
auto at(std::string_view segment, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (Failure& failure) {
        failure.prepend(segment);
        throw;
    }
}

std::string indexSegment(size_t index);

template <typename T>
struct Reader;

template <typename T>
T read(const Json& value) {
    return Reader<T>::read(value);
}

template <>
struct Reader<std::string> {
    static std::string read(const Json& value);
};
template <>
struct Reader<std::int64_t> {
    static std::int64_t read(const Json& value);
};
template <>
struct Reader<bool> {
    static bool read(const Json& value);
};
template <>
struct Reader<Uuid> {
    static Uuid read(const Json& value);
};

template <typename E>
concept RawEnumeration = std::is_enum_v<E> && requires { RawValues<E>::table; };

[[noreturn]] void failNotOneOf(const Json& value);
[[noreturn]] void failType(const Json& value, std::string_view expected);

template <typename T>
struct Reader {
    static T read(const Json& value) {
        if constexpr (RawEnumeration<T>) {
            if (!value.is_string()) failType(value, "a string");
            if (auto e = fromRaw<T>(value.get_ref<const std::string&>())) return *e;
            failNotOneOf(value);
        } else {
            if (!value.is_object()) failType(value, "an object");
            T out{};
            from_json(value, out);
            return out;
        }
    }
};

template <typename T>
struct Reader<std::vector<T>> {
    static std::vector<T> read(const Json& value) {
        if (!value.is_array()) failType(value, "an array");
        std::vector<T> out;
        out.reserve(value.size());
        for (size_t i = 0; i < value.size(); ++i)
            out.push_back(at(indexSegment(i), [&] { return JsonRead::read<T>(value[i]); }));
        return out;
    }
};

template <typename T>
struct Reader<std::map<std::string, T>> {
    static std::map<std::string, T> read(const Json& value) {
        if (!value.is_object()) failType(value, "an object");
        std::map<std::string, T> out;
        for (const auto& item : value.items()) {
            const Json& element = item.value();
            out.emplace(item.key(), at(item.key(), [&] { return JsonRead::read<T>(element); }));
        }
        return out;
    }
};

// The value under `key`, or nullptr when the key is missing or holds null. `object` must be an object.
const Json* find(const Json& object, std::string_view key);

template <typename T>
T required(const Json& object, std::string_view key) {
    return at(key, [&] {
        const Json* value = find(object, key);
        if (!value) throw Failure(object.contains(key) ? "required value is null" : "required key is missing");
        return read<T>(*value);
    });
}

template <typename T>
std::optional<T> optional(const Json& object, std::string_view key) {
    return at(key, [&]() -> std::optional<T> {
        const Json* value = find(object, key);
        if (!value) return std::nullopt;
        return read<T>(*value);
    });
}

// For lists a document may leave out: missing or null gives an empty list.
template <typename T>
std::vector<T> listOrEmpty(const Json& object, std::string_view key) {
    return optional<std::vector<T>>(object, key).value_or(std::vector<T>{});
}

// Reads a whole value without letting a failure escape.
template <typename T>
Result<T> decode(const Json& value) {
    try {
        return read<T>(value);
    } catch (const Failure& failure) {
        return Result<T>::failure(failure.message());
    } catch (const nlohmann::json::exception& e) {
        return Result<T>::failure(e.what());
    }
}

// Parses JSON text; a syntax error becomes a Failure.
Json parse(std::string_view text);

// Deeper documents are refused: copying, writing or comparing a value walks it recursively, and a reply
// nested a few ten thousand levels deep would exhaust the stack.
constexpr int maxDepth = 512;

// JSON from outside (a device, a peer, a feed): any top-level value, or nothing for bytes that are not
// JSON or nest deeper than maxDepth. The depth is checked before any value is built.
std::optional<Json> parseLimited(std::string_view bytes);

// What was read of a saved list: the records that could be read, in their order, and why each of the others
// could not ("[1].displayID: expected an integer, found string"). A record that cannot be read costs that
// record alone, not the list.
template <typename T>
struct ListReading {
    std::vector<T> items;
    std::vector<std::string> leftOut;

    bool whole() const { return leftOut.empty(); }
    bool operator==(const ListReading&) const = default;
};

// A saved list: a JSON array of records, each read strictly. Nothing when the text is not JSON or not an
// array.
template <typename T>
std::optional<ListReading<T>> decodeList(std::string_view text) {
    const Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_array()) return std::nullopt;
    ListReading<T> out;
    out.items.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
        try {
            out.items.push_back(at(indexSegment(i), [&] { return read<T>(json[i]); }));
        } catch (const Failure& failure) {
            out.leftOut.push_back(failure.message());
        } catch (const nlohmann::json::exception& e) {
            out.leftOut.push_back(indexSegment(i) + ": " + e.what());
        }
    }
    return out;
}

}  // namespace JsonRead

namespace JsonWrite {

using Json = nlohmann::json;

// One value as JSON; an enumeration is written as its raw text (never as a number).
template <typename T>
Json value(const T& v) {
    static_assert(!std::is_enum_v<T> || JsonRead::RawEnumeration<T>, "enumerations are written by raw text");
    if constexpr (JsonRead::RawEnumeration<T>)
        return std::string(toRaw(v));
    else
        return Json(v);
}

// An optional value is written only when present: null is never written.
template <typename T>
void optional(Json& object, const char* key, const std::optional<T>& v) {
    if (v) object[key] = value(*v);
}

// Pretty-printed with sorted keys (the object type keeps keys in order); nothing when a text is not
// valid UTF-8.
std::optional<std::string> pretty(const Json& value);

// A saved list: the records as one compact JSON array, each written by its
// `to_json(nlohmann::ordered_json&, const T&)`, whose members keep the order it writes them in. Bytes
// that are not valid UTF-8 are replaced rather than failing the save.
template <typename T>
std::string compactList(const std::vector<T>& records) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const T& record : records) list.emplace_back(record);
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace JsonWrite

// UUIDs are written as upper-case canonical text.
void to_json(nlohmann::json& json, const Uuid& uuid);
