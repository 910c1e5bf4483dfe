#include "Updates/UpdateFeed.h"

#include <openssl/evp.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "Foundation/JsonRead.h"
#include "Foundation/Text.h"

namespace UpdateFeed {
namespace {

using Json = nlohmann::json;

std::optional<std::string> stringMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::optional<UpdateItem> parse(std::string_view json) {
    if (json.size() > maxFeedBytes) return std::nullopt;
    const auto parsed = JsonRead::parseLimited(json);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const Json& feed = *parsed;
    UpdateItem item;
    auto version = stringMember(feed, "version");
    auto url = stringMember(feed, "url");
    auto signature = stringMember(feed, "signature");
    const auto length = feed.find("length");
    if (!version || !versionComponents(*version) || !url || url->empty() || !signature) return std::nullopt;
    if (length == feed.end() || !length->is_number_unsigned()) return std::nullopt;
    item.length = length->get<std::uint64_t>();
    if (item.length > maxFileBytes) return std::nullopt;
    if (feed.contains("build")) {
        item.build = stringMember(feed, "build");
        if (!item.build) return std::nullopt;
    }
    if (feed.contains("notes")) {
        auto notes = stringMember(feed, "notes");
        if (!notes) return std::nullopt;
        item.notes = std::move(*notes);
    }
    item.version = std::move(*version);
    item.url = std::move(*url);
    item.signature = std::move(*signature);
    return item;
}

std::optional<std::vector<std::uint64_t>> versionComponents(std::string_view version) {
    std::vector<std::uint64_t> out;
    for (const std::string& part : Text::split(version, ".")) {
        if (!Text::isAsciiDigits(part)) return std::nullopt;
        const auto n = Text::parseUInt(part);
        if (!n) return std::nullopt;
        out.push_back(*n);
    }
    return out;
}

std::optional<int> compareVersions(std::string_view a, std::string_view b) {
    const auto x = versionComponents(a);
    const auto y = versionComponents(b);
    if (!x || !y) return std::nullopt;
    const size_t n = std::max(x->size(), y->size());
    for (size_t i = 0; i < n; ++i) {
        const std::uint64_t p = i < x->size() ? (*x)[i] : 0;
        const std::uint64_t q = i < y->size() ? (*y)[i] : 0;
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

bool isNewer(const UpdateItem& item, std::string_view currentVersion) {
    const auto order = compareVersions(item.version, currentVersion);
    return order && *order > 0;
}

bool isPublicKeySet(std::string_view publicKey) { return !Text::trimmed(publicKey).empty(); }

std::optional<double> parseQuitAfter(std::string_view text) {
    const auto seconds = Text::parseDouble(text);
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0) return std::nullopt;
    return seconds;
}

std::optional<std::string> decodeBase64(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int v = base64Value(c);
        if (v < 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

bool verifySignature(std::string_view publicKeyBase64, std::string_view data, std::string_view signatureBase64) {
    const auto key = decodeBase64(Text::trimmed(publicKeyBase64));
    const auto signature = decodeBase64(signatureBase64);
    if (!key || key->size() != 32 || !signature || signature->size() != 64) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key->data()),
                                    key->size()),
        &EVP_PKEY_free);
    if (!pkey) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                            reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

DownloadCheck checkDownload(const UpdateItem& item, std::string_view publicKeyBase64, std::string_view data) {
    if (data.size() != item.length) return DownloadCheck::wrongLength;
    return verifySignature(publicKeyBase64, data, item.signature) ? DownloadCheck::ok : DownloadCheck::badSignature;
}

std::string safeFileName(std::string_view urlPath) {
    const size_t slash = urlPath.find_last_of('/');
    std::string_view last = slash == std::string_view::npos ? urlPath : urlPath.substr(slash + 1);
    std::string out;
    for (char c : last) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '-' || c == '_' || c == '+';
        out.push_back(keep ? c : '_');
    }
    while (!out.empty() && out.front() == '.') out.erase(0, 1);
    if (out.empty() || out.find_first_not_of('_') == std::string::npos) return "Vantrel-update";
    return out;
}

}  // namespace UpdateFeed
