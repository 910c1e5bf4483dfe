#pragma once
// The channel rows of one Tesira block inside a scroll area: a row (number, level slider in 0.1 dB steps
// and label, Mute toggle) is built only once it scrolls into sight, so a 64-channel block builds what is
// seen. Rows show the block value last given; moving a control calls the panel's controller.
#include <QWidget>

#include <map>

#include "Audio/Tesira.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class TesiraPanelController;

class TesiraChannelRows : public QWidget {
public:
    static constexpr int rowHeight = 28;
    static constexpr int spacing = 8;

    TesiraChannelRows(TesiraPanelController& controller, QScrollArea& area);

    // Shows this block; a block of another alias, channel count or abilities starts the rows afresh.
    void setBlock(const Tesira::Block& block);
    // Builds the rows that are in sight and not built yet.
    void buildVisible();
    int builtRows() const { return int(m_rows.size()); }
    QSlider* slider(int channel) const;
    QLabel* levelLabel(int channel) const;
    QPushButton* muteButton(int channel) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row {
        QWidget* widget = nullptr;
        QSlider* slider = nullptr;
        QLabel* label = nullptr;
        QPushButton* mute = nullptr;
    };
    void build(int channel);
    void show(int channel, Row& row);

    TesiraPanelController& m_controller;
    QScrollArea& m_area;
    Tesira::Block m_block;
    std::map<int, Row> m_rows;
};
