#include "Platform/VendorTable.h"

#include <QFile>
#include <QStringDecoder>

namespace VendorTable {

const OUIDatabase& shared() {
    static const OUIDatabase table = [] {
        QFile file(QString::fromLatin1(resourcePath));
        if (!file.open(QIODevice::ReadOnly)) return OUIDatabase();
        const QByteArray bytes = file.readAll();
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)QString(decoder(bytes));
        if (decoder.hasError()) return OUIDatabase();
        return OUIDatabase(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }();
    return table;
}

std::optional<std::string> vendor(std::string_view mac) { return shared().vendor(mac); }

}  // namespace VendorTable
