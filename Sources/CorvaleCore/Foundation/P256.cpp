#include "Foundation/P256.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>

namespace {

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Group = std::unique_ptr<EC_GROUP, Deleter<EC_GROUP, EC_GROUP_free>>;
using Point = std::unique_ptr<EC_POINT, Deleter<EC_POINT, EC_POINT_free>>;
using Number = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_clear_free>>;
using NumberContext = std::unique_ptr<BN_CTX, Deleter<BN_CTX, BN_CTX_free>>;
using PkeyContext = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;

char groupName[] = "prime256v1";
constexpr unsigned char uncompressedTag = 0x04;
// Fresh scalars out of range are rare (about 2^-32); a source that keeps giving them is broken.
constexpr int generateAttempts = 64;

void freePkey(EVP_PKEY* key) { EVP_PKEY_free(key); }

const EC_GROUP* curve() {
    static const Group group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
    return group.get();
}

std::string encodePoint(const EC_POINT* point, BN_CTX* ctx) {
    std::string out(P256PrivateKey::publicKeySize, '\0');
    const std::size_t written = EC_POINT_point2oct(curve(), point, POINT_CONVERSION_UNCOMPRESSED,
                                                   reinterpret_cast<unsigned char*>(out.data()), out.size(), ctx);
    return written == out.size() ? out : std::string();
}

// An EVP key from its parts: the public point always, the private scalar when given.
std::shared_ptr<EVP_PKEY> makeKey(const std::string& publicKey, const BIGNUM* scalar) {
    const ParamBuilder builder(OSSL_PARAM_BLD_new());
    if (!builder) return nullptr;
    if (OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, groupName, 0) != 1) return nullptr;
    if (OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, publicKey.data(), publicKey.size()) != 1)
        return nullptr;
    if (scalar && OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PRIV_KEY, scalar) != 1) return nullptr;
    const Params params(OSSL_PARAM_BLD_to_param(builder.get()));
    const PkeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1) return nullptr;
    EVP_PKEY* key = nullptr;
    if (EVP_PKEY_fromdata(context.get(), &key, scalar ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return nullptr;
    return std::shared_ptr<EVP_PKEY>(key, freePkey);
}

// The peer's key, only for the exact uncompressed encoding of a point on the curve.
std::shared_ptr<EVP_PKEY> peerKey(std::string_view bytes) {
    if (bytes.size() != P256PrivateKey::publicKeySize || static_cast<unsigned char>(bytes.front()) != uncompressedTag)
        return nullptr;
    const NumberContext ctx(BN_CTX_new());
    const Point point(EC_POINT_new(curve()));
    if (!ctx || !point) return nullptr;
    if (EC_POINT_oct2point(curve(), point.get(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                           ctx.get()) != 1)
        return nullptr;
    if (EC_POINT_is_at_infinity(curve(), point.get()) || EC_POINT_is_on_curve(curve(), point.get(), ctx.get()) != 1)
        return nullptr;
    auto key = makeKey(std::string(bytes), nullptr);
    if (!key) return nullptr;
    const PkeyContext check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!check || EVP_PKEY_public_check(check.get()) != 1) return nullptr;
    return key;
}

bool yIsSmaller(const EC_POINT* point, BN_CTX* ctx) {
    const Number p(BN_new()), x(BN_new()), y(BN_new()), rest(BN_new());
    if (!p || !x || !y || !rest) return false;
    if (EC_GROUP_get_curve(curve(), p.get(), nullptr, nullptr, ctx) != 1) return false;
    if (EC_POINT_get_affine_coordinates(curve(), point, x.get(), y.get(), ctx) != 1) return false;
    if (BN_sub(rest.get(), p.get(), y.get()) != 1) return false;
    return BN_cmp(y.get(), rest.get()) <= 0;
}

}  // namespace

