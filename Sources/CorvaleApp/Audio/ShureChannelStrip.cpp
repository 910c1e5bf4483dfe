#include "Audio/ShureChannelStrip.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "Audio/ShureSectionController.h"
#include "Platform/QtText.h"
#include "Ui/ElidedLabel.h"
#include "Ui/FlowLayout.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

using ShureWireless::Screen::Tone;

namespace {

QColor secondary(const QWidget* widget) { return widget->palette().color(QPalette::PlaceholderText); }

QColor toneColor(Tone tone, const QWidget* widget) {
    switch (tone) {
    case Tone::red: return StateColors::red();
    case Tone::blue: return StateColors::accent();
    case Tone::green: return StateColors::green();
    case Tone::orange: return StateColors::orange();
    case Tone::secondary: break;
    }
    QColor grey = secondary(widget);
    grey.setAlphaF(0.4);
    return grey;
}

QFont sized(QFont font, double delta, bool bold = false) {
    font.setPointSizeF(std::max(7.0, font.pointSizeF() + delta));
    if (bold) font.setBold(true);
    return font;
}

QFont digits(QFont font) {
    font.setFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
    return font;
}

QLabel* caption(const QString& text, QWidget* parent, const QColor& color) {
    auto* label = Ui::plainLabel(text, parent);
    label->setFont(sized(label->font(), -2));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

// A symbol and a caption in orange: "Interference", "Encryption".
QWidget* warningLabel(std::string_view symbol, const QString& text, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(Icons::symbolLabel(symbol, StateColors::orange(), 12));
    row->addWidget(caption(text, box, StateColors::orange()));
    return box;
}

}  // namespace

namespace ShureStripParts {

// Five segments, lit from the left: green, or red at one bar or less.
class Battery : public QWidget {
public:
    using QWidget::QWidget;
    void set(std::optional<int> lit, bool low) {
        m_lit = lit;
        m_low = low;
        setVisible(lit.has_value());
        update();
    }
    QSize sizeHint() const override { return {5 * 5 + 4 * 2, 10}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor off = secondary(this);
        off.setAlphaF(0.25);
        const QColor on = m_low ? StateColors::red() : StateColors::green();
        const int top = (height() - 10) / 2;
        for (int i = 0; i < 5; ++i) {
            QPainterPath path;
            path.addRoundedRect(QRectF(i * 7, top, 5, 10), 1, 1);
            p.fillPath(path, i < m_lit.value_or(0) ? on : off);
        }
    }

private:
    std::optional<int> m_lit;
    bool m_low = false;
};

// A capsule track with a capsule of the meter's colour over it, as long as the fraction.
class MeterBar : public QWidget {
public:
    MeterBar(QColor color, QWidget* parent) : QWidget(parent), m_color(std::move(color)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void set(std::optional<double> fraction) {
        if (fraction == m_fraction) return;
        m_fraction = fraction;
        update();
    }
    std::optional<double> fraction() const { return m_fraction; }
    QSize sizeHint() const override { return {60, 7}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF track(0, (height() - 7) / 2.0, width(), 7);
        QColor back = secondary(this);
        back.setAlphaF(0.15);
        QPainterPath trackPath;
        trackPath.addRoundedRect(track, 3.5, 3.5);
        p.fillPath(trackPath, back);
        const double w = track.width() * std::clamp(m_fraction.value_or(0.0), 0.0, 1.0);
        if (w <= 0) return;
        QRectF fill = track;
        fill.setWidth(w);
        QLinearGradient gradient(fill.topLeft(), fill.bottomLeft());
        gradient.setColorAt(0, m_color.lighter(115));
        gradient.setColorAt(1, m_color.darker(110));
        QPainterPath fillPath;
        fillPath.addRoundedRect(fill, 3.5, 3.5);
        p.fillPath(fillPath, gradient);
    }

private:
    QColor m_color;
    std::optional<double> m_fraction;
};

// One bold 9-point letter per antenna.
class Antennas : public QWidget {
public:
    using QWidget::QWidget;
    void set(const std::vector<ShureWireless::Screen::Antenna>& antennas) {
        if (antennas == m_antennas) return;
        m_antennas = antennas;
        setVisible(!antennas.empty());
        updateGeometry();
        update();
    }
    QSize sizeHint() const override {
        const QFontMetrics m(letterFont());
        int w = 0;
        for (const auto& a : m_antennas) w += m.horizontalAdvance(QChar(a.letter)) + 2;
        return {std::max(0, w - 2), m.height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(letterFont());
        const QFontMetrics m(p.font());
        int x = 0;
        for (const auto& a : m_antennas) {
            p.setPen(toneColor(a.tone, this));
            p.drawText(QRect(x, 0, m.horizontalAdvance(QChar(a.letter)), height()), Qt::AlignCenter, QString(QChar(a.letter)));
            x += m.horizontalAdvance(QChar(a.letter)) + 2;
        }
    }

private:
    QFont letterFont() const {
        QFont f = font();
        f.setPointSize(9);
        f.setBold(true);
        return f;
    }
    std::vector<ShureWireless::Screen::Antenna> m_antennas;
};

}  // namespace ShureStripParts

using namespace ShureStripParts;

ShureChannelStrip::ShureChannelStrip(ShureSectionController& section, int channel, QWidget* parent)
    : QWidget(parent), m_section(section), m_channel(channel) {
    setObjectName(QStringLiteral("channelStrip%1").arg(channel));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);

