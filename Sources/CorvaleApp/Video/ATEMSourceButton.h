#pragma once
// One source of the ATEM panel's Program or Preview row: the short name (or the id) in bold over the long
// name, each on one line cut with "…" to the room it has, on a rounded fill in the row's colour while the
// source is on the bus, else in the secondary colour at 35 % opacity. It paints itself: a switcher can offer
// hundreds of sources on each row, and a button of child labels under a style sheet of its own costs a
// third of a millisecond and some fifty kilobytes to make.
#include <QPushButton>

#include <cstdint>

#include "Video/ATEMPanel.h"

class ATEMSourceButton : public QPushButton {
    Q_OBJECT
public:
    ATEMSourceButton(const ATEM::Panel::SourceButton& source, const QColor& activeColor, QWidget* parent = nullptr);

    // Shows another source: a row whose sources change keeps its buttons.
    void setSource(const ATEM::Panel::SourceButton& source);
    std::uint16_t id() const { return m_id; }
    const QString& title() const { return m_title; }
    const QString& subtitle() const { return m_subtitle; }
    // Also the "active" property.
    bool isActive() const { return m_active; }
    void setActive(bool active);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
    QFont subtitleFont() const;

    std::uint16_t m_id = 0;
    QString m_title;
    QString m_subtitle;
    QColor m_activeColor;
    bool m_active = false;
    mutable QSize m_sizeHint;
    mutable QFont m_sizeHintFont;
};
