#include "Switches/NetgearPortTile.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Platform/QtText.h"
#include "Switches/MACAddress.h"
#include "Ui/ElidedLabel.h"
#include "Ui/Icons.h"
#include "Ui/MenuText.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

QColor secondary(const QWidget* widget) { return widget->palette().color(QPalette::PlaceholderText); }

// The tile's 8-point dot.
class TileDotWidget : public QWidget {
public:
    explicit TileDotWidget(QWidget* parent) : QWidget(parent) { setFixedSize(8, 8); }
    void setColor(const QColor& color) {
        m_color = color;
        update();
    }
    const QColor& color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(rect());
    }

private:
    QColor m_color;
};

QFont smaller(QFont font, double factor) {
    font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

QLabel* captionLabel(QWidget* parent, double factor, bool secondaryColour) {
    auto* label = Ui::plainLabel(QString(), parent);
    label->setFont(smaller(label->font(), factor));
    if (secondaryColour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, secondary(label));
        label->setPalette(palette);
    }
    return label;
}

// Tooltips guess rich text: the switch's text is escaped inside markup of ours, so it shows as it is.
QString plainToolTip(const QString& text) {
    return text.isEmpty() ? QString() : QStringLiteral("<span>") + text.toHtmlEscaped() + QStringLiteral("</span>");
}

}  // namespace

NetgearPortTile::NetgearPortTile(std::function<void(NetgearRules::TileAction)> onAction, QWidget* parent)
    : QFrame(parent), m_onAction(std::move(onAction)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    m_dot = new TileDotWidget(this);
    header->addWidget(m_dot);
    m_title = Ui::plainLabel(QString(), this);
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::Medium);
    m_title->setFont(titleFont);
    header->addWidget(m_title);
    header->addStretch();
    m_menu = new QToolButton(this);
    m_menu->setAutoRaise(true);
    m_menu->setPopupMode(QToolButton::InstantPopup);
    m_menu->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    Icons::setButtonSymbol(m_menu, "ellipsis", tr("Port actions"));
    m_menu->setMenu(new QMenu(m_menu));
    header->addWidget(m_menu);
    layout->addLayout(header);

    m_description = new ElidedLabel(QString(), this);
    m_description->setFont(smaller(m_description->font(), 0.9));
    layout->addWidget(m_description);
    m_status = captionLabel(this, 0.9, true);
    layout->addWidget(m_status);
    m_lldp = captionLabel(this, 0.85, true);
    layout->addWidget(m_lldp);

    m_poeRow = new QWidget(this);
    auto* poe = new QHBoxLayout(m_poeRow);
    poe->setContentsMargins(0, 0, 0, 0);
    poe->setSpacing(4);
    m_poe = captionLabel(m_poeRow, 0.85, false);
    m_poe->setWordWrap(true);  // "PoE Delivering · 30.0 W · Class 4" beside "Cycle" in a narrow column
    poe->addWidget(m_poe, 1);
    m_cycle = new QPushButton(tr("Cycle"), m_poeRow);
    m_cycle->setFont(smaller(m_cycle->font(), 0.85));
    connect(m_cycle, &QPushButton::clicked, this, [this] { m_onAction(NetgearRules::TileAction::cycle); });
    poe->addWidget(m_cycle);
    layout->addWidget(m_poeRow);

    m_vlans = captionLabel(this, 0.85, true);
    layout->addWidget(m_vlans);
    m_devices = new QPushButton(this);
    m_devices->setFlat(true);
    m_devices->setCursor(Qt::PointingHandCursor);
    m_devices->setFont(smaller(m_devices->font(), 0.85));
    m_devices->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); border: none; text-align: left; padding: 0; }"));
    connect(m_devices, &QPushButton::clicked, this, &NetgearPortTile::toggleDevices);
    layout->addWidget(m_devices, 0, Qt::AlignLeft);
    layout->addStretch();
}