    // Header.
    m_header = new QWidget(this);
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    m_number = caption(QString::number(channel), m_header, secondary(this));
    m_number->setFont(digits(m_number->font()));
    header->addWidget(m_number);
    m_name = new ElidedLabel(QString(), m_header);
    QFont nameFont = sized(font(), 3);
    nameFont.setWeight(QFont::DemiBold);
    m_name->setFont(nameFont);
    header->addWidget(m_name, 1);
    m_identify = new QToolButton(m_header);
    m_identify->setAutoRaise(true);
    Icons::setButtonSymbol(m_identify, "light.beacon.max", tr("Flash this channel on the receiver"));
    connect(m_identify, &QToolButton::clicked, this, [this] { m_section.flash(m_channel); });
    header->addWidget(m_identify);
    m_header->installEventFilter(this);
    m_name->installEventFilter(this);
    column->addWidget(m_header);

    // Transmitter.
    auto* tx = new QHBoxLayout;
    tx->setSpacing(6);
    m_micIcon = Icons::symbolLabel("mic.fill", secondary(this), 14);
    tx->addWidget(m_micIcon);
    m_transmitter = new ElidedLabel(QString(), this);
    tx->addWidget(m_transmitter, 1);
    m_battery = new Battery(this);
    tx->addWidget(m_battery);
    m_batteryText = caption(QString(), this, secondary(this));
    tx->addWidget(m_batteryText);
    m_txMuted = caption(tr("TX MUTED"), this, StateColors::red());
    m_txMuted->setFont(sized(font(), -3, true));
    tx->addWidget(m_txMuted);
    column->addLayout(tx);

    // Frequency. The warnings keep to the right and take a row of their own where a narrow strip has
    // no room for them beside the frequency.
    auto* freqRow = new QWidget(this);
    auto* freq = new FlowLayout(freqRow, 6);
    freq->setContentsMargins(0, 0, 0, 0);
    m_frequency = Ui::plainLabel(QString(), freqRow);
    m_frequency->setFont(digits(font()));
    freq->addWidget(m_frequency);
    m_groupChannel = caption(QString(), freqRow, secondary(this));
    freq->addWidget(m_groupChannel);
    m_interference = warningLabel("exclamationmark.triangle.fill", tr("Interference"), freqRow);
    freq->addWidget(m_interference, FlowLayout::Placement::trailing);
    m_encryption = warningLabel("lock.trianglebadge.exclamationmark", tr("Encryption"), freqRow);
    freq->addWidget(m_encryption, FlowLayout::Placement::trailing);
    column->addWidget(freqRow);

    // Meters.
    const auto meterRow = [this, column](const QString& title, const QColor& color, MeterBar*& bar, QLabel*& value,
                                         Antennas** antennas) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        auto* label = caption(title, this, secondary(this));
        label->setFixedWidth(36);
        row->addWidget(label);
        bar = new MeterBar(color, this);
        row->addWidget(bar, 1);
        if (antennas) {
            *antennas = new Antennas(this);
            (*antennas)->setVisible(false);
            row->addWidget(*antennas);
        }
        value = caption(QString(), this, secondary(this));
        value->setFont(digits(sized(font(), -3)));
        value->setFixedWidth(58);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(value);
        column->addLayout(row);
    };
    meterRow(tr("RF"), StateColors::accent(), m_rfBar, m_rfValue, &m_antennas);
    meterRow(tr("Audio"), StateColors::green(), m_audioBar, m_audioValue, nullptr);

