#pragma once
// The rounded backdrop of the Shure screen's cards, boxes and sections: the text colour at a small
// opacity, so that it reads on light and dark palettes alike.
#include <QWidget>

namespace ShureBackdrop {

// Fills the widget's rectangle with rounded corners.
void paint(QWidget& widget, double opacity, qreal radius);

// A plain widget drawn on that backdrop, for a layout to go on.
class Box : public QWidget {
    Q_OBJECT
public:
    Box(double opacity, qreal radius, QWidget* parent = nullptr) : QWidget(parent), m_opacity(opacity), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override { paint(*this, m_opacity, m_radius); }

private:
    double m_opacity;
    qreal m_radius;
};

}  // namespace ShureBackdrop
