#include "Crypto.h"

#include <dlfcn.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include <openssl/evp.h>

namespace Crypto {
namespace {

// Resolved once from the library named at build time; null when it or a symbol is missing.
struct Library {
    decltype(&EVP_Digest) digest = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;

    Library() {
        void* handle = ::dlopen(VANTREL_LIBCRYPTO, RTLD_LAZY | RTLD_LOCAL);
        if (!handle) return;
        digest = reinterpret_cast<decltype(digest)>(::dlsym(handle, "EVP_Digest"));
        sha256 = reinterpret_cast<decltype(sha256)>(::dlsym(handle, "EVP_sha256"));
    }
};

const Library& library() {
    static const Library loaded;
    return loaded;
}

}  // namespace

std::optional<Digest> sha256(std::string_view bytes) {
    const Library& crypto = library();
    if (!crypto.digest || !crypto.sha256) return std::nullopt;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (crypto.digest(bytes.data(), bytes.size(), out, &length, crypto.sha256(), nullptr) != 1 || length != Digest().size())
        return std::nullopt;
    Digest digest;
    std::memcpy(digest.data(), out, digest.size());
    cleanse(out, sizeof out);
    return digest;
}

bool randomBytes(unsigned char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::getrandom(buffer + done, size - done, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

void cleanse(void* memory, std::size_t size) { ::explicit_bzero(memory, size); }

bool equalInConstantTime(const void* a, const void* b, std::size_t size) {
    const auto* x = static_cast<const volatile unsigned char*>(a);
    const auto* y = static_cast<const volatile unsigned char*>(b);
    unsigned char difference = 0;
    for (std::size_t i = 0; i < size; ++i) difference = static_cast<unsigned char>(difference | (x[i] ^ y[i]));
    return difference == 0;
}

}  // namespace Crypto
