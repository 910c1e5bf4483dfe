#pragma once
// The spring-back control for zoom and focus: a title over a row of the left label, a track with a knob
// that follows the pointer, and the right label. Every pointer movement reports a value in -1…1; on
// release the knob glides back to the centre and 0 is reported once.
#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;

class RockerTrack : public QWidget {
    Q_OBJECT
public:
    explicit RockerTrack(std::function<void(double)> onChange, QWidget* parent = nullptr);
    double value() const { return m_value; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void follow(double x);

    std::function<void(double)> m_onChange;
    double m_value = 0;
    QVariantAnimation* m_springBack = nullptr;
};

class Rocker : public QWidget {
    Q_OBJECT
public:
    Rocker(const QString& title, const QString& left, const QString& right, std::function<void(double)> onChange,
           QWidget* parent = nullptr);
    RockerTrack* track() const { return m_track; }

private:
    RockerTrack* m_track = nullptr;
};
