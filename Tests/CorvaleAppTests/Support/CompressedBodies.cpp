#include "Support/CompressedBodies.h"

#include <QList>

#include <zlib.h>

#include <cstdint>

namespace CompressedBodies {
namespace {

constexpr qint64 pieceSize = 1024 * 1024;

// Compresses each input in turn, each ending at a full flush; the last input finishes the stream when asked.
QList<QByteArray> deflatePieces(const QList<QByteArray>& inputs, Format format, bool finish) {
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, format == Format::gzip ? MAX_WBITS + 16 : MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QList<QByteArray> pieces;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const QByteArray& input = inputs[i];
        QByteArray out(qsizetype(deflateBound(&stream, uLong(input.size())) + 64), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
        stream.avail_in = uInt(input.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        deflate(&stream, finish && i + 1 == inputs.size() ? Z_FINISH : Z_FULL_FLUSH);
        out.truncate(out.size() - qsizetype(stream.avail_out));
        pieces << out;
    }
    deflateEnd(&stream);
    return pieces;
}

Endless endless(const QByteArray& plain, Format format) {
    // After a full flush the compressor starts afresh, so the same input always gives the same piece.
    const QList<QByteArray> pieces = deflatePieces({plain, plain}, format, false);
    return {pieces[0], pieces[1], plain.size()};
}

}  // namespace

Endless showData(Format format) {
    static const QByteArray pattern = R"({"outlet":1,"state":"on","name":"Stage left"},)";
    QByteArray plain;
    plain.reserve(pieceSize + pattern.size());
    std::uint32_t seed = 7;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Parts of one record, now and then a stray byte: about twenty to one.
    while (plain.size() < pieceSize) {
        plain += pattern.left(20 + qsizetype(next() % std::uint32_t(pattern.size() - 20)));
        if (next() % 300 < 47) plain += char(next() & 0xFF);
    }
    plain.truncate(pieceSize);
    return endless(plain, format);
}

Endless zeros(Format format) { return endless(QByteArray(pieceSize, '\0'), format); }

QByteArray compressed(const QByteArray& plain, Format format) { return deflatePieces({plain}, format, true).front(); }

QByteArray damaged(QByteArray body) {
    for (qsizetype i = body.size() / 2; i < body.size() / 2 + 64 && i < body.size(); ++i) body[i] = char(body[i] ^ 0x5A);
    return body;
}

QByteArray name(Format format) { return format == Format::gzip ? "gzip" : "deflate"; }

}  // namespace CompressedBodies
