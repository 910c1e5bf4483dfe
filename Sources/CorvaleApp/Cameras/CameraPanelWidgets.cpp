#include "Cameras/CameraPanelWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "Cameras/CameraPad.h"
#include "Cameras/Rocker.h"
#include "Platform/QtText.h"
#include "Ui/AdaptiveGrid.h"
#include "Ui/FlowLayout.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

constexpr int speedSteps = 100;  // the slider's ticks per 1.0 of speed
constexpr int presetMinimumWidth = 64;
constexpr int presetSpacing = 6;
constexpr int presetHeight = 40;
constexpr int pickerWidth = 120;

using Ui::rgba;

QLabel* caption(const QString& text, const QColor& color) {
    auto* label = Ui::plainLabel(text);
    label->setWordWrap(true);
    QFont font = label->font();
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(color)));
    return label;
}

QLabel* headline(const QString& text) { return Ui::sectionTitle(text); }

QPushButton* toggle(const char* name, const QString& title, const std::function<void(bool)>& action) {
    auto* button = new QPushButton(title);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    QObject::connect(button, &QPushButton::clicked, button, [action](bool on) {
        if (action) action(on);
    });
    return button;
}

void setChecked(QPushButton* button, bool on) {
    const QSignalBlocker block(button);
    button->setChecked(on);
}

void tint(QPushButton* button, CameraPanel::Tint tint) {
    using CameraPanel::Tint;
    const char* name = tint == Tint::red ? "red" : tint == Tint::accent ? "accent" : "secondary";
    if (button->property("tint").toString() == QLatin1String(name)) return;
    button->setProperty("tint", QString::fromLatin1(name));
    const QColor fill = tint == Tint::red ? StateColors::red() : tint == Tint::accent ? StateColors::accent() : StateColors::grey();
    const double opacity = tint == Tint::secondary ? 0.3 : 1.0;
    const QString text = tint == Tint::secondary ? QStringLiteral("palette(button-text)") : QStringLiteral("white");
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 6px; }"
                                         "QPushButton:pressed { background-color: %3; }")
                              .arg(rgba(fill, opacity), text, rgba(fill, opacity * 0.7)));
}

}  // namespace

CameraControlsColumn::CameraControlsColumn(Actions actions, QWidget* parent) : QWidget(parent), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("controls"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);

    auto* switches = new QHBoxLayout;
    m_power = toggle("power", QStringLiteral("Power"), m_actions.power);
    m_tally = toggle("tally", QStringLiteral("Tally"), m_actions.tally);
    m_autoFocus = toggle("autoFocus", QStringLiteral("Auto focus"), m_actions.autoFocus);
    switches->addWidget(m_power);
    switches->addWidget(m_tally);
    switches->addWidget(m_autoFocus);
    switches->addStretch(1);
    layout->addLayout(switches);

    m_standby = caption(qs(CameraPanel::standbyText), StateColors::orange());
    m_standby->setObjectName(QStringLiteral("standby"));
    layout->addWidget(m_standby);

    auto* padRow = new QHBoxLayout;
    padRow->addWidget(headline(QStringLiteral("Pan / Tilt")));
    padRow->addStretch(1);
    if (m_actions.home) {
        auto* home = new QPushButton(QStringLiteral("Home"));
        home->setObjectName(QStringLiteral("home"));
        connect(home, &QPushButton::clicked, this, [this] { m_actions.home(); });
        padRow->addWidget(home);
    }
    layout->addLayout(padRow);

    m_pad = new CameraPad(CameraPad::Actions{m_actions.maxSpeed, m_actions.padMoved, m_actions.padReleased});
    m_pad->setObjectName(QStringLiteral("pad"));
    layout->addWidget(m_pad);
    layout->addWidget(caption(qs(CameraPanel::padHelp), StateColors::grey()));

    m_zoom = new Rocker(QStringLiteral("Zoom"), QStringLiteral("Wide"), QStringLiteral("Tele"), m_actions.zoom);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    layout->addWidget(m_zoom);
    m_focus = new Rocker(QStringLiteral("Focus"), QStringLiteral("Near"), QStringLiteral("Far"), m_actions.focus);
    m_focus->setObjectName(QStringLiteral("focus"));
    layout->addWidget(m_focus);

    auto* speedRow = new QHBoxLayout;
    speedRow->addWidget(caption(QStringLiteral("Max speed"), palette().color(QPalette::WindowText)));
    m_speed = new QSlider(Qt::Horizontal);
    m_speed->setObjectName(QStringLiteral("maxSpeed"));
    m_speed->setRange(static_cast<int>(CameraPanel::lowestMaxSpeed * speedSteps), speedSteps);
    connect(m_speed, &QSlider::valueChanged, this, [this](int value) {
        if (m_actions.speedChanged) m_actions.speedChanged(static_cast<double>(value) / speedSteps);
    });
    speedRow->addWidget(m_speed, 1);
    layout->addLayout(speedRow);

    m_error = caption(QString(), StateColors::orange());
    m_error->setObjectName(QStringLiteral("lastError"));
    layout->addWidget(m_error);
    layout->addStretch(1);
    setFixedWidth(330);
}

