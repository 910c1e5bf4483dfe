#include "Audio/TesiraChannelRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>

#include "Audio/TesiraPanelController.h"
#include "Ui/DetailWidgets.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

TesiraChannelRows::TesiraChannelRows(TesiraPanelController& controller, QScrollArea& area)
    : m_controller(controller), m_area(area) {
    setObjectName(QStringLiteral("channelRows"));
    connect(m_area.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildVisible(); });
}

void TesiraChannelRows::setBlock(const Tesira::Block& block) {
    const bool same = block.alias == m_block.alias && block.channels == m_block.channels &&
                      block.hasLevel == m_block.hasLevel && block.hasMute == m_block.hasMute &&
                      TesiraPanelController::sliderRange(block) == TesiraPanelController::sliderRange(m_block);
    m_block = block;
    if (!same) {
        for (auto& [channel, row] : m_rows) delete row.widget;
        m_rows.clear();
        setMinimumHeight(std::max(0, m_block.channels * (rowHeight + spacing) - spacing));
        m_area.verticalScrollBar()->setValue(0);
    }
    for (auto& [channel, row] : m_rows) show(channel, row);
    buildVisible();
}

void TesiraChannelRows::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (auto& [channel, row] : m_rows) row.widget->resize(width(), rowHeight);
    buildVisible();
}

void TesiraChannelRows::buildVisible() {
    if (m_block.channels <= 0) return;
    const int top = m_area.verticalScrollBar()->value();
    const int bottom = top + m_area.viewport()->height();
    const int pitch = rowHeight + spacing;
    const int first = std::max(1, top / pitch + 1);
    const int last = std::min(m_block.channels, bottom / pitch + 1);
    for (int channel = first; channel <= last; ++channel)
        if (!m_rows.count(channel)) build(channel);
}

void TesiraChannelRows::build(int channel) {
    Row row;
    row.widget = new QWidget(this);
    row.widget->setObjectName(QStringLiteral("channel%1").arg(channel));
    row.widget->setGeometry(0, (channel - 1) * (rowHeight + spacing), width(), rowHeight);
    auto* layout = new QHBoxLayout(row.widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QLabel* number = Ui::secondaryLabel(QString::number(channel));
    number->setFont(DetailWidgets::monospacedFont(number->font()));
    number->setFixedWidth(24);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(number);
    const std::string alias = m_block.alias;
    if (m_block.hasLevel) {
        row.slider = new QSlider(Qt::Horizontal);
        row.slider->setObjectName(QStringLiteral("level"));
        const auto range = TesiraPanelController::sliderRange(m_block);
        row.slider->setRange(TesiraPanelController::toSteps(range.min), TesiraPanelController::toSteps(range.max));
        row.slider->setSingleStep(1);
        row.slider->setPageStep(TesiraPanelController::stepsPerDB);
        row.slider->setMinimumWidth(60);  // never squeezed to its handle
        connect(row.slider, &QSlider::valueChanged, this, [this, alias, channel](int steps) {
            m_controller.setLevelSteps(alias, channel, steps);
        });
        layout->addWidget(row.slider, 1);
        row.label = Ui::plainLabel(QString());
        row.label->setObjectName(QStringLiteral("levelLabel"));
        row.label->setFont(DetailWidgets::monospacedFont(row.label->font()));
        row.label->setFixedWidth(70);
        row.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(row.label);
    }
    if (m_block.hasMute) {
        row.mute = new QPushButton(QStringLiteral("Mute"));
        row.mute->setObjectName(QStringLiteral("mute"));
        row.mute->setCheckable(true);
        const QColor red = StateColors::red();
        row.mute->setStyleSheet(QStringLiteral("QPushButton:checked { background-color: %1; color: white; }").arg(red.name()));
        connect(row.mute, &QPushButton::clicked, this, [this, alias, channel](bool on) { m_controller.setMute(alias, channel, on); });
        layout->addWidget(row.mute);
    }
    // Without a slider the row keeps to its channel number, on the left.
    if (!m_block.hasLevel) layout->addStretch(1);
    show(channel, row);
    row.widget->show();
    m_rows.emplace(channel, row);
}

void TesiraChannelRows::show(int channel, Row& row) {
    if (row.slider) {
        const QSignalBlocker quiet(row.slider);
        row.slider->setValue(TesiraPanelController::toSteps(TesiraPanelController::sliderValue(m_block, channel)));
        Ui::setPlainText(row.label, TesiraPanelController::levelLabel(m_block, channel));
    }
    if (row.mute) {
        const QSignalBlocker quiet(row.mute);
        row.mute->setChecked(TesiraPanelController::muted(m_block, channel));
    }
}

QSlider* TesiraChannelRows::slider(int channel) const {
    const auto found = m_rows.find(channel);
    return found == m_rows.end() ? nullptr : found->second.slider;
}

QLabel* TesiraChannelRows::levelLabel(int channel) const {
    const auto found = m_rows.find(channel);
    return found == m_rows.end() ? nullptr : found->second.label;
}

QPushButton* TesiraChannelRows::muteButton(int channel) const {
    const auto found = m_rows.find(channel);
    return found == m_rows.end() ? nullptr : found->second.mute;
}
