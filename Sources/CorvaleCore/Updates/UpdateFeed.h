#pragma once
// The update feed and the check of a downloaded update. The feed is one JSON object naming the newest
// release; the file it points to must carry an Ed25519 signature by the key built into the application.
//
// {"version": "1.2.0", "build": "120", "url": "https://…/Vantrel-1.2.0.deb", "length": 123456,
//  "signature": "<base64 Ed25519 signature of the file>", "notes": "…"}
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct UpdateItem {
    std::string version;               // dotted decimal numbers, such as "1.2.0"
    std::optional<std::string> build;  // shown only
    std::string url;
    std::uint64_t length = 0;          // bytes of the file
    std::string signature;             // base64 of the 64-byte signature
    std::string notes;

    bool operator==(const UpdateItem&) const = default;
};

namespace UpdateFeed {

// Limits on what is read from outside.
inline constexpr std::uint64_t maxFeedBytes = 1u << 20;
inline constexpr std::uint64_t maxFileBytes = 1ull << 30;

// Nothing for anything that is not a complete feed object.
std::optional<UpdateItem> parse(std::string_view json);

// "1.10.2" → {1, 10, 2}; nothing for empty text, empty parts, non-digits or numbers out of range.
std::optional<std::vector<std::uint64_t>> versionComponents(std::string_view version);
// Negative, zero or positive; missing trailing components count as 0 ("1.2" == "1.2.0"). Nothing when
// either version does not parse.
std::optional<int> compareVersions(std::string_view a, std::string_view b);
// Only a strictly newer version is offered: never the same or an older one.
bool isNewer(const UpdateItem& item, std::string_view currentVersion);

// In-app updating is set up when the built-in public key is not blank once spaces, tabs and the other
// space characters (not line breaks) are trimmed from both ends.
bool isPublicKeySet(std::string_view publicKey);

// The test hook's delay: the whole text must be a decimal number of seconds, finite and not negative.
std::optional<double> parseQuitAfter(std::string_view text);

// Base64 (standard alphabet, padding optional, no white space inside). Nothing for anything else.
std::optional<std::string> decodeBase64(std::string_view text);

// Ed25519 over `data` with a base64 public key (32 bytes) and a base64 signature (64 bytes).
bool verifySignature(std::string_view publicKeyBase64, std::string_view data, std::string_view signatureBase64);

enum class DownloadCheck { ok, wrongLength, badSignature };
DownloadCheck checkDownload(const UpdateItem& item, std::string_view publicKeyBase64, std::string_view data);

// A file name for saving the download: the last part of the URL's path with every character other than
// letters, digits, '.', '-', '_' and '+' replaced, no leading dots; "Vantrel-update" when nothing remains.
std::string safeFileName(std::string_view urlPath);

}  // namespace UpdateFeed
