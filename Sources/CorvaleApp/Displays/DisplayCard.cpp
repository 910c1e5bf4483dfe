#include "Displays/DisplayCard.h"

#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QSlider>
#include <QVBoxLayout>

#include "Displays/DisplayCardRules.h"
#include "Platform/QtText.h"
#include "Ui/ElidedLabel.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

QLabel* captionLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    CardStyle::caption(label);
    return label;
}

}  // namespace

DisplayCard::DisplayCard(DisplayClient& client, Actions actions, QWidget* parent)
    : CardFrame(parent), m_client(&client), m_actions(std::move(actions)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    m_menu = new QMenu(this);
    QMenu* ids = m_menu->addMenu(QStringLiteral("Display ID"));
    auto* group = new QActionGroup(ids);
    for (int id = DisplayCardRules::firstDisplayID; id <= DisplayCardRules::lastDisplayID; ++id) {
        QAction* item = ids->addAction(QStringLiteral("ID %1").arg(id));
        item->setCheckable(true);
        item->setData(id);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, id] { chooseDisplayID(id); });
    }
    m_menu->addSeparator();
    QAction* remove = m_menu->addAction(QStringLiteral("Remove"));
    connect(remove, &QAction::triggered, this, [this] { chooseRemove(); });
    const CardStyle::Header header = CardStyle::header(this, m_menu);
    m_dot = header.dot;
    m_title = header.title;
    m_subtitle = header.subtitle;
    layout->addLayout(header.row);

    m_failure = new LinesLabel(2, this);
    m_failure->setObjectName(QStringLiteral("failure"));
    CardStyle::caption(m_failure);
    CardStyle::textColor(m_failure, StateColors::orange());
    layout->addWidget(m_failure);

    auto* powerRow = new QHBoxLayout;
    m_power = new QLabel(this);
    m_power->setObjectName(QStringLiteral("power"));
    m_power->setTextFormat(Qt::PlainText);
    CardStyle::semibold(m_power);
    m_on = new QPushButton(QStringLiteral("On"), this);
    m_off = new QPushButton(QStringLiteral("Off"), this);
    m_on->setObjectName(QStringLiteral("on"));
    m_off->setObjectName(QStringLiteral("off"));
    connect(m_on, &QPushButton::clicked, this, [this] { pressOn(); });
    connect(m_off, &QPushButton::clicked, this, [this] { pressOff(); });
    powerRow->addWidget(m_power);
    powerRow->addStretch(1);
    powerRow->addWidget(m_on);
    powerRow->addWidget(m_off);
    layout->addLayout(powerRow);

    m_inputRow = new QWidget(this);
    auto* inputLayout = new QHBoxLayout(m_inputRow);
    inputLayout->setContentsMargins(0, 0, 0, 0);
    inputLayout->addWidget(new QLabel(QStringLiteral("Input"), m_inputRow));
    m_input = new QComboBox(m_inputRow);
    m_input->setObjectName(QStringLiteral("input"));
    inputLayout->addWidget(m_input, 1);
    connect(m_input, &QComboBox::activated, this, [this](int index) { chooseInput(m_input->itemData(index).toInt()); });
    layout->addWidget(m_inputRow);

    auto* volumeRow = new QHBoxLayout;
    volumeRow->addWidget(CardStyle::symbol("speaker.wave.2", CardStyle::secondary(this), 16, this));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("volume"));
    m_slider->setRange(0, 100 * sliderScale);
    m_slider->setPageStep(10 * sliderScale);
    m_slider->setSingleStep(sliderScale);
    connect(m_slider, &QSlider::sliderPressed, this, [this] { beginVolumeDrag(); });
    connect(m_slider, &QSlider::sliderMoved, this, [this](int value) { dragVolume(double(value) / sliderScale); });
    connect(m_slider, &QSlider::sliderReleased, this, [this] { endVolumeDrag(); });
    // Keys and the wheel move the slider without a drag: each such move is one drag of its own.
    connect(m_slider, &QSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderMove || m_slider->isSliderDown()) return;
        beginVolumeDrag();
        dragVolume(double(m_slider->sliderPosition()) / sliderScale);
        endVolumeDrag();
    });
    m_volumeText = new QLabel(this);
    m_volumeText->setObjectName(QStringLiteral("volumeText"));
    m_volumeText->setTextFormat(Qt::PlainText);
    m_volumeText->setFixedWidth(30);
    m_volumeText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_mute = new QPushButton(QStringLiteral("Mute"), this);
    m_mute->setObjectName(QStringLiteral("mute"));
    m_mute->setCheckable(true);
    m_mute->setStyleSheet(QStringLiteral("QPushButton:checked { color: white; background-color: %1; }")
                              .arg(StateColors::red().name()));
    connect(m_mute, &QPushButton::clicked, this, [this] { toggleMute(); });
    volumeRow->addWidget(m_slider, 1);
    volumeRow->addWidget(m_volumeText);
    volumeRow->addWidget(m_mute);
    layout->addLayout(volumeRow);

    m_lastReply = captionLabel(this);
    m_lastReply->setObjectName(QStringLiteral("lastReply"));
    CardStyle::textColor(m_lastReply, StateColors::orange());
    layout->addWidget(m_lastReply);

    m_note = captionLabel(this);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setText(QStringLiteral("LG IP Control doesn't report status. Power on uses Wake-on-LAN."));
    CardStyle::textColor(m_note, CardStyle::secondary(this));
    layout->addWidget(m_note);

    connect(&client, &DisplayClient::statusChanged, this, &DisplayCard::refresh);
    connect(&client, &DisplayClient::stateChanged, this, &DisplayCard::refresh);
    connect(&client, &DisplayClient::configChanged, this, &DisplayCard::refresh);
    refresh();
}

