#include "Console/ConsoleTemplates.h"

#include <QFile>

#include "Console/ConsoleCatalogue.h"

namespace ConsoleTemplates {
namespace {

const Loaded& shared() {
    static const Loaded catalogue = load(QString::fromLatin1(resourcePath));
    return catalogue;
}

}  // namespace

Loaded load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("The device template catalogue “%1” could not be opened.").arg(path)};
    const QByteArray bytes = file.readAll();
    auto read = ConsoleCatalogue::read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!read)
        return {{},
                QStringLiteral("The device template catalogue “%1” is damaged: %2").arg(path, QString::fromStdString(read.error()))};
    return {std::move(read).value(), std::nullopt};
}

const std::vector<ConsoleTemplate>& all() { return shared().templates; }

const std::optional<QString>& loadError() { return shared().error; }

std::optional<ConsoleTemplate> find(const std::optional<std::string>& id) { return ConsoleCatalogue::find(all(), id); }

}  // namespace ConsoleTemplates