void NetgearPortTile::setPort(const Netgear::Port& port, std::vector<Netgear::FDBEntry> macs,
                              const std::map<std::string, std::string>& names) {
    m_port = port;
    m_macs = std::move(macs);
    m_names = names;
    using NetgearRules::TileDot;
    const auto dot = NetgearRules::tileDot(port);
    QColor faint = StateColors::grey();
    faint.setAlphaF(0.4);
    static_cast<TileDotWidget*>(m_dot)->setColor(dot == TileDot::red ? StateColors::red() : dot == TileDot::green ? StateColors::green() : faint);
    m_title->setText(tr("Port %1").arg(port.id));
    m_description->setVisible(port.description.has_value());
    m_description->setFullText(qs(port.description.value_or("")));
    m_status->setText(qs(NetgearRules::tileStatus(port)));
    const auto lldp = NetgearRules::lldpLine(port);
    m_lldp->setVisible(lldp.has_value());
    m_lldp->setText(qs(lldp.value_or("")));
    m_lldp->setToolTip(plainToolTip(qs(NetgearRules::lldpTooltip(port))));
    m_poeRow->setVisible(port.hasPoE());
    m_poe->setText(qs(NetgearRules::poeText(port)));
    QPalette palette = m_poe->palette();
    palette.setColor(QPalette::WindowText, NetgearRules::poeDelivering(port) ? StateColors::orange() : secondary(this));
    m_poe->setPalette(palette);
    m_cycle->setEnabled(port.poeEnabled != false);
    const auto vlans = NetgearRules::vlanLine(port);
    m_vlans->setVisible(vlans.has_value());
    m_vlans->setText(qs(vlans.value_or("")));
    const auto devices = NetgearRules::devicesTitle(m_macs.size());
    m_devices->setVisible(devices.has_value());
    m_devices->setText(qs(devices.value_or("")));
    fillMenu();
    if (m_popup) {
        if (m_macs.empty())
            m_popup->close();
        else
            fillDevices();
    }
}

QString NetgearPortTile::statusText() const { return m_status->text(); }
QString NetgearPortTile::poeLine() const { return m_poeRow->isVisibleTo(this) ? m_poe->text() : QString(); }
QString NetgearPortTile::lldpToolTip() const { return qs(NetgearRules::lldpTooltip(m_port)); }

void NetgearPortTile::fillMenu() {
    QMenu* menu = m_menu->menu();
    menu->clear();
    for (const auto& entry : NetgearRules::tileMenu(m_port)) {
        QAction* action = menu->addAction(MenuText::escaped(qs(entry.title)));
        action->setEnabled(entry.enabled);
        const auto which = entry.action;
        connect(action, &QAction::triggered, this, [this, which] { m_onAction(which); });
    }
}

void NetgearPortTile::toggleDevices() {
    if (m_popup) {
        m_popup->close();
        return;
    }
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setAttribute(Qt::WA_DeleteOnClose);
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(4);
    fillDevices();
    m_popup->adjustSize();
    m_popup->move(m_devices->mapToGlobal(QPoint(0, m_devices->height())));
    m_popup->show();
}

void NetgearPortTile::fillDevices() {
    auto* layout = static_cast<QVBoxLayout*>(m_popup->layout());
    while (auto* item = layout->takeAt(0)) {
        if (auto* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    for (const auto& entry : m_macs) {
        auto* row = new QWidget(m_popup);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* mac = Ui::plainLabel(qs(UniFi::colonMAC(entry.mac)), row);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSizeF(mac->font().pointSizeF() * 0.9);
        mac->setFont(mono);
        mac->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(mac);
        if (entry.vlan) {
            auto* vlan = captionLabel(row, 0.9, true);
            vlan->setText(tr("VLAN %1").arg(*entry.vlan));
            line->addWidget(vlan);
        }
        if (const auto name = m_names.find(entry.mac); name != m_names.end()) {
            auto* label = captionLabel(row, 0.9, false);
            label->setText(qs(name->second));
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            line->addWidget(label);
        }
        line->addStretch();
        layout->addWidget(row);
    }
    m_popup->adjustSize();
}

void NetgearPortTile::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = secondary(this);
    fill.setAlphaF(0.08);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(path, fill);
    QFrame::paintEvent(event);
}