void DisplayCard::showEvent(QShowEvent* event) {
    CardFrame::showEvent(event);
    if (m_client) m_client->start();
}

void DisplayCard::refresh() {
    if (!m_client) return;
    const auto& config = m_client->config();
    const auto& state = m_client->state();
    const auto& status = m_client->status();

    using Kind = DisplayClient::Status::Kind;
    m_dot->setColor(status.kind == Kind::connected ? StateColors::green()
                    : status.kind == Kind::failed  ? StateColors::red()
                                                   : StateColors::yellow());
    m_title->setFullText(qs(DisplayCardRules::title(config)));
    m_subtitle->setFullText(qs(DisplayCardRules::subtitle(config)));
    for (QAction* item : m_menu->actions().front()->menu()->actions())
        item->setChecked(item->data().toInt() == config.displayID);

    m_failure->setVisible(status.kind == Kind::failed);
    m_failure->setFullText(status.message);

    m_power->setText(qs(DisplayCardRules::powerLabel(config.brand, state)));
    CardStyle::textColor(m_power, state.power == true ? StateColors::green() : CardStyle::secondary(this));
    m_on->setToolTip(qs(DisplayCardRules::onHelp(config)));

    const auto items = DisplayCardRules::inputItems(config.brand, state);
    m_inputRow->setVisible(!Displays::inputs(config.brand).empty());
    {
        const QSignalBlocker quiet(m_input);
        m_input->clear();
        for (const auto& item : items) m_input->addItem(qs(item.label), item.value);
        m_input->setCurrentIndex(m_input->findData(DisplayCardRules::selectedInput(state)));
    }

    if (!m_editingVolume) {
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(int(DisplayCardRules::sliderPosition(false, 0, state) * sliderScale));
    }
    m_volumeText->setText(qs(DisplayCardRules::volumeText(state)));
    m_mute->setChecked(muteShown());

    m_lastReply->setVisible(state.lastReply.has_value());
    m_lastReply->setText(qs(state.lastReply.value_or("")));
    m_note->setVisible(config.brand == Displays::Brand::lg);
}

void DisplayCard::send(const Displays::Frame& frame) {
    if (m_client && !frame.empty()) m_client->send(frame);
}

void DisplayCard::pressOn() {
    if (!m_client) return;
    const auto action = DisplayCardRules::onAction(m_client->config());
    if (action.wakeMAC && m_actions.wake) m_actions.wake(*action.wakeMAC);
    send(action.frame);
}

void DisplayCard::pressOff() {
    if (!m_client) return;
    const auto& config = m_client->config();
    send(Displays::power(config.brand, config.displayID, false));
}

void DisplayCard::chooseInput(int value) {
    if (!m_client) return;
    send(DisplayCardRules::inputFrame(m_client->config(), value));
    // The picker shows what the display reports, not the choice.
    refresh();
}

void DisplayCard::beginVolumeDrag() {
    m_editingVolume = true;
    if (m_client) m_volume = DisplayCardRules::sliderPosition(false, 0, m_client->state());
}

void DisplayCard::dragVolume(double position) {
    m_volume = position;
    if (m_slider->sliderPosition() != int(position * sliderScale)) {
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(int(position * sliderScale));
    }
}

void DisplayCard::endVolumeDrag() {
    m_editingVolume = false;
    if (m_client) {
        const auto& config = m_client->config();
        send(Displays::volume(config.brand, config.displayID, DisplayCardRules::volumeLevel(m_volume)));
    }
    refresh();
}

void DisplayCard::toggleMute() {
    if (!m_client) return;
    const auto& config = m_client->config();
    const bool on = !muteShown();
    send(Displays::mute(config.brand, config.displayID, on));
    m_sentMute = on;
    refresh();
}

void DisplayCard::chooseDisplayID(int id) {
    if (!m_client) return;
    m_client->setDisplayID(id);
    if (m_actions.save) m_actions.save();
}

void DisplayCard::chooseRemove() {
    // On the next turn: the card goes with its client, and the menu that asked is still open now.
    if (m_actions.remove) Ui::post(this, m_actions.remove);
}

double DisplayCard::sliderPosition() const {
    return m_client ? DisplayCardRules::sliderPosition(m_editingVolume, m_volume, m_client->state()) : 0;
}

bool DisplayCard::muteShown() const {
    return m_client && DisplayCardRules::muteShown(m_client->config().brand, m_client->state(), m_sentMute);
}
