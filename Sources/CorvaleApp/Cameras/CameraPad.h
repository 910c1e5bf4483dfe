#pragma once
// The square pan/tilt pad: a press or drag moves the knob within the pad and reports pan and tilt
// (scaled by the maximum speed the owner gives); the release springs the knob back and reports the end.
#include <QPointF>
#include <QWidget>

#include <functional>

#include "Cameras/CameraControls.h"

class QVariantAnimation;

class CameraPad : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<double()> maxSpeed;
        std::function<void(const CameraControls::PadMove&)> moved;
        std::function<void()> released;
    };

    explicit CameraPad(Actions actions, QWidget* parent = nullptr);
    QPointF knobOffset() const { return m_offset; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void follow(const QPointF& position);

    Actions m_actions;
    QPointF m_offset;
    QVariantAnimation* m_springBack = nullptr;
};
