#include "Platform/TextOrder.h"

namespace TextOrder {

std::string key(const QString& text) { return text.normalized(QString::NormalizationForm_C).toStdString(); }

std::string key(std::string_view utf8) {
    return key(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

bool less(const QString& a, const QString& b) { return key(a) < key(b); }
bool less(std::string_view a, std::string_view b) { return key(a) < key(b); }

QStringList sorted(QStringList texts) {
    std::vector<QString> list(texts.begin(), texts.end());
    list = sortedBy(std::move(list), [](const QString& s) -> const QString& { return s; });
    return QStringList(list.begin(), list.end());
}

std::vector<std::string> sorted(std::vector<std::string> texts) {
    return sortedBy(std::move(texts), [](const std::string& s) -> std::string_view { return s; });
}

}  // namespace TextOrder
