#include "LEDWalls/LEDWallNovaPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "LEDWalls/LEDWallCardRules.h"
#include "LEDWalls/LEDWallClient.h"
#include "LEDWalls/NovaStar.h"
#include "Platform/DateTexts.h"
#include "Platform/QtText.h"
#include "Ui/CardFrame.h"
#include "Ui/FlowLayout.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

// The slider moves in tenths of a percent.
constexpr int novaSliderSteps = 10;

// The time of day with seconds, in the user's locale, without the zone.
QString timeOfDay(const QDateTime& time) {
    const QLocale locale;
    return locale.toString(time.toLocalTime().time(), DateTexts::timeWithSecondsFormat(locale));
}

}  // namespace

LEDWallNovaPage::LEDWallNovaPage(LEDWallClient& client, LEDWallCardState& state,
                                 std::function<void(std::function<void()>)> askBlackout, QWidget* parent)
    : LEDWallPage(client, state, parent) {
    QVBoxLayout* column = this->column();
    m_levelText = addBrightnessRow(
        100 * novaSliderSteps, QStringLiteral("levelText"), 44, Qt::AlignCenter,
        [this](int value) {
            m_state.level = double(value) / novaSliderSteps;
            m_levelText->setText(qs(LEDWallCardRules::levelText(m_state.level)));
        },
        [this] { levelEdited(); });

    // The commands take more rows where the card is narrow, "Low latency" against the right edge.
    auto* commandBox = new QWidget(this);
    commandBox->setObjectName(QStringLiteral("commands"));
    auto* commands = new FlowLayout(commandBox, 6);
    const auto command = [&](const QString& title, std::function<void()> action) {
        auto* button = new QPushButton(title, commandBox);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, std::move(action));
        commands->addWidget(button);
        return button;
    };
    QPushButton* blackout = command(QStringLiteral("Blackout"), [this, askBlackout] {
        askBlackout([this] { send(QStringLiteral("display"), QStringLiteral("Blackout"), NovaStar::blackout(true)); });
    });
    QPalette red = blackout->palette();
    red.setColor(QPalette::ButtonText, StateColors::red());
    blackout->setPalette(red);
    command(QStringLiteral("Freeze"),
            [this] { send(QStringLiteral("display"), QStringLiteral("Frozen"), NovaStar::freeze(true)); });
    command(QStringLiteral("Unfreeze"),
            [this] { send(QStringLiteral("display"), QStringLiteral("Unfrozen"), NovaStar::freeze(false)); });
    command(QStringLiteral("Normal display"),
            [this] { send(QStringLiteral("display"), QStringLiteral("Normal"), NovaStar::blackout(false)); });
    m_lowLatency = new QCheckBox(QStringLiteral("Low latency"), commandBox);
    m_lowLatency->setObjectName(QStringLiteral("lowLatency"));
    connect(m_lowLatency, &QCheckBox::clicked, this, [this](bool on) {
        send(QStringLiteral("latency"), on ? QStringLiteral("On") : QStringLiteral("Off"), NovaStar::lowLatency(on));
    });
    commands->addWidget(m_lowLatency, FlowLayout::Placement::trailing);
    column->addWidget(commandBox);

    auto* presets = new QHBoxLayout;
    presets->addWidget(rowLabel(QStringLiteral("Preset"), this), 0, Qt::AlignTop);
    m_presetBox = new QWidget(this);
    m_presetBox->setObjectName(QStringLiteral("presets"));
    m_presetFlow = new FlowLayout(m_presetBox, 6);
    m_presetFlow->setContentsMargins(0, 0, 0, 0);
    presets->addWidget(m_presetBox, 1);
    column->addLayout(presets);

    m_note = Ui::secondaryLabel(QString(), this);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setWordWrap(true);
    CardStyle::caption(m_note);
    column->addWidget(m_note);

    {
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(int(std::lround(m_state.level * novaSliderSteps)));
    }
    m_levelText->setText(qs(LEDWallCardRules::levelText(m_state.level)));
    refresh();
}

QPushButton* LEDWallNovaPage::button(const QString& title) const {
    const auto* commands = findChild<QWidget*>(QStringLiteral("commands"), Qt::FindDirectChildrenOnly);
    for (auto* b : commands->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (b->text() == title) return b;
    return nullptr;
}

QPushButton* LEDWallNovaPage::presetButton(int number) const {
    if (number < 1 || number > int(m_presets.size())) return nullptr;
    return m_presets[std::size_t(number - 1)];
}

void LEDWallNovaPage::send(const QString& key, const QString& shown, const std::vector<std::uint8_t>& frame) {
    if (!m_client) return;
    m_client->nova(key, shown, QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size())));
}

void LEDWallNovaPage::levelEdited() {
    send(QStringLiteral("bright"), qs(LEDWallCardRules::levelText(m_state.level)),
         NovaStar::brightness(LEDWallCardRules::levelByte(m_state.level)));
}

void LEDWallNovaPage::refresh() {
    if (!m_client) return;
    const auto& sent = m_client->sent();
    m_lowLatency->setChecked(sent.value(QStringLiteral("latency")) == QStringLiteral("On"));
    refreshPresets();
    const auto& ack = m_client->lastAck();
    m_note->setText(qs(LEDWallCardRules::note(ack ? std::optional(timeOfDay(*ack).toStdString()) : std::nullopt)));
}

void LEDWallNovaPage::refreshPresets() {
    const auto count = std::size_t(std::min<std::int64_t>(LEDWallCardRules::presetButtons(m_client->config().presets), 255));
    while (m_presets.size() > count) {
        delete m_presets.back();
        m_presets.pop_back();
    }
    while (m_presets.size() < count) {
        const int number = int(m_presets.size()) + 1;
        auto* button = new QPushButton(QString::number(number), m_presetBox);
        button->setObjectName(QStringLiteral("preset%1").arg(number));
        button->setAutoDefault(false);
        button->setMinimumWidth(36);
        connect(button, &QPushButton::clicked, this, [this, number] {
            send(QStringLiteral("preset"), QString::number(number), NovaStar::preset(number));
        });
        m_presetFlow->addWidget(button);
        m_presets.push_back(button);
    }
    const QString chosen = m_client->sent().value(QStringLiteral("preset"));
    QColor faded = CardStyle::secondary(this);
    faded.setAlphaF(0.35);
    for (std::size_t i = 0; i < m_presets.size(); ++i) {
        QPushButton* button = m_presets[i];
        const bool on = chosen == QString::number(i + 1);
        if (button->property("highlighted").toBool() == on && !button->styleSheet().isEmpty()) continue;
        button->setProperty("highlighted", on);
        const QColor fill = on ? StateColors::accent() : faded;
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border-radius: 5px; "
                                             "padding: 3px 8px; }")
                                  .arg(fill.name(QColor::HexArgb), on ? QStringLiteral("white") : QStringLiteral("palette(button-text)")));
    }
}
