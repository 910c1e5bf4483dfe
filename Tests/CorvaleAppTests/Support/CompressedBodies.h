#pragma once
// Compressed reply bodies as hostile devices send them: an endless stream that inflates about twenty-fold
// (below Qt's own check against compression bombs, which stops streams past forty-fold), an endless bomb of
// zeros (about a thousand-fold, which that check stops), and whole bodies, sound or damaged partway.
#include <QByteArray>

namespace CompressedBodies {

enum class Format { gzip, deflate };  // as "Content-Encoding" names them; "deflate" is the zlib format

// An endless compressed stream: `start` (with the format's header) and then `again`, over and over. Each
// piece ends at a full flush, so any number of them is a valid stream so far; it never ends.
struct Endless {
    QByteArray start;
    QByteArray again;
    qint64 inflated = 0;  // what each piece inflates to
};
Endless showData(Format format);  // text like a device's JSON
Endless zeros(Format format);     // a compression bomb

// `plain` compressed whole, with the format's trailer.
QByteArray compressed(const QByteArray& plain, Format format);
// `body` with bytes from its middle on overwritten, as a link that garbles a reply leaves it.
QByteArray damaged(QByteArray body);

// The "Content-Encoding" value.
QByteArray name(Format format);

}  // namespace CompressedBodies
