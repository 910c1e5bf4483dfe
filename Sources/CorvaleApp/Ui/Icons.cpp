#include "Ui/Icons.h"

#include <QPainter>

#include <mutex>

namespace Icons {

const std::vector<std::pair<std::string_view, std::string_view>>& table() {
    static const std::vector<std::pair<std::string_view, std::string_view>> symbols = {
        // Main window, sidebar and rows
        {"network", "network-wired-symbolic"},
        {"plus", "list-add-symbolic"},
        {"eye", "view-reveal-symbolic"},
        {"eye.slash", "view-conceal-symbolic"},
        {"globe", "web-browser-symbolic"},
        {"checkmark.circle.fill", "emblem-ok-symbolic"},
        {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
        {"square.stack.3d.up", "view-paged-symbolic"},
        {"arrow.triangle.2.circlepath", "view-refresh-symbolic"},
        {"number", "input-dialpad-symbolic"},
        {"tag", "bookmark-new-symbolic"},
        {"dot.radiowaves.left.and.right", "network-wireless-symbolic"},
        {"pc", "computer-symbolic"},
        {"magnifyingglass", "system-search-symbolic"},
        {"xmark.circle.fill", "edit-clear-symbolic"},
        {"wifi", "network-wireless-symbolic"},
        {"cable.connector", "network-wired-symbolic"},
        {"info.circle", "dialog-information-symbolic"},
        {"arrow.clockwise", "view-refresh-symbolic"},
        {"chevron.down", "pan-down-symbolic"},
        {"chevron.up", "pan-up-symbolic"},
        // Tools
        {"list.number", "view-list-ordered-symbolic"},
        {"dot.radiowaves.up.forward", "network-wireless-signal-excellent-symbolic"},
        {"rectangle.connected.to.line.below", "network-server-symbolic"},
        {"point.3.filled.connected.trianglepath.dotted", "network-workgroup-symbolic"},
        {"waveform", "audio-card-symbolic"},
        {"video", "camera-video-symbolic"},
        {"rectangle.split.3x1", "video-joined-displays-symbolic"},
        {"square.grid.3x3.middle.filled", "view-app-grid-symbolic"},
        {"play.rectangle", "media-playback-start-symbolic"},
        {"square.grid.4x3.fill", "view-grid-symbolic"},
        {"video.circle", "camera-web-symbolic"},
        {"video.badge.waveform", "camera-photo-symbolic"},
        {"antenna.radiowaves.left.and.right", "network-cellular-symbolic"},
        {"videoprojector", "display-projector-symbolic"},
        {"slider.horizontal.3", "multimedia-volume-control-symbolic"},
        {"dial.medium", "audio-volume-medium-symbolic"},
        {"tv", "tv-symbolic"},
        {"mic.circle", "audio-input-microphone-symbolic"},
        {"powerplug", "ac-adapter-symbolic"},
        {"square.grid.3x3", "view-continuous-symbolic"},
        {"rectangle.grid.3x2.fill", "video-display-symbolic"},
        {"lightbulb.2", "display-brightness-symbolic"},
        {"terminal", "utilities-terminal-symbolic"},
        {"square.and.arrow.down", "document-save-symbolic"},
        // UniFi screen
        {"network.badge.shield.half.filled", "network-vpn-symbolic"},
        {"point.3.connected.trianglepath.dotted", "network-workgroup-symbolic"},
        {"ellipsis.circle", "view-more-horizontal-symbolic"},
        {"arrow.clockwise.circle", "system-reboot-symbolic"},
        {"lock.shield", "security-high-symbolic"},
    };
    return symbols;
}

std::string_view themeName(std::string_view symbol) {
    for (const auto& [name, theme] : table())
        if (name == symbol) return theme;
    return {};
}

QIcon icon(std::string_view symbol) {
    // Outside a desktop session Qt may know no icon theme at all; Adwaita is installed with the
    // application, so look there when the running theme lacks an icon.
    static std::once_flag fallback;
    std::call_once(fallback, [] {
        // Some platforms (the offscreen one among them) search only the resources for themes: add the
        // system's icon folders as the desktop does.
        QStringList paths = QIcon::themeSearchPaths();
        QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
        if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share:/usr/share");
        for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            const QString icons = dir + QStringLiteral("/icons");
            if (!paths.contains(icons)) paths << icons;
        }
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("Adwaita"));
    });
    const std::string_view theme = themeName(symbol);
    if (theme.empty()) return {};
    return QIcon::fromTheme(QString::fromLatin1(theme.data(), static_cast<qsizetype>(theme.size())));
}

QPixmap tinted(std::string_view symbol, const QColor& color, int size, qreal devicePixelRatio) {
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap shape = icon(symbol).pixmap(QSize(pixels, pixels));
    QPixmap out(pixels, pixels);
    out.fill(Qt::transparent);
    if (!shape.isNull()) {
        QPainter painter(&out);
        painter.drawPixmap(QRect(0, 0, pixels, pixels), shape);
        // Keep the shape's coverage, replace its colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(out.rect(), color);
    }
    out.setDevicePixelRatio(devicePixelRatio);
    return out;
}

}  // namespace Icons
