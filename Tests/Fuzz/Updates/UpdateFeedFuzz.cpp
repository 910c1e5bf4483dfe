// Feeds arbitrary bytes to the readers of the update feed and of a downloaded update: the feed parser,
// version comparison, the file name made from the feed's address, the Base64 reader, the delay of the
// test hook and the download check. Besides a crash or a sanitizer report, a finding is a feed item the
// parser should have refused, an order that is not one, a file name that could leave the folder or hide,
// Base64 read otherwise than the strict reader reads it, or a download accepted that is not the signed one.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <openssl/evp.h>

#include "Foundation/Base64.h"
#include "Foundation/Text.h"
#include "Updates/UpdateFeed.h"

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool safeName(const std::string& name) {
    if (name.empty() || name.front() == '.' || name == "..") return false;
    for (char c : name) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '-' || c == '_' || c == '+';
        if (!allowed) return false;
    }
    return true;
}

// A fixed signing key, so that the check can be given a file signed for real.
struct Signer {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, &EVP_PKEY_free};
    std::string publicKeyBase64;

    Signer() {
        const unsigned char seed[32] = {7, 1, 4, 2, 8, 5, 7, 1, 4, 2, 8, 5, 7, 1, 4, 2,
                                        8, 5, 7, 1, 4, 2, 8, 5, 7, 1, 4, 2, 8, 5, 7, 1};
        key.reset(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed, sizeof seed));
        unsigned char raw[32];
        size_t rawSize = sizeof raw;
        if (!key || EVP_PKEY_get_raw_public_key(key.get(), raw, &rawSize) != 1) broken("no signing key");
        publicKeyBase64 = Base64::encode(std::string_view(reinterpret_cast<const char*>(raw), rawSize));
    }

    std::string sign(std::string_view data) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        unsigned char signature[64];
        size_t signatureSize = sizeof signature;
        if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
            EVP_DigestSign(ctx.get(), signature, &signatureSize, reinterpret_cast<const unsigned char*>(data.data()),
                           data.size()) != 1)
            broken("signing failed");
        return std::string(reinterpret_cast<const char*>(signature), signatureSize);
    }
};

void checkFeed(std::string_view bytes) {
    const auto item = UpdateFeed::parse(bytes);
    if (!item) return;
    if (!UpdateFeed::versionComponents(item->version)) broken("a feed item with an unreadable version");
    if (item->url.empty()) broken("a feed item without an address");
    if (item->length > UpdateFeed::maxFileBytes) broken("a feed item over the size limit");
    if (UpdateFeed::isNewer(*item, item->version)) broken("a version newer than itself");
    if (!safeName(UpdateFeed::safeFileName(item->url))) broken("an unsafe file name from the feed's address");
}

void checkVersions(std::string_view a, std::string_view b) {
    const auto ab = UpdateFeed::compareVersions(a, b);
    const auto ba = UpdateFeed::compareVersions(b, a);
    if (ab.has_value() != ba.has_value()) broken("comparison defined one way only");
    if (ab.has_value() != (UpdateFeed::versionComponents(a) && UpdateFeed::versionComponents(b)))
        broken("comparison defined for a version that does not parse");
    if (ab && *ab != -*ba) broken("comparison not antisymmetric");
    if (const auto parts = UpdateFeed::versionComponents(a)) {
        if (parts->empty()) broken("a version without parts");
        if (UpdateFeed::compareVersions(a, a) != 0) broken("a version unequal to itself");
        if (UpdateFeed::compareVersions(std::string(a) + ".0", a) != 0) broken("a trailing zero counts");
        UpdateItem item;
        item.version = std::string(a);
        if (ab && UpdateFeed::isNewer(item, b) != (*ab > 0)) broken("newer disagrees with the comparison");
    }
}

void checkBase64(std::string_view text) {
    const auto lenient = UpdateFeed::decodeBase64(text);
    if (const auto strict = Base64::decode(text); strict && lenient != strict)
        broken("Base64 read otherwise than the strict reader");
    if (lenient) {
        std::string_view bare = text;
        while (!bare.empty() && bare.back() == '=') bare.remove_suffix(1);
        if (lenient->size() != bare.size() * 3 / 4) broken("Base64 gives the wrong number of bytes");
    }
    if (UpdateFeed::decodeBase64(Base64::encode(text)) != text) broken("Base64 does not read back");
}

void checkDownload(std::string_view data, std::string_view signatureText) {
    static const Signer signer;
    const std::string signature = signer.sign(data);
    UpdateItem item;
    item.version = "1.0";
    item.url = "https://example.invalid/Vantrel.deb";
    item.length = data.size();
    item.signature = Base64::encode(signature);
    if (UpdateFeed::checkDownload(item, signer.publicKeyBase64, data) != UpdateFeed::DownloadCheck::ok)
        broken("the signed file is refused");
    if (UpdateFeed::checkDownload(item, " " + signer.publicKeyBase64 + "\t", data) != UpdateFeed::DownloadCheck::ok)
        broken("the key is not trimmed");
    UpdateItem longer = item;
    longer.length += 1;
    if (UpdateFeed::checkDownload(longer, signer.publicKeyBase64, data) != UpdateFeed::DownloadCheck::wrongLength)
        broken("a file of another length is not refused for its length");
    if (!data.empty()) {
        std::string changed(data);
        changed[changed.size() / 2] ^= 0x01;
        if (UpdateFeed::checkDownload(item, signer.publicKeyBase64, changed) != UpdateFeed::DownloadCheck::badSignature)
            broken("a changed file is accepted");
    }
    // Whatever signature text the feed holds: accepted only when it is the file's signature.
    UpdateItem claimed = item;
    claimed.signature = std::string(signatureText);
    if (UpdateFeed::checkDownload(claimed, signer.publicKeyBase64, data) == UpdateFeed::DownloadCheck::ok &&
        UpdateFeed::decodeBase64(signatureText) != signature)
        broken("a signature accepted that is not the file's");
    // And whatever key text the application holds: only the signer's key verifies the signer's signature.
    if (UpdateFeed::verifySignature(signatureText, data, item.signature) &&
        UpdateFeed::decodeBase64(Text::trimmed(signatureText)) != UpdateFeed::decodeBase64(signer.publicKeyBase64))
        broken("a signature accepted under another key");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t newline = bytes.find('\n');
    const std::string_view first = bytes.substr(0, newline);
    const std::string_view rest = newline == std::string_view::npos ? std::string_view() : bytes.substr(newline + 1);

    checkFeed(bytes);
    checkVersions(first, rest);
    checkBase64(bytes);
    if (!safeName(UpdateFeed::safeFileName(bytes))) broken("an unsafe file name");
    if (const auto seconds = UpdateFeed::parseQuitAfter(bytes); seconds && (!std::isfinite(*seconds) || *seconds < 0))
        broken("a delay that is not a finite number of seconds");
    (void)UpdateFeed::isPublicKeySet(bytes);
    checkDownload(rest, first);
    return 0;
}
