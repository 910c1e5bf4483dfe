#include "LEDWalls/LEDWallTesseraPage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "Foundation/Text.h"
#include "LEDWalls/LEDWallClient.h"
#include "Platform/QtText.h"
#include "Ui/CardFrame.h"
#include "Ui/ElidedLabel.h"
#include "Ui/FlowLayout.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

using Path = Brompton::Path;
namespace Rules = LEDWallCardRules;

constexpr int maximumNits = 2000;

}  // namespace

LEDWallTesseraPage::LEDWallTesseraPage(LEDWallClient& client, LEDWallCardState& state,
                                       std::function<void(std::function<void()>)> askBlackout, QWidget* parent)
    : LEDWallPage(client, state, parent) {
    QVBoxLayout* column = this->column();
    m_brightnessText = addBrightnessRow(
        maximumNits, QStringLiteral("brightnessText"), 80, Qt::AlignRight | Qt::AlignVCenter,
        [this](int value) { m_state.nits = value; }, [this] { nitsEdited(); });

    // Each row takes more rows where the card is narrow rather than squeezing its controls.
    auto* overridesBox = new QWidget(this);
    auto* overrides = new FlowLayout(overridesBox, 6);
    const auto toggle = [&](const QString& title, const char* name) {
        auto* button = new QPushButton(title, overridesBox);
        button->setObjectName(QLatin1String(name));
        button->setCheckable(true);
        button->setAutoDefault(false);
        overrides->addWidget(button);
        return button;
    };
    m_blackout = toggle(QStringLiteral("Blackout"), "blackout");
    connect(m_blackout, &QPushButton::clicked, this, [this, askBlackout](bool on) {
        refresh();  // the toggle shows the processor's state, not the click
        if (!m_client) return;
        if (on) {
            askBlackout([this] {
                if (m_client) m_client->set(Path::blackout, true);
            });
        } else {
            m_client->set(Path::blackout, false);
        }
    });
    m_freeze = toggle(QStringLiteral("Freeze"), "freeze");
    connect(m_freeze, &QPushButton::clicked, this, [this](bool on) {
        refresh();
        if (m_client) m_client->set(Path::freeze, on);
    });
    m_testPattern = toggle(QStringLiteral("Test pattern"), "testPattern");
    connect(m_testPattern, &QPushButton::clicked, this, [this](bool on) {
        refresh();
        if (m_client) m_client->set(Path::testPattern, on);
    });
    m_pattern = new QComboBox(overridesBox);
    m_pattern->setObjectName(QStringLiteral("pattern"));
    m_pattern->setAccessibleName(QStringLiteral("Test pattern type"));
    m_pattern->setFixedWidth(200);
    overrides->addWidget(m_pattern);
    column->addWidget(overridesBox);
    connect(m_pattern, &QComboBox::activated, this, [this](int index) {
        const std::string value = m_pattern->itemData(index).toString().toStdString();
        refresh();
        if (m_client) m_client->set(Path::testPatternType, value);
    });

    // The preset with its name takes what the row leaves; the input goes under it, against the right edge,
    // where the card is narrow.
    auto* presetBox = new QWidget(this);
    auto* presetFlow = new FlowLayout(presetBox, 6);
    auto* presetGroup = new QWidget(presetBox);
    auto* presetRow = new QHBoxLayout(presetGroup);
    presetRow->setContentsMargins(0, 0, 0, 0);
    presetRow->addWidget(rowLabel(QStringLiteral("Preset"), presetGroup));
    m_presetLabel = Ui::plainLabel(QString(), presetGroup);
    m_presetLabel->setObjectName(QStringLiteral("presetLabel"));
    m_presetLabel->setMinimumWidth(28);
    useDigits(m_presetLabel);
    presetRow->addWidget(m_presetLabel);
    const auto arrow = [&](Qt::ArrowType type, const char* name, const QString& accessible) {
        auto* button = new QToolButton(presetGroup);
        button->setObjectName(QLatin1String(name));
        button->setAccessibleName(accessible);
        button->setArrowType(type);
        button->setAutoRaise(false);
        presetRow->addWidget(button);
        return button;
    };
    m_presetDown = arrow(Qt::DownArrow, "presetDown", QStringLiteral("Previous preset"));
    m_presetUp = arrow(Qt::UpArrow, "presetUp", QStringLiteral("Next preset"));
    connect(m_presetDown, &QToolButton::clicked, this, [this] { stepPreset(-1); });
    connect(m_presetUp, &QToolButton::clicked, this, [this] { stepPreset(+1); });
    m_presetName = new ElidedLabel(QString(), presetGroup);
    m_presetName->setForegroundRole(QPalette::PlaceholderText);
    m_presetName->setObjectName(QStringLiteral("presetName"));
    presetRow->addWidget(m_presetName, 1);
    presetFlow->addWidget(presetGroup, FlowLayout::Placement::fill);
    auto* inputGroup = new QWidget(presetBox);
    auto* inputRow = new QHBoxLayout(inputGroup);
    inputRow->setContentsMargins(0, 0, 0, 0);
    inputRow->addWidget(Ui::secondaryLabel(QStringLiteral("Input"), inputGroup));
    m_inputType = new QComboBox(inputGroup);
    m_inputType->setObjectName(QStringLiteral("inputType"));
    m_inputType->setAccessibleName(QStringLiteral("Input type"));
    m_inputType->setFixedWidth(90);
    inputRow->addWidget(m_inputType);
    m_inputNumber = new QComboBox(inputGroup);
    m_inputNumber->setObjectName(QStringLiteral("inputNumber"));
    m_inputNumber->setAccessibleName(QStringLiteral("Input number"));
    m_inputNumber->setFixedWidth(60);
    inputRow->addWidget(m_inputNumber);
    presetFlow->addWidget(inputGroup, FlowLayout::Placement::trailing);
    column->addWidget(presetBox);
    connect(m_inputType, &QComboBox::activated, this, [this](int index) {
        const std::string value = m_inputType->itemData(index).toString().toStdString();
        refresh();
        if (m_client) m_client->set(Path::inputType, value);
    });
    connect(m_inputNumber, &QComboBox::activated, this, [this](int index) {
        const auto number = Text::parseInt(m_inputNumber->itemData(index).toString().toStdString());
        refresh();
        if (m_client && number) m_client->set(Path::inputNumber, std::int64_t(*number));
    });

    m_error = Ui::plainLabel(QString(), this);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setWordWrap(true);
    CardStyle::caption(m_error);
    CardStyle::textColor(m_error, StateColors::orange());
    column->addWidget(m_error);

    refresh();
}

