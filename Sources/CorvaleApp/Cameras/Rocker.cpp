#include "Cameras/Rocker.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "Cameras/CameraControls.h"
#include "Ui/CardFrame.h"
#include "Ui/StateColors.h"

namespace {
constexpr int trackHeight = 30;
constexpr int springBackMs = 150;
}  // namespace

RockerTrack::RockerTrack(std::function<void(double)> onChange, QWidget* parent)
    : QWidget(parent), m_onChange(std::move(onChange)) {
    setFixedHeight(trackHeight);
    setMinimumWidth(static_cast<int>(CameraControls::rockerMinTrack));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_springBack = new QVariantAnimation(this);
    m_springBack->setDuration(springBackMs);
    m_springBack->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_springBack, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_value = v.toDouble();
        update();
    });
}

QSize RockerTrack::sizeHint() const {
    return {200, trackHeight};
}

QSize RockerTrack::minimumSizeHint() const {
    return {static_cast<int>(CameraControls::rockerMinTrack), trackHeight};
}

void RockerTrack::follow(double x) {
    m_springBack->stop();
    m_value = CameraControls::rockerValue(x, width());
    update();
    if (m_onChange) m_onChange(m_value);
}

void RockerTrack::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) follow(event->position().x());
}

void RockerTrack::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) follow(event->position().x());
}

void RockerTrack::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_springBack->stop();
    m_springBack->setStartValue(m_value);
    m_springBack->setEndValue(0.0);
    m_springBack->start();
    if (m_onChange) m_onChange(0);
}

void RockerTrack::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = rect();
    QColor fill = CardStyle::secondary(this);
    fill.setAlphaF(0.12f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double knob = CameraControls::rockerKnob;
    const double centreX = track.width() / 2 + CameraControls::rockerKnobOffset(m_value, track.width());
    painter.setBrush(StateColors::accent());
    painter.drawEllipse(QPointF(centreX, track.height() / 2), knob / 2, knob / 2);
}

Rocker::Rocker(const QString& title, const QString& left, const QString& right, std::function<void(double)> onChange,
               QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    CardStyle::headline(heading);
    column->addWidget(heading);
    auto* row = new QHBoxLayout;
    const auto endLabel = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        CardStyle::caption(label);
        CardStyle::textColor(label, CardStyle::secondary(this));
        return label;
    };
    row->addWidget(endLabel(left));
    m_track = new RockerTrack(std::move(onChange), this);
    row->addWidget(m_track, 1);
    row->addWidget(endLabel(right));
    column->addLayout(row);
}
