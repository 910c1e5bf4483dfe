#include "Switches/DeviceLink.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "Switches/UniFiWidgets.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Ui.h"

DeviceLink::DeviceLink(UniFiScreen::Attached attached, std::string location, bool showIP, CardFactory factory,
                       QWidget* parent)
    : QWidget(parent), m_attached(std::move(attached)), m_location(std::move(location)), m_factory(std::move(factory)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    QLabel* symbol = UniFiWidgets::symbol(UniFiScreen::linkSymbol(m_attached), DetailWidgets::tone("secondary"), 12);
    symbol->setFixedWidth(14);
    row->addWidget(symbol);
    auto* name = Ui::plainLabel(QString::fromStdString(m_attached.name));
    name->setObjectName(QStringLiteral("name"));
    row->addWidget(name);
    if (showIP && m_attached.ip) {
        QLabel* ip = Ui::secondaryLabel(QString::fromStdString(*m_attached.ip));
        ip->setObjectName(QStringLiteral("ip"));
        QFont font = DetailWidgets::monospacedFont(ip->font());
        font.setPointSizeF(font.pointSizeF() * 0.85);
        ip->setFont(font);
        row->addWidget(ip);
    }
    row->addStretch(1);
    setToolTip(QString::fromStdString(m_attached.name));
}

DeviceLink::Card DeviceLink::card() const {
    Card card{m_attached.name, m_attached.ip, m_attached.mac, m_attached.network, std::nullopt, m_attached.isUniFi};
    if (!m_location.empty()) card.location = m_location;
    return card;
}

void DeviceLink::open() {
    if (m_popover) return;
    m_popover = openCard(card(), m_factory, QRect(mapToGlobal(QPoint(0, 0)), size()), this);
}

QWidget* DeviceLink::openCard(const Card& card, const CardFactory& factory, const QRect& anchor, QWidget* parent) {
    if (!factory) return nullptr;
    auto* popover = new QFrame(parent, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    if (QWidget* content = factory(card, popover)) layout->addWidget(content);
    popover->adjustSize();
    // Beside the anchor's trailing edge, moved back onto the screen when it would leave it.
    QPoint at(anchor.right() + 4, anchor.center().y() - popover->height() / 2);
    if (const QScreen* screen = parent ? parent->screen() : nullptr) {
        const QRect room = screen->availableGeometry();
        at.setX(std::min(at.x(), room.right() - popover->width()));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - popover->height())));
    }
    popover->move(at);
    popover->show();
    return popover;
}

void DeviceLink::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open();
    QWidget::mouseReleaseEvent(event);
}

void DeviceLink::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        open();
        return;
    }
    QWidget::keyPressEvent(event);
}