void CameraControlsColumn::show(const Shown& shown) {
    setChecked(m_power, shown.power);
    setChecked(m_tally, shown.tally);
    setChecked(m_autoFocus, shown.autoFocus);
    m_tally->setToolTip(shown.tallyHelp);
    m_standby->setVisible(shown.standby);
    m_focus->setVisible(shown.focusRocker);
    m_error->setVisible(shown.error.has_value());
    Ui::setPlainText(m_error, shown.error.value_or(QString()));
}

void CameraControlsColumn::setMaxSpeed(double speed) {
    const QSignalBlocker block(m_speed);
    m_speed->setValue(static_cast<int>(std::lround(speed * speedSteps)));
}

CameraPresetsColumn::CameraPresetsColumn(const std::vector<int>& choices, const QString& help, Actions actions,
                                         QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)), m_choices(choices) {
    setObjectName(QStringLiteral("presets"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);

    // "Show" with its picker goes under the title, against the right edge, where the column is narrow.
    auto* headerBox = new QWidget;
    auto* header = new FlowLayout(headerBox, 6);
    header->addWidget(headline(QStringLiteral("Presets")));
    auto* picker = new QWidget;
    auto* pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->addWidget(Ui::plainLabel(QStringLiteral("Show")));
    m_show = new QComboBox;
    m_show->setObjectName(QStringLiteral("show"));
    for (int choice : m_choices) m_show->addItem(QString::number(choice), choice);
    m_show->setFixedWidth(pickerWidth);
    connect(m_show, &QComboBox::activated, this, [this](int index) {
        if (m_actions.countChosen) m_actions.countChosen(m_show->itemData(index).toInt());
    });
    pickerRow->addWidget(m_show);
    header->addWidget(picker, FlowLayout::Placement::trailing);
    layout->addWidget(headerBox);
    layout->addWidget(caption(help, StateColors::grey()));

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("presetScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new AdaptiveGrid(presetMinimumWidth, presetSpacing);
    m_grid->setObjectName(QStringLiteral("presetGrid"));
    innerLayout->addWidget(m_grid);
    innerLayout->addStretch(1);
    scroll->setWidget(inner);
    layout->addWidget(scroll, 1);
}

void CameraPresetsColumn::show(int count, const std::function<CameraPanel::Tint(int)>& tintOf) {
    {
        const QSignalBlocker block(m_show);
        m_show->setCurrentIndex(m_show->findData(count));  // -1 (blank) for a count the picker does not offer
    }
    if (count != m_count) {
        m_count = count;
        std::vector<QWidget*> cells;
        cells.reserve(static_cast<std::size_t>(count));
        for (int n = 1; n <= count; ++n) {
            auto* button = new QPushButton(QString::number(n));
            button->setObjectName(QStringLiteral("preset%1").arg(n));
            QFont font = button->font();
            font.setBold(true);
            button->setFont(font);
            button->setMinimumHeight(presetHeight);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            button->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(button, &QPushButton::clicked, this, [this, n] {
                if (m_actions.recall) m_actions.recall(n);
            });
            connect(button, &QPushButton::customContextMenuRequested, this, [this, n, button](const QPoint& at) {
                if (m_actions.menu) m_actions.menu(n, button->mapToGlobal(at));
            });
            cells.push_back(button);
        }
        m_grid->setCells(std::move(cells));
    }
    for (std::size_t i = 0; i < m_grid->cells().size(); ++i)
        tint(static_cast<QPushButton*>(m_grid->cells()[i]), tintOf(static_cast<int>(i) + 1));
}

const std::vector<QWidget*>& CameraPresetsColumn::buttons() const { return m_grid->cells(); }

namespace CameraPanelParts {

QMessageBox* openSaveConfirmation(QWidget* parent, const QString& title, int preset, const QString& informative,
                                  std::function<void(bool save)> finished) {
    auto* alert = new QMessageBox(QMessageBox::Question, title, QString(), QMessageBox::NoButton, parent);
    alert->setObjectName(QStringLiteral("saveAlert"));
    alert->setTextFormat(Qt::PlainText);
    alert->setText(qs(CameraPanel::saveTitle(preset)));
    alert->setInformativeText(informative);
    QPushButton* save = alert->addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    save->setObjectName(QStringLiteral("saveButton"));
    alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole)->setObjectName(QStringLiteral("cancelButton"));
    alert->setDefaultButton(save);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(alert, &QMessageBox::finished, alert,
                     [alert, save, finished = std::move(finished)] { finished(alert->clickedButton() == save); });
    alert->open();
    return alert;
}

}  // namespace CameraPanelParts