void LEDWallTesseraPage::fill(QComboBox* picker, const std::vector<Rules::Entry>& entries, const std::string& value) {
    const QSignalBlocker quiet(picker);
    bool same = picker->count() == int(entries.size());
    for (int i = 0; same && i < picker->count(); ++i)
        same = picker->itemData(i).toString() == qs(entries[std::size_t(i)].value);
    if (!same) {
        picker->clear();
        for (const auto& entry : entries) picker->addItem(qs(entry.title), qs(entry.value));
    }
    const auto index = Rules::entryIndex(entries, value);
    picker->setCurrentIndex(index ? int(*index) : -1);
}

void LEDWallTesseraPage::refresh() {
    if (!m_client) return;
    const Brompton::State state = m_client->bromp();
    if (!m_slider->isSliderDown()) {
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(int(std::clamp(Rules::sliderNits(state, m_state.nits), 0.0, double(maximumNits))));
    }
    m_brightnessText->setText(qs(Rules::brightnessText(state)));
    m_blackout->setChecked(state.blackout.value_or(false));
    m_freeze->setChecked(state.freeze.value_or(false));
    m_testPattern->setChecked(state.testPattern.value_or(false));
    fill(m_pattern, Rules::patternEntries(), Rules::patternValue(state));
    m_presetLabel->setText(qs(Rules::presetLabel(state)));
    m_presetDown->setEnabled(Rules::presetStep(state, -1).has_value());
    m_presetUp->setEnabled(Rules::presetStep(state, +1).has_value());
    m_presetName->setFullText(qs(state.presetName.value_or(std::string())));
    fill(m_inputType, Rules::inputTypeEntries(state), Rules::inputTypeValue(state));
    fill(m_inputNumber, Rules::inputNumberEntries(), Rules::inputNumberValue(state));
    m_error->setVisible(state.lastError.has_value());
    Ui::setPlainText(m_error, qs(state.lastError.value_or(std::string())));
}

void LEDWallTesseraPage::nitsEdited() {
    if (m_client) m_client->set(Path::brightness, Rules::nitsToWrite(m_state.nits));
    refresh();
}

void LEDWallTesseraPage::stepPreset(int delta) {
    if (!m_client) return;
    if (const auto next = Rules::presetStep(m_client->bromp(), delta)) m_client->set(Path::presetNumber, *next);
}
