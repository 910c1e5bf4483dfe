#include <gtest/gtest.h>

#include <random>

#include "Updates/UpdateFeed.h"

namespace {

std::string fromHex(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

std::string toBase64(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out.push_back(alphabet[(v >> s) & 63]);
    }
    if (const size_t rest = bytes.size() - i) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? alphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

// Test vectors 1 to 3 of RFC 8032, section 7.1.
struct Vector {
    std::string_view publicKey, message, signature;
};
const Vector vectors[] = {
    {"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
    {"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
    {"fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a"},
};

TEST(UpdateFeed, SignaturesOfTheReferenceVectorsVerify) {
    for (const Vector& v : vectors) {
        const std::string key = toBase64(fromHex(v.publicKey));
        const std::string message = fromHex(v.message);
        const std::string signature = toBase64(fromHex(v.signature));
        EXPECT_TRUE(UpdateFeed::verifySignature(key, message, signature));
        EXPECT_TRUE(UpdateFeed::verifySignature(" " + key + "\t", message, signature));  // a padded key setting
        EXPECT_FALSE(UpdateFeed::verifySignature(key, message + "x", signature));

        std::string flipped = fromHex(v.signature);
        flipped[10] = static_cast<char>(flipped[10] ^ 0x01);
        EXPECT_FALSE(UpdateFeed::verifySignature(key, message, toBase64(flipped)));
    }
    // The right signature under another key.
    EXPECT_FALSE(UpdateFeed::verifySignature(toBase64(fromHex(vectors[1].publicKey)), fromHex(vectors[0].message),
                                             toBase64(fromHex(vectors[0].signature))));
}

TEST(UpdateFeed, MalformedKeysAndSignaturesFail) {
    const std::string key = toBase64(fromHex(vectors[1].publicKey));
    const std::string message = fromHex(vectors[1].message);
    const std::string signature = toBase64(fromHex(vectors[1].signature));
    EXPECT_FALSE(UpdateFeed::verifySignature("", message, signature));
    EXPECT_FALSE(UpdateFeed::verifySignature("not base64!", message, signature));
    EXPECT_FALSE(UpdateFeed::verifySignature(key.substr(0, 20), message, signature));        // short key
    EXPECT_FALSE(UpdateFeed::verifySignature(key, message, ""));
    EXPECT_FALSE(UpdateFeed::verifySignature(key, message, signature.substr(0, 40)));         // short signature
    EXPECT_FALSE(UpdateFeed::verifySignature(key, message, toBase64(fromHex(vectors[1].signature) + "x")));
    EXPECT_FALSE(UpdateFeed::verifySignature(key, message, "\n" + signature));
}

TEST(UpdateFeed, Base64) {
    EXPECT_EQ(UpdateFeed::decodeBase64(""), "");
    EXPECT_EQ(UpdateFeed::decodeBase64("TWFu"), "Man");
    EXPECT_EQ(UpdateFeed::decodeBase64("TWE="), "Ma");
    EXPECT_EQ(UpdateFeed::decodeBase64("TWE"), "Ma");
    EXPECT_EQ(UpdateFeed::decodeBase64("TQ=="), "M");
    EXPECT_EQ(UpdateFeed::decodeBase64("T"), std::nullopt);
    EXPECT_EQ(UpdateFeed::decodeBase64("TW E"), std::nullopt);
    EXPECT_EQ(UpdateFeed::decodeBase64("TW-_"), std::nullopt);
    EXPECT_EQ(UpdateFeed::decodeBase64(toBase64(fromHex(vectors[0].signature)))->size(), 64u);
}

TEST(UpdateFeed, ParseFeed) {
    const auto item = UpdateFeed::parse(
        R"({"version":"1.2.0","build":"120","url":"https://updates.invalid/Vantrel-1.2.0.deb","length":42,"signature":"c2ln","notes":"Fixes."})");
    ASSERT_TRUE(item);
    EXPECT_EQ(*item, (UpdateItem{"1.2.0", "120", "https://updates.invalid/Vantrel-1.2.0.deb", 42, "c2ln", "Fixes."}));

    const auto minimal = UpdateFeed::parse(R"({"version":"2","url":"u","length":0,"signature":""})");
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->build, std::nullopt);
    EXPECT_EQ(minimal->notes, "");

    for (std::string_view bad : {
             "", "null", "[]", "\"feed\"", "{",
             R"({"url":"u","length":1,"signature":"s"})",                      // no version
             R"({"version":"1.x","url":"u","length":1,"signature":"s"})",      // not numeric
             R"({"version":"1..2","url":"u","length":1,"signature":"s"})",
             R"({"version":"1.2","url":"","length":1,"signature":"s"})",
             R"({"version":"1.2","url":"u","length":-1,"signature":"s"})",
             R"({"version":"1.2","url":"u","length":1.5,"signature":"s"})",
             R"({"version":"1.2","url":"u","length":"1","signature":"s"})",
             R"({"version":"1.2","url":"u","length":1})",
             R"({"version":"1.2","url":"u","length":1,"signature":"s","build":7})",
             R"({"version":"1.2","url":"u","length":1,"signature":"s","notes":null})",
             R"({"version":"1.2","url":"u","length":99999999999999,"signature":"s"})",  // beyond the limit
         })
        EXPECT_EQ(UpdateFeed::parse(bad), std::nullopt) << bad;
}

TEST(UpdateFeed, ParseNeverFailsOnNoise) {
    std::mt19937 random(7);
    const std::string good = R"({"version":"1.2.0","url":"https://x/y","length":42,"signature":"c2ln"})";
    for (int round = 0; round < 2000; ++round) {
        std::string noisy = good;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) noisy[random() % noisy.size()] = static_cast<char>(random() % 256);
        (void)UpdateFeed::parse(noisy);
        for (size_t cut = 0; cut < good.size(); cut += 7) EXPECT_EQ(UpdateFeed::parse(good.substr(0, cut)), std::nullopt);
    }
    EXPECT_EQ(UpdateFeed::parse(std::string(UpdateFeed::maxFeedBytes + 1, ' ')), std::nullopt);
}

TEST(UpdateFeed, VersionOrder) {
    struct Case {
        std::string_view a, b;
        std::optional<int> order;
    };
    const Case cases[] = {
        {"1.2.0", "1.2.0", 0}, {"1.2", "1.2.0", 0},   {"1.10.0", "1.9.9", 1}, {"1.9", "1.10", -1},
        {"2", "1.99.99", 1},   {"0.9", "1.0", -1},    {"1.2.1", "1.2", 1},    {"1.2.3", "1.2.x", std::nullopt},
        {"", "1", std::nullopt}, {"1.", "1", std::nullopt}, {"-1", "1", std::nullopt}, {"v1.2", "1.2", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(UpdateFeed::compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;

    UpdateItem item;
    item.version = "1.0.1";
    EXPECT_TRUE(UpdateFeed::isNewer(item, "1.0.0"));
    EXPECT_FALSE(UpdateFeed::isNewer(item, "1.0.1"));   // the same version is never offered
    EXPECT_FALSE(UpdateFeed::isNewer(item, "1.1"));     // nor an older one
    EXPECT_FALSE(UpdateFeed::isNewer(item, "garbage"));
}

TEST(UpdateFeed, PublicKeySetting) {
    EXPECT_FALSE(UpdateFeed::isPublicKeySet(""));
    EXPECT_FALSE(UpdateFeed::isPublicKeySet("   \t  "));
    EXPECT_FALSE(UpdateFeed::isPublicKeySet("\u00A0\u2003"));  // other space characters
    EXPECT_TRUE(UpdateFeed::isPublicKeySet("\n"));             // line breaks are not trimmed
    EXPECT_TRUE(UpdateFeed::isPublicKeySet(" key "));
}

TEST(UpdateFeed, QuitAfterValue) {
    EXPECT_EQ(UpdateFeed::parseQuitAfter("30"), 30.0);
    EXPECT_EQ(UpdateFeed::parseQuitAfter("1"), 1.0);
    EXPECT_EQ(UpdateFeed::parseQuitAfter("2.5"), 2.5);
    EXPECT_EQ(UpdateFeed::parseQuitAfter("0"), 0.0);
    for (std::string_view bad : {"", " 30", "30 ", "30s", "s30", "inf", "nan", "-1", "1,5", "0x10", "1e400"})
        EXPECT_EQ(UpdateFeed::parseQuitAfter(bad), std::nullopt) << bad;
}

TEST(UpdateFeed, DownloadCheck) {
    const Vector& v = vectors[2];
    UpdateItem item;
    item.length = 2;
    item.signature = toBase64(fromHex(v.signature));
    const std::string key = toBase64(fromHex(v.publicKey));
    EXPECT_EQ(UpdateFeed::checkDownload(item, key, fromHex(v.message)), UpdateFeed::DownloadCheck::ok);
    EXPECT_EQ(UpdateFeed::checkDownload(item, key, fromHex(v.message) + "x"), UpdateFeed::DownloadCheck::wrongLength);
    EXPECT_EQ(UpdateFeed::checkDownload(item, key, "xx"), UpdateFeed::DownloadCheck::badSignature);
    item.length = 3;
    EXPECT_EQ(UpdateFeed::checkDownload(item, key, fromHex(v.message)), UpdateFeed::DownloadCheck::wrongLength);
}

TEST(UpdateFeed, SafeFileName) {
    EXPECT_EQ(UpdateFeed::safeFileName("/releases/Vantrel-1.2.0.deb"), "Vantrel-1.2.0.deb");
    EXPECT_EQ(UpdateFeed::safeFileName("/a/..%2F..%2Fetc%2Fpasswd"), "_2F.._2Fetc_2Fpasswd");
    EXPECT_EQ(UpdateFeed::safeFileName("/a/.hidden"), "hidden");
    EXPECT_EQ(UpdateFeed::safeFileName("/a/.."), "Vantrel-update");
    EXPECT_EQ(UpdateFeed::safeFileName("/"), "Vantrel-update");
    EXPECT_EQ(UpdateFeed::safeFileName(""), "Vantrel-update");
    EXPECT_EQ(UpdateFeed::safeFileName("/a/my file;rm -rf.deb"), "my_file_rm_-rf.deb");
}

}  // namespace