    // Gain and mute.
    auto* gain = new QHBoxLayout;
    gain->addWidget(Ui::plainLabel(tr("Gain"), this));
    m_gain = Ui::plainLabel(QString(), this);
    m_gain->setFont(digits(font()));
    // As wide as the widest gain text, so that no value runs under the stepper.
    const QFontMetrics gainMetrics(m_gain->font());
    int gainWidth = 56;
    for (const char* text : {"+42 dB", "-18 dB", "\u2014"})
        gainWidth = std::max(gainWidth, gainMetrics.horizontalAdvance(QString::fromUtf8(text)) + 2 * m_gain->margin());
    m_gain->setMinimumWidth(gainWidth);
    m_gain->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gain->addWidget(m_gain);
    // The stepper: two small buttons side by side.
    auto* stepper = new QHBoxLayout;
    stepper->setSpacing(2);
    const auto stepButton = [this, stepper](const QString& text, const QString& name, int step) {
        auto* button = new QToolButton(this);
        button->setText(text);
        button->setAccessibleName(name);
        button->setFixedWidth(std::max(22, button->fontMetrics().horizontalAdvance(text) + 10));
        connect(button, &QToolButton::clicked, this, [this, step] { m_section.stepGain(m_channel, step); });
        stepper->addWidget(button);
        return button;
    };
    m_gainDown = stepButton(QStringLiteral("\u2212"), tr("Gain down"), -1);
    m_gainUp = stepButton(QStringLiteral("+"), tr("Gain up"), +1);
    gain->addLayout(stepper);
    gain->addStretch(1);
    m_mute = new QPushButton(tr("Mute"), this);
    m_mute->setCheckable(true);
    // Narrower than a dialog button may be: the row is as wide as a 220-point strip allows.
    m_mute->setMinimumWidth(m_mute->fontMetrics().horizontalAdvance(m_mute->text()) + 16);
    // The button shows the receiver's state: a click sends the change and puts the button back.
    connect(m_mute, &QPushButton::clicked, this, [this](bool on) {
        m_mute->setChecked(m_shown.muted);
        m_section.setMute(m_channel, on);
    });
    gain->addWidget(m_mute);
    column->addLayout(gain);
}

void ShureChannelStrip::setStrip(const ShureWireless::Screen::Strip& s) {
    if (!m_first && s == m_shown) return;
    m_first = false;
    m_shown = s;
    m_name->setFullText(qs(s.name));
    m_micIcon->setVisible(s.hasTransmitter);
    m_transmitter->setFullText(qs(s.transmitter));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, s.hasTransmitter ? palette().color(QPalette::WindowText) : secondary(this));
    m_transmitter->setPalette(p);
    m_battery->set(s.litSegments, s.batteryLow);
    Ui::setPlainText(m_batteryText, qs(s.battery));
    m_batteryText->setVisible(!s.battery.empty());
    m_txMuted->setVisible(s.txMuted);
    Ui::setPlainText(m_frequency, qs(s.frequency));
    Ui::setPlainText(m_groupChannel, qs(s.groupChannel.value_or(std::string())));
    m_groupChannel->setVisible(s.groupChannel.has_value());
    m_interference->setVisible(s.interference);
    m_encryption->setVisible(s.encryption);
    m_rfBar->set(s.rf.fraction);
    Ui::setPlainText(m_rfValue, qs(s.rf.value));
    m_antennas->set(s.antennas);
    m_audioBar->set(s.audio.fraction);
    Ui::setPlainText(m_audioValue, qs(s.audio.value));
    Ui::setPlainText(m_gain, qs(s.gain));
    m_mute->setVisible(s.showsMute);
    m_mute->setChecked(s.muted);
    QPalette mp = m_mute->palette();
    mp.setColor(QPalette::Button, s.muted ? StateColors::red() : palette().color(QPalette::Button));
    m_mute->setPalette(mp);
    update();
}

QDialog* ShureChannelStrip::openRename() {
    auto* dialog = new ShureRenameDialog(m_channel, QString::fromStdString(
        ShureWireless::Screen::channelRecord(m_section.client() ? m_section.client()->receiver() : ShureWireless::Receiver(),
                                             m_channel).name), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { m_section.rename(m_channel, dialog->field()->text()); });
    dialog->open();
    return dialog;
}

bool ShureChannelStrip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        openRename();
        return true;
    }
    if (event->type() == QEvent::ContextMenu && watched == m_header) {
        QMenu menu;
        menu.addAction(tr("Rename\u2026"), this, [this] { openRename(); });
        menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ShureChannelStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, 10, 10);
    p.fillPath(path, palette().color(QPalette::Base));
    QColor border = m_shown.muted ? StateColors::red() : secondary(this);
    border.setAlphaF(m_shown.muted ? 0.6 : 0.15);
    p.setPen(QPen(border, 1));
    p.drawPath(path);
}

ShureRenameDialog::ShureRenameDialog(int channel, const QString& name, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Rename channel %1").arg(channel));
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Ui::sectionTitle(windowTitle(), this));
    m_field = new QLineEdit(name, this);
    m_field->setPlaceholderText(tr("Up to 8 characters"));
    column->addWidget(m_field);
    auto* buttons = new QDialogButtonBox(this);
    m_rename = buttons->addButton(tr("Rename"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    // Return in the field does nothing of its own.
    m_rename->setAutoDefault(false);
    m_rename->setDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}
