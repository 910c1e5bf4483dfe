#include "Platform/SecureRandom.h"

#include <QRandomGenerator>

namespace SecureRandom {

std::string bytes(std::size_t count) {
    std::string out(count, '\0');
    // QRandomGenerator::system() reads the operating system's cryptographic source.
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const quint32 word = QRandomGenerator::system()->generate();
        for (int k = 0; k < 4; ++k) out[i + k] = static_cast<char>((word >> (8 * k)) & 0xFF);
    }
    for (; i < count; ++i) out[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return out;
}

}  // namespace SecureRandom
