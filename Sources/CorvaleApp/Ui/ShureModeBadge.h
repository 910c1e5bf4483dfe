#pragma once
// A Shure wireless receiver's network mode as a small blue capsule, with the settings it was worked out
// from in its tooltip: in a receiver's header on the wireless screen and in the scanner's table. The
// badge shows the mode it is given, whatever mode the settings came with.
#include <QLabel>
#include <QMetaType>

#include <optional>

#include "Audio/ShureNetworkMode.h"
#include "Audio/ShureWirelessNetSettings.h"

class QPainter;

class ShureModeBadge : public QLabel {
    Q_OBJECT
public:
    // What a badge is drawn from: a probe's mode and the settings of the receiver's three interfaces.
    struct Source {
        std::optional<ShureNetworkMode> mode;
        std::optional<ShureWireless::NetSettings> control;
        std::optional<ShureWireless::NetSettings> primary;
        std::optional<ShureWireless::NetSettings> secondary;
    };

    ShureModeBadge(ShureNetworkMode mode, const Source& source, QWidget* parent = nullptr);

    static QString title(ShureNetworkMode mode);
    static QString help(ShureNetworkMode mode, const Source& source);
    static QColor color();
    // Draws the capsule with its left edge at `x`, centred in `cell`; returns its width.
    static int paint(QPainter& painter, const QRect& cell, int x, const QString& title);
    static int width(const QFont& base, const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

Q_DECLARE_METATYPE(ShureModeBadge::Source)
