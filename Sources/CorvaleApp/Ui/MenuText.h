#pragma once
// Menu and button titles mark their keyboard mnemonic with '&'. A title made from a name (a service, a
// preset, a tool group such as "Audio & Video") doubles every '&' so the name shows exactly as written.
#include <QString>

#include <string_view>

namespace MenuText {

inline QString escaped(const QString& title) {
    QString out = title;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

inline QString escaped(std::string_view title) {
    return escaped(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

}  // namespace MenuText
