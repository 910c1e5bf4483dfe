#include "Ui/Icons.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>

#include <mutex>

namespace Icons {

const std::vector<std::pair<std::string_view, std::string_view>>& table() {
    static const std::vector<std::pair<std::string_view, std::string_view>> symbols = {
        // Main window, sidebar, panes and rows
        {"network", "network-wired-symbolic"},
        {"plus", "list-add-symbolic"},
        {"minus.circle.fill", "list-remove-symbolic"},
        {"eye", "view-reveal-symbolic"},
        {"eye.slash", "view-conceal-symbolic"},
        {"globe", "web-browser-symbolic"},
        {"square.stack.3d.up", "view-paged-symbolic"},
        {"arrow.triangle.2.circlepath", "view-refresh-symbolic"},
        {"number", "input-dialpad-symbolic"},
        {"tag", "bookmark-new-symbolic"},
        {"dot.radiowaves.left.and.right", "network-wireless-symbolic"},
        {"pc", "computer-symbolic"},
        {"magnifyingglass", "system-search-symbolic"},
        {"wifi", "network-wireless-symbolic"},
        {"cable.connector", "network-wired-symbolic"},
        {"cable.connector.horizontal", "network-wired-symbolic"},
        {"cable.connector.slash", "network-wired-disconnected-symbolic"},
        {"lock.shield", "security-high-symbolic"},
        {"iphone", "phone-apple-iphone-symbolic"},
        {"powerplug", "ac-adapter-symbolic"},
        {"line.3.horizontal", "list-drag-handle-symbolic"},
        {"arrow.clockwise", "view-refresh-symbolic"},
        {"arrow.clockwise.circle", "view-refresh-symbolic"},
        {"arrow.down", "go-down-symbolic"},
        {"arrow.up", "go-up-symbolic"},
        {"arrow.left", "go-previous-symbolic"},
        {"arrow.triangle.branch", "go-jump-symbolic"},
        {"chevron.down", "pan-down-symbolic"},
        {"chevron.up", "pan-up-symbolic"},
        {"chevron.right", "pan-end-symbolic"},
        {"ellipsis.circle", "view-more-horizontal-symbolic"},
        {"clock", "appointment-soon-symbolic"},
        {"timer", "appointment-soon-symbolic"},
        {"gauge.with.dots.needle.33percent", "power-profile-balanced-symbolic"},
        {"pause.fill", "media-playback-pause-symbolic"},
        {"play", "media-playback-start-symbolic"},
        {"play.fill", "media-playback-start-symbolic"},
        {"stop", "media-playback-stop-symbolic"},
        {"stop.fill", "media-playback-stop-symbolic"},
        {"record.circle", "media-record-symbolic"},
        {"record.circle.fill", "media-record-symbolic"},
        {"backward.end.fill", "media-skip-backward-symbolic"},
        {"forward.end.fill", "media-skip-forward-symbolic"},
        {"key.fill", "dialog-password-symbolic"},
        {"lock.fill", "changes-prevent-symbolic"},
        {"lock.trianglebadge.exclamationmark", "channel-insecure-symbolic"},
        {"network.badge.shield.half.filled", "network-vpn-symbolic"},
        {"square.and.arrow.down", "document-save-symbolic"},
        {"ellipsis", "view-more-horizontal-symbolic"},
        {"lock", "changes-prevent-symbolic"},
        {"wand.and.stars", "starred-symbolic"},
        // States and messages
        {"checkmark", "object-select-symbolic"},
        {"checkmark.circle", "emblem-ok-symbolic"},
        {"checkmark.circle.fill", "emblem-ok-symbolic"},
        {"checkmark.seal.fill", "emblem-default-symbolic"},
        {"xmark.circle", "window-close-symbolic"},
        {"xmark.circle.fill", "edit-clear-symbolic"},
        {"xmark.octagon.fill", "dialog-error-symbolic"},
        {"exclamationmark.octagon.fill", "dialog-error-symbolic"},
        {"exclamationmark.triangle", "dialog-warning-symbolic"},
        {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
        {"exclamationmark.circle", "emblem-important-symbolic"},
        {"exclamationmark.circle.fill", "emblem-important-symbolic"},
        {"info.circle", "dialog-information-symbolic"},
        {"info.circle.fill", "dialog-information-symbolic"},
        {"metronome.fill", "preferences-system-time-symbolic"},
        {"light.beacon.max", "display-brightness-symbolic"},
        // Tools and device families
        {"list.number", "view-list-ordered-symbolic"},
        {"dot.radiowaves.up.forward", "network-wireless-signal-excellent-symbolic"},
        {"dot.radiowaves.right", "network-wireless-signal-good-symbolic"},
        {"rectangle.connected.to.line.below", "network-server-symbolic"},
        {"point.3.connected.trianglepath.dotted", "network-workgroup-symbolic"},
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
        {"speaker.wave.2", "audio-volume-medium-symbolic"},
        {"tv", "tv-symbolic"},
        {"mic.circle", "audio-input-microphone-symbolic"},
        {"mic.fill", "audio-input-microphone-symbolic"},
        {"mic.slash.fill", "microphone-disabled-symbolic"},
        {"square.grid.3x3", "view-continuous-symbolic"},
        {"rectangle.grid.3x2.fill", "video-display-symbolic"},
        {"lightbulb.2", "display-brightness-symbolic"},
        {"terminal", "utilities-terminal-symbolic"},
        {"lightbulb", "display-brightness-symbolic"},
        {"camera", "camera-photo-symbolic"},
        {"laptopcomputer", "computer-symbolic"},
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

void setSymbol(QLabel* label, std::string_view symbol, const QColor& color, int size) {
    label->setTextFormat(Qt::PlainText);  // a picture, and never markup should a text be set later
    label->setPixmap(tinted(symbol, color, size, label->devicePixelRatioF()));
    label->setFixedSize(size, size);
    label->setProperty("symbolName", QString::fromLatin1(symbol.data(), static_cast<qsizetype>(symbol.size())));
}

QLabel* symbolLabel(std::string_view symbol, const QColor& color, int size) {
    auto* label = new QLabel;
    setSymbol(label, symbol, color, size);
    return label;
}

void setButtonSymbol(QAbstractButton* button, std::string_view symbol, const QString& help) {
    button->setIcon(icon(symbol));
    button->setProperty("symbolName", QString::fromLatin1(symbol.data(), static_cast<qsizetype>(symbol.size())));
    // A button that shows only its picture is named by its help: for the pointer and for screen readers.
    button->setToolTip(help);
    button->setAccessibleName(help);
}

}  // namespace Icons