P256PrivateKey::P256PrivateKey(std::shared_ptr<evp_pkey_st> key, std::string publicKey)
    : m_key(std::move(key)), m_publicKey(std::move(publicKey)) {}

std::optional<P256PrivateKey> P256PrivateKey::fromScalar(std::string_view scalar) {
    if (scalar.size() != scalarSize) return std::nullopt;
    const NumberContext ctx(BN_CTX_new());
    const Number d(BN_bin2bn(reinterpret_cast<const unsigned char*>(scalar.data()), static_cast<int>(scalar.size()), nullptr));
    const Point point(EC_POINT_new(curve()));
    if (!ctx || !d || !point) return std::nullopt;
    if (BN_is_zero(d.get()) || BN_cmp(d.get(), EC_GROUP_get0_order(curve())) >= 0) return std::nullopt;
    if (EC_POINT_mul(curve(), point.get(), d.get(), nullptr, nullptr, ctx.get()) != 1) return std::nullopt;
    std::string publicKey = encodePoint(point.get(), ctx.get());
    if (publicKey.empty()) return std::nullopt;
    auto key = makeKey(publicKey, d.get());
    if (!key) return std::nullopt;
    return P256PrivateKey(std::move(key), std::move(publicKey));
}

std::optional<P256PrivateKey> P256PrivateKey::generate(const Crypto::RandomBytes& random) {
    for (int attempt = 0; attempt < generateAttempts; ++attempt) {
        const std::string bytes = random ? random(scalarSize) : std::string();
        auto key = fromScalar(bytes);
        if (!key) continue;
        if (key->compactRepresentable()) return key;
        // d and n - d share X; n - d gives the other Y, which is then the smaller one.
        const NumberContext ctx(BN_CTX_new());
        const Number d(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), nullptr));
        const Number negated(BN_new());
        if (!ctx || !d || !negated) return std::nullopt;
        if (BN_sub(negated.get(), EC_GROUP_get0_order(curve()), d.get()) != 1) return std::nullopt;
        std::string scalar(scalarSize, '\0');
        if (BN_bn2binpad(negated.get(), reinterpret_cast<unsigned char*>(scalar.data()), static_cast<int>(scalar.size())) !=
            static_cast<int>(scalarSize))
            return std::nullopt;
        auto other = fromScalar(scalar);
        OPENSSL_cleanse(scalar.data(), scalar.size());
        if (other && other->compactRepresentable()) return other;
    }
    return std::nullopt;
}

std::string P256PrivateKey::publicKey() const { return m_publicKey; }

bool P256PrivateKey::compactRepresentable() const {
    const NumberContext ctx(BN_CTX_new());
    const Point point(EC_POINT_new(curve()));
    if (!ctx || !point) return false;
    if (EC_POINT_oct2point(curve(), point.get(), reinterpret_cast<const unsigned char*>(m_publicKey.data()),
                           m_publicKey.size(), ctx.get()) != 1)
        return false;
    return yIsSmaller(point.get(), ctx.get());
}

bool P256PrivateKey::isValidPublicKey(std::string_view bytes) { return peerKey(bytes) != nullptr; }

std::optional<std::string> P256PrivateKey::sharedSecret(std::string_view peerPublicKey) const {
    const auto peer = peerKey(peerPublicKey);
    if (!peer) return std::nullopt;
    const PkeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, m_key.get(), nullptr));
    if (!context || EVP_PKEY_derive_init(context.get()) != 1) return std::nullopt;
    if (EVP_PKEY_derive_set_peer(context.get(), peer.get()) != 1) return std::nullopt;
    std::size_t length = 0;
    if (EVP_PKEY_derive(context.get(), nullptr, &length) != 1 || length != scalarSize) return std::nullopt;
    std::string secret(length, '\0');
    if (EVP_PKEY_derive(context.get(), reinterpret_cast<unsigned char*>(secret.data()), &length) != 1 ||
        length != scalarSize)
        return std::nullopt;
    return secret;
}
