#include "Audio/ShureReceiverSection.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Audio/ShureBackdrop.h"
#include "Audio/ShureChannelStrip.h"
#include "Audio/ShureNetworkSheet.h"
#include "Platform/QtText.h"
#include "Ui/AdaptiveGrid.h"
#include "Ui/ElidedLabel.h"
#include "Ui/FlowLayout.h"
#include "Ui/Icons.h"
#include "Ui/ShureModeBadge.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

using ShureWireless::Screen::ChannelArea;
using ShureWireless::Screen::Link;

namespace {

constexpr int stripMinimumWidth = 220;

class Dot : public QWidget {
public:
    using QWidget::QWidget;
    void setColor(const QColor& color) {
        if (color == m_color) return;
        m_color = color;
        update();
    }
    QSize sizeHint() const override { return {9, 9}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(QRectF((width() - 9) / 2.0, (height() - 9) / 2.0, 9, 9));
    }

private:
    QColor m_color;
};

QColor secondary(const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }

void tint(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

}  // namespace

ShureReceiverSection::ShureReceiverSection(ShureReceiverClient& client, std::function<void()> remove,
                                           std::function<void(const QString&)> move, Options options, QWidget* parent)
    : QWidget(parent), m_controller(client, std::move(remove), std::move(move), std::move(options.probe)),
      m_clock(options.clock ? options.clock : ShureClock::system()) {
    setObjectName(QStringLiteral("receiverSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    // The names, the badge and the buttons on one row where they fit; in a narrow pane they take more rows,
    // Identify and the menu against the right edge, instead of holding the section wider than the pane.
    auto* headerBox = new QWidget(this);
    auto* header = new FlowLayout(headerBox, 8);
    auto* nameBox = new QWidget(headerBox);
    auto* nameRow = new QHBoxLayout(nameBox);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(8);
    auto* dot = new Dot(nameBox);
    dot->setFixedSize(9, 9);
    m_dot = dot;
    nameRow->addWidget(m_dot);
    m_model = Ui::plainLabel(QString(), nameBox);
    QFont headline = font();
    headline.setBold(true);
    m_model->setFont(headline);
    nameRow->addWidget(m_model);
    header->addWidget(nameBox);
    m_deviceID = Ui::plainLabel(QString(), headerBox);
    tint(m_deviceID, secondary(this));
    header->addWidget(m_deviceID);
    m_host = Ui::secondaryLabel(qs(client.host().toStdString()), headerBox);
    header->addWidget(m_host);
    m_firmware = Ui::plainLabel(QString(), headerBox);
    QFont small = font();
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 2));
    m_firmware->setFont(small);
    QColor tertiary = secondary(this);
    tertiary.setAlphaF(0.6);
    tint(m_firmware, tertiary);
    header->addWidget(m_firmware);
    auto* badgeBox = new QWidget(headerBox);
    m_badgeSlot = new QHBoxLayout(badgeBox);
    m_badgeSlot->setContentsMargins(0, 0, 0, 0);
    badgeBox->hide();  // until there is a badge
    header->addWidget(badgeBox);
    m_failure = new ElidedLabel(QString(), headerBox);
    m_failure->setFont(small);
    tint(m_failure, StateColors::orange());
    header->addWidget(m_failure, FlowLayout::Placement::fill);
    m_identify = new QPushButton(tr("Identify"), headerBox);
    connect(m_identify, &QPushButton::clicked, &m_controller, &ShureSectionController::identify);
    header->addWidget(m_identify, FlowLayout::Placement::trailing);
    m_menuButton = new QToolButton(headerBox);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    Icons::setButtonSymbol(m_menuButton, "ellipsis.circle", tr("More"));
    m_menu = new QMenu(m_menuButton);
    m_networkAction = m_menu->addAction(tr("Network Settings\u2026"), this, [this] { openNetwork(); });
    m_networkDivider = m_menu->addSeparator();
    // Removing deletes this section: not while its menu is still handling the click.
    m_menu->addAction(tr("Remove from List"), this, [this] { Ui::post(this, [this] { m_controller.remove(); }); });
    m_menuButton->setMenu(m_menu);
    header->addWidget(m_menuButton, FlowLayout::Placement::trailing);
    column->addWidget(headerBox);

    m_spinner = new QProgressBar(this);
    m_spinner->setRange(0, 0);
    m_spinner->setMaximumWidth(80);
    m_spinner->setMaximumHeight(8);
    m_spinner->setTextVisible(false);
    column->addWidget(m_spinner, 0, Qt::AlignLeft);
    m_grid = new AdaptiveGrid(stripMinimumWidth, 10, this);
    column->addWidget(m_grid);

    connect(&client, &ShureReceiverClient::statusChanged, this, &ShureReceiverSection::requestRedraw);
    connect(&client, &ShureReceiverClient::receiverChanged, this, &ShureReceiverSection::requestRedraw);
    connect(&m_controller, &ShureSectionController::netModeChanged, this, &ShureReceiverSection::drawBadge);
    redraw();
    drawBadge();
}

void ShureReceiverSection::requestRedraw() {
    if (m_pending) return;
    m_pending = m_clock->schedule(redrawInterval, this, [this] {
        m_pending = 0;
        redraw();
    });
}

void ShureReceiverSection::flush() {
    if (!m_pending) return;
    m_clock->cancel(m_pending);
    m_pending = 0;
    redraw();
}

void ShureReceiverSection::redraw() {
    ++m_redraws;
    const auto h = m_controller.header();
    const Link link = m_controller.link();
    static_cast<Dot*>(m_dot)->setColor(link == Link::connected    ? StateColors::green()
                                       : link == Link::connecting ? StateColors::yellow()
                                                                  : StateColors::red());
    Ui::setPlainText(m_model, qs(h.model));
    // A long device ID is cut at 240 points and whole in the tooltip.
    const QString deviceID = qs(h.deviceID.value_or(std::string()));
    Ui::setPlainText(m_deviceID, m_deviceID->fontMetrics().elidedText(deviceID, Qt::ElideRight, 240));
    m_deviceID->setToolTip(deviceID);
    m_deviceID->setVisible(h.deviceID.has_value());
    Ui::setPlainText(m_firmware, qs(h.firmware.value_or(std::string())));
    m_firmware->setVisible(h.firmware.has_value());
    m_failure->setFullText(qs(h.failure.value_or(std::string())));
    m_failure->setVisible(h.failure.has_value());
    m_identify->setEnabled(h.identifyEnabled);
    m_networkAction->setVisible(h.hasNetworkItem);
    m_networkDivider->setVisible(h.hasNetworkItem);
    m_networkAction->setEnabled(h.networkEnabled);

    const ChannelArea area = m_controller.channelArea();
    m_spinner->setVisible(area.kind == ChannelArea::Kind::spinner);
    const int count = area.kind == ChannelArea::Kind::strips ? area.count : 0;
    if (stripCount() != count) {
        std::vector<QWidget*> strips;
        for (int channel = 1; channel <= count; ++channel) strips.push_back(new ShureChannelStrip(m_controller, channel));
        m_grid->setCells(std::move(strips));
    }
    m_grid->setVisible(count > 0);
    for (int channel = 1; channel <= count; ++channel) strip(channel)->setStrip(m_controller.strip(channel));
}

void ShureReceiverSection::drawBadge() {
    const auto mode = m_controller.badgeMode();
    if (m_badge) {
        delete m_badge;
        m_badge = nullptr;
    }
    m_badgeSlot->parentWidget()->setVisible(mode.has_value());
    if (!mode) return;
    const auto& r = *m_controller.netMode();
    m_badge = new ShureModeBadge(*mode, {r.mode, r.control, r.primary, r.secondary}, m_badgeSlot->parentWidget());
    m_badgeSlot->addWidget(m_badge);
}

ShureChannelStrip* ShureReceiverSection::strip(int channel) const {
    const auto& cells = m_grid->cells();
    if (channel < 1 || channel > int(cells.size())) return nullptr;
    return static_cast<ShureChannelStrip*>(cells[std::size_t(channel - 1)]);
}

int ShureReceiverSection::stripCount() const { return int(m_grid->cells().size()); }

ShureNetworkSheet* ShureReceiverSection::openNetwork() {
    auto* client = m_controller.client();
    if (!client || !m_controller.header().networkEnabled) return nullptr;
    m_controller.readNetwork();
    if (m_sheet) return m_sheet;
    m_sheet = new ShureNetworkSheet(*client, m_controller.moveAction(), m_controller.netMode(), m_clock, this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
    return m_sheet;
}

void ShureReceiverSection::paintEvent(QPaintEvent*) { ShureBackdrop::paint(*this, 0.06, 12); }
