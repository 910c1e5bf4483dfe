#pragma once
// The core's texts are UTF-8 std::strings; Qt's are QStrings. qs() is the one way across.
#include <QString>

#include <string_view>

inline QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
