// Key agreement, proofs, canonical texts and signatures against fixed vectors made once with Node's own
// crypto, which shares no code with ours:
//   node Tests/fixtures/Relay/relay-vectors.js > Tests/fixtures/Relay/relay-vectors.json
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Foundation/Base64.h"
#include "Foundation/Crypto.h"
#include "Foundation/P256.h"
#include "Relay/WindowsRelayKeys.h"

namespace WindowsRelayKeysTests {

namespace {

using WindowsRelay::Key;

nlohmann::json vectors() {
    std::ifstream file(std::string(VANTREL_FIXTURES) + "/Relay/relay-vectors.json");
    EXPECT_TRUE(file) << "missing relay-vectors.json";
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str());
}

std::string unhex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// A random source that hands out the given bytes, then zeros.
Crypto::RandomBytes fixedRandom(std::vector<std::string> draws) {
    auto queue = std::make_shared<std::vector<std::string>>(std::move(draws));
    return [queue](std::size_t count) {
        if (queue->empty()) return std::string(count, '\0');
        std::string next = queue->front();
        queue->erase(queue->begin());
        return next;
    };
}

class RelayVectors : public ::testing::Test {
protected:
    nlohmann::json v = vectors();
    std::string s(const char* name) const { return v.at(name).get<std::string>(); }
    P256PrivateKey mac() const { return *P256PrivateKey::fromScalar(unhex(s("macScalar"))); }
    P256PrivateKey relay() const { return *P256PrivateKey::fromScalar(unhex(s("relayScalar"))); }
    Key key() const { return Key{unhex(s("key"))}; }
};

TEST_F(RelayVectors, KeyAgreementMatchesOnBothSides) {
    EXPECT_EQ(WindowsRelay::hex(mac().publicKey()), s("macPublic"));
    EXPECT_EQ(WindowsRelay::hex(relay().publicKey()), s("relayPublic"));
    EXPECT_EQ(WindowsRelay::hex(*mac().sharedSecret(relay().publicKey())), s("sharedSecret"));

    // Both sides salt with the Mac's public key first.
    const auto derived = WindowsRelay::deriveKey(mac(), unhex(s("relayPublic")));
    ASSERT_TRUE(derived);
    EXPECT_EQ(WindowsRelay::hex(derived->bytes), s("key"));
    EXPECT_EQ(WindowsRelay::deriveRelayKey(relay(), unhex(s("macPublic"))), derived);
    const std::string secret = *relay().sharedSecret(mac().publicKey());

    // The salt's order and the shared info both matter.
    EXPECT_NE(Crypto::hkdfSha256(secret, unhex(s("relayPublic")) + unhex(s("macPublic")), WindowsRelay::info, 32),
              derived->bytes);
    EXPECT_NE(Crypto::hkdfSha256(secret, unhex(s("macPublic")) + unhex(s("relayPublic")), "", 32), derived->bytes);
}

TEST_F(RelayVectors, Proofs) {
    EXPECT_EQ(Base64::encode(WindowsRelay::proof(key(), WindowsRelay::macRole, s("code"))), s("macProof"));
    EXPECT_EQ(Base64::encode(WindowsRelay::proof(key(), WindowsRelay::relayRole, s("code"))), s("relayProof"));
    EXPECT_NE(WindowsRelay::proof(key(), "mac", "123457"), WindowsRelay::proof(key(), "mac", "123456"));
}

TEST_F(RelayVectors, CanonicalTextsAndSignatures) {
    const std::string get = WindowsRelay::requestCanonical("get", "/adapters", s("time"), s("nonce"), "");
    EXPECT_EQ(get, s("getCanonical"));
    EXPECT_EQ(std::count(get.begin(), get.end(), '\n'), 4);
    EXPECT_TRUE(get.ends_with("\ne3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(WindowsRelay::sign(key(), get), s("getSignature"));

    const std::string apply = WindowsRelay::requestCanonical("POST", "/adapters/apply", s("time"), s("nonce"), s("applyBody"));
    EXPECT_EQ(apply, s("applyCanonical"));
    EXPECT_EQ(WindowsRelay::sign(key(), apply), s("applySignature"));

    const std::string reply = WindowsRelay::responseCanonical(200, s("nonce"), s("replyBody"));
    EXPECT_EQ(reply, s("replyCanonical"));
    EXPECT_EQ(std::count(reply.begin(), reply.end(), '\n'), 2);
    EXPECT_TRUE(WindowsRelay::verify(key(), reply, s("replySignature")));
    EXPECT_EQ(s("replySignature").size(), 44u);
}

TEST_F(RelayVectors, HeadersOfASignedRequest) {
    // 1700000000.9 seconds: the time is truncated, not rounded.
    const auto now = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'900));
    const auto headers = WindowsRelay::headers(key(), "mac-1", "GET", "/adapters", "", now, s("nonce"));
    const std::map<std::string, std::string> expected{
        {"X-VTR-Mac", "mac-1"}, {"X-VTR-Time", "1700000000"}, {"X-VTR-Nonce", s("nonce")}, {"X-VTR-Sig", s("getSignature")}};
    EXPECT_EQ(headers, expected);
    EXPECT_EQ(WindowsRelay::timeText(std::chrono::system_clock::time_point(std::chrono::milliseconds(12'900))), "12");
    EXPECT_EQ(WindowsRelay::timeText(std::chrono::system_clock::time_point()), "0");
}

TEST_F(RelayVectors, VerifyRefusesEverythingButTheExactSignature) {
    const std::string text = s("replyCanonical");
    const std::string good = s("replySignature");
    const std::string other = unhex(s("key"));  // any 32 bytes other than the HMAC
    const std::string hmac = *Base64::decode(good);
    const std::pair<const char*, std::string> refused[] = {
        {"empty", ""},
        {"line break at the end", good + "\n"},
        {"line break inside", good.substr(0, 20) + "\n" + good.substr(20)},
        {"CR LF inside", good.substr(0, 20) + "\r\n" + good.substr(20)},
        {"space", " " + good},
        {"outside the alphabet", good.substr(0, 43) + "*"},
        {"padding dropped", good.substr(0, 43)},
        {"31 bytes", Base64::encode(hmac.substr(0, 31))},
        {"33 bytes", Base64::encode(hmac + "x")},
        {"another 32 bytes", Base64::encode(other)},
        {"over another nonce", WindowsRelay::sign(key(), WindowsRelay::responseCanonical(200, "ffeeddccbbaa99887766554433221100", s("replyBody")))},
        {"over another status", WindowsRelay::sign(key(), WindowsRelay::responseCanonical(500, s("nonce"), s("replyBody")))},
    };
    for (const auto& [what, signature] : refused) EXPECT_FALSE(WindowsRelay::verify(key(), text, signature)) << what;
    EXPECT_FALSE(WindowsRelay::verify(Key{std::string(32, '\0')}, text, good));
    EXPECT_TRUE(WindowsRelay::verify(key(), text, good));
}

TEST_F(RelayVectors, UnusableRelayKeysFailTheDerivation) {
    std::string compressed = unhex(s("relayPublic")).substr(0, 33);
    compressed[0] = (unhex(s("relayPublic")).back() & 1) ? 0x03 : 0x02;
    std::string offCurve = unhex(s("relayPublic"));
    offCurve.back() = static_cast<char>(offCurve.back() ^ 1);
    std::string hybrid = unhex(s("relayPublic"));
    hybrid[0] = 0x06;
    const std::pair<const char*, std::string> refused[] = {
        {"65 zero bytes", std::string(65, '\0')},
        {"a point off the curve", offCurve},
        {"the compressed form", compressed},
        {"a hybrid-form tag", hybrid},
        {"one byte short", unhex(s("relayPublic")).substr(0, 64)},
        {"one byte long", unhex(s("relayPublic")) + "x"},
        {"the point at infinity", std::string(1, '\0')},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : refused) {
        EXPECT_EQ(WindowsRelay::deriveKey(mac(), bytes), std::nullopt) << what;
        EXPECT_EQ(WindowsRelay::deriveRelayKey(relay(), bytes), std::nullopt) << what;
        EXPECT_FALSE(P256PrivateKey::isValidPublicKey(bytes)) << what;
    }
    EXPECT_TRUE(P256PrivateKey::isValidPublicKey(unhex(s("relayPublic"))));
}

TEST_F(RelayVectors, PrivateScalarsOutOfRangeAreRefused) {
    const std::string order = unhex("ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551");
    EXPECT_FALSE(P256PrivateKey::fromScalar(std::string(32, '\0')));
    EXPECT_FALSE(P256PrivateKey::fromScalar(order));
    EXPECT_FALSE(P256PrivateKey::fromScalar(std::string(32, '\xFF')));
    EXPECT_FALSE(P256PrivateKey::fromScalar(std::string(31, '\x01')));
    std::string belowOrder = order;
    belowOrder.back() = static_cast<char>(belowOrder.back() - 1);
    EXPECT_TRUE(P256PrivateKey::fromScalar(belowOrder));
}

TEST_F(RelayVectors, GeneratedKeysHaveACompactRepresentation) {
    // The Mac vector's Y is the larger one: generation keeps its X and takes the other Y.
    ASSERT_FALSE(v.at("macCompact").get<bool>());
    EXPECT_FALSE(mac().compactRepresentable());
    const auto generated = P256PrivateKey::generate(fixedRandom({unhex(s("macScalar"))}));
    ASSERT_TRUE(generated);
    EXPECT_TRUE(generated->compactRepresentable());
    EXPECT_EQ(generated->publicKey().substr(0, 33), unhex(s("macPublic")).substr(0, 33));
    EXPECT_NE(generated->publicKey(), unhex(s("macPublic")));

    // The relay vector's Y is already the smaller one: its key is taken as it is.
    ASSERT_TRUE(v.at("relayCompact").get<bool>());
    EXPECT_EQ(P256PrivateKey::generate(fixedRandom({unhex(s("relayScalar"))}))->publicKey(), unhex(s("relayPublic")));

    // Unusable draws are skipped; a source that only gives unusable bytes gives no key.
    const auto afterZero = P256PrivateKey::generate(fixedRandom({std::string(32, '\0'), "short", unhex(s("relayScalar"))}));
    ASSERT_TRUE(afterZero);
    EXPECT_EQ(afterZero->publicKey(), unhex(s("relayPublic")));
    EXPECT_FALSE(P256PrivateKey::generate([](std::size_t) { return std::string(); }));
    EXPECT_FALSE(P256PrivateKey::generate(nullptr));
}

TEST(WindowsRelayKeys, NonceAndHex) {
    const auto nonce = WindowsRelay::randomNonce(fixedRandom({std::string("\x00\x01\xAB\xFF\x10\x20\x30\x40\x50\x60\x70\x80\x90\xA0\xB0\xC0", 16)}));
    EXPECT_EQ(nonce, "0001abff102030405060708090a0b0c0");
    EXPECT_EQ(WindowsRelay::hex(""), "");
    EXPECT_EQ(WindowsRelay::hex(std::string("\x00\x0F\xF0", 3)), "000ff0");
}

TEST(WindowsRelayKeys, Labels) {
    EXPECT_EQ(WindowsRelay::info.size(), 18u);
    EXPECT_EQ(WindowsRelay::proofLabel.size(), 9u);
    for (const char c : std::string(WindowsRelay::info) + std::string(WindowsRelay::proofLabel))
        EXPECT_TRUE(c > 0x20 && c < 0x7F);
}

TEST(Crypto, PrimitivesAgainstPublishedVectors) {
    // FIPS 180-2 "abc"; RFC 4231 test case 2; RFC 5869 test case 1.
    EXPECT_EQ(Crypto::hex(Crypto::sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Crypto::hex(Crypto::hmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(Crypto::hex(Crypto::hkdfSha256(unhex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"),
                                             unhex("000102030405060708090a0b0c"), unhex("f0f1f2f3f4f5f6f7f8f9"), 42)),
              "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865");
    EXPECT_EQ(Crypto::hmacSha256("", "").size(), 32u);
    EXPECT_EQ(Crypto::hkdfSha256("secret", "salt", "info", 0), "");
    EXPECT_TRUE(Crypto::constantTimeEqual("", ""));
    EXPECT_TRUE(Crypto::constantTimeEqual("abc", "abc"));
    EXPECT_FALSE(Crypto::constantTimeEqual("abc", "abd"));
    EXPECT_FALSE(Crypto::constantTimeEqual("abc", "abcd"));
}

}  // namespace

}  // namespace WindowsRelayKeysTests
