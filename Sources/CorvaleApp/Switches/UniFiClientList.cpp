#include "Switches/UniFiClientList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

#include "Platform/QtText.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Icons.h"
#include "Ui/Ui.h"
#include "Switches/UniFiWidgets.h"

namespace {

namespace Columns = UniFiWidgets::ClientColumns;
constexpr int symbolWidth = 14;
constexpr int symbolGap = 5;

// The fonts of a row, from the list's own: the name and the address in its size (the address with digits of
// equal width), the rest in the caption size.
struct RowFonts {
    QFont name, address, caption, mac, port;
    explicit RowFonts(const QFont& base) : name(base), address(DetailWidgets::monospacedFont(base)), caption(base) {
        if (caption.pointSizeF() > 0) caption.setPointSizeF(caption.pointSizeF() * 0.85);
        mac = DetailWidgets::monospacedFont(caption);
        port = caption;
        port.setWeight(QFont::Medium);
    }
};

int nameWidth(const UniFiScreen::ClientRow& row, const RowFonts& fonts) {
    const int text = QFontMetrics(fonts.name).horizontalAdvance(qs(row.name));
    return row.link ? symbolWidth + symbolGap + text : text;
}

// The row's columns from the left of `row`, as a horizontal stack with a flexible space at its end: the
// name takes what it needs, down to its minimum when the row is short of room; the via text takes what is
// left of the row.
UniFiClientList::Cells layoutRow(const UniFiScreen::ClientRow& row, const QRect& rect, const RowFonts& fonts) {
    const bool network = row.network.has_value();
    int fixed = Columns::spacing + Columns::address + Columns::spacing + Columns::mac +
                (network ? Columns::spacing + Columns::network : 0);
    const int placeNeeds = row.place.empty() ? 0
                           : row.placeIsPort ? Columns::port
                                             : QFontMetrics(fonts.caption).horizontalAdvance(qs(row.place));
    if (!row.place.empty()) fixed += Columns::spacing + placeNeeds;
    UniFiClientList::Cells cells;
    const int name = std::max(Columns::nameMinimum, std::min(nameWidth(row, fonts), rect.width() - fixed));
    int x = rect.left();
    const auto next = [&](int width) {
        const QRect cell(x, rect.top(), width, rect.height());
        x += width + Columns::spacing;
        return cell;
    };
    cells.name = next(name);
    cells.address = next(Columns::address);
    cells.mac = next(Columns::mac);
    if (network) cells.network = next(Columns::network);
    if (!row.place.empty())
        cells.place = next(row.placeIsPort ? Columns::port : std::max(0, std::min(placeNeeds, rect.right() + 1 - x)));
    return cells;
}

void drawText(QPainter* painter, const QRect& cell, const QFont& font, const QColor& color, const QString& text) {
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(text, Qt::ElideRight, cell.width()));
}

// Draws a client row as the device pane's row widgets look: the link's symbol and name, the columns after it.
class ClientRowDelegate : public QStyledItemDelegate {
public:
    ClientRowDelegate(const UniFiClientModel& model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const UniFiScreen::ClientRow& row = m_model.row(index.row());
        const RowFonts fonts(option.font);
        const UniFiClientList::Cells cells = layoutRow(row, option.rect, fonts);
        const QColor text = option.palette.color(QPalette::Text);
        const QColor secondary = DetailWidgets::tone("secondary");
        painter->save();
        QRect name = cells.name;
        if (row.link) {
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            const QPixmap symbol = Icons::tinted(UniFiScreen::linkSymbol(*row.link), secondary, 12, ratio);
            painter->drawPixmap(QPoint(name.left() + (symbolWidth - 12) / 2, name.center().y() - 6), symbol);
            name.setLeft(name.left() + symbolWidth + symbolGap);
        }
        drawText(painter, name, fonts.name, text, qs(row.name));
        drawText(painter, cells.address, fonts.address, text, qs(row.address));
        drawText(painter, cells.mac, fonts.mac, secondary, qs(row.mac));
        if (cells.network) drawText(painter, *cells.network, fonts.caption, secondary, qs(*row.network));
        if (cells.place)
            drawText(painter, *cells.place, row.placeIsPort ? fonts.port : fonts.caption, row.placeIsPort ? text : secondary,
                     qs(row.place));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {Columns::nameMinimum, QFontMetrics(option.font).height() + 4};
    }

private:
    const UniFiClientModel& m_model;
};

}  // namespace

void UniFiClientModel::setClients(const std::vector<UniFi::Client>& clients, const std::vector<UniFi::Device>& devices,
                                  const UniFiScreen::ClientNetworks& networks) {
    std::vector<UniFiScreen::ClientRow> rows;
    rows.reserve(clients.size());
    for (const UniFi::Client& client : clients) rows.push_back(UniFiScreen::clientRow(client, std::nullopt, devices, networks));
    if (rows == m_rows) return;
    beginResetModel();
    m_rows = std::move(rows);
    m_search = std::make_unique<UniFiScreen::ClientSearch>(clients);
    m_shown = m_search->matches(m_query);
    endResetModel();
}

void UniFiClientModel::setSearch(const QString& search) {
    if (search == m_query) return;
    beginResetModel();
    m_query = search;
    m_shown = m_search ? m_search->matches(m_query) : std::vector<size_t>{};
    endResetModel();
}

int UniFiClientModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int UniFiClientModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count; }

const UniFiScreen::ClientRow& UniFiClientModel::row(int shownRow) const { return m_rows[m_shown[size_t(shownRow)]]; }

QVariant UniFiClientModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const UniFiScreen::ClientRow& shown = row(index.row());
    switch (index.column()) {
    case name:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return qs(shown.name);
        if (role == Qt::DecorationRole && shown.link)
            return Icons::tinted(UniFiScreen::linkSymbol(*shown.link), DetailWidgets::tone("secondary"), 12);
        if (role == Qt::ForegroundRole && shown.link) return QPalette().brush(QPalette::Link);
        break;
    case address:
        if (role == Qt::DisplayRole) return qs(shown.address);
        if (role == Qt::FontRole) return DetailWidgets::monospacedFont(QFont());
        break;
    case mac:
        if (role == Qt::DisplayRole) return qs(shown.mac);
        if (role == Qt::FontRole) return DetailWidgets::monospacedFont(QFont());
        if (role == Qt::ForegroundRole) return DetailWidgets::tone("secondary");
        break;
    case network:
        if (role == Qt::DisplayRole) return shown.network ? qs(*shown.network) : QString();
        if (role == Qt::ForegroundRole) return DetailWidgets::tone("secondary");
        break;
    case place:
        if (role == Qt::DisplayRole) return qs(shown.place);
        if (role == Qt::ForegroundRole && !shown.placeIsPort) return DetailWidgets::tone("secondary");
        break;
    default:
        break;
    }
    return {};
}

UniFiClientList::UniFiClientList(const QString& title, DeviceLink::CardFactory card, QWidget* parent)
    : QWidget(parent), m_card(std::move(card)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->addWidget(Ui::sectionTitle(title));
    top->addStretch(1);
    top->addWidget(UniFiWidgets::symbol("magnifyingglass", DetailWidgets::tone("secondary"), 14));
    m_search = new QLineEdit;
    m_search->setPlaceholderText(QStringLiteral("Search name, IP, MAC"));
    m_search->setAccessibleName(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    m_search->setMaximumWidth(260);
    top->addWidget(m_search);
    layout->addLayout(top);

    m_model = new UniFiClientModel(this);
    m_list = new QListView;
    m_list->setModel(m_model);
    m_list->setItemDelegate(new ClientRowDelegate(*m_model, m_list));
    m_list->setUniformItemSizes(true);
    m_list->setSpacing(2);  // 4 between rows
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    // The rows stand on the pane itself, as a stack of rows does, not on a white table.
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_list->setPalette(palette);
    m_list->setMouseTracking(true);
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list, 1);

    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& search) {
        m_model->setSearch(search);
        emit searchEdited(search);
    });
}

void UniFiClientList::setClients(const std::vector<UniFi::Client>& clients, const std::vector<UniFi::Device>& devices,
                                 const UniFiScreen::ClientNetworks& networks) {
    m_model->setClients(clients, devices, networks);
}

void UniFiClientList::setSearch(const QString& search) {
    if (m_search->text() != search) m_search->setText(search);
    m_model->setSearch(search);
}

UniFiClientList::Cells UniFiClientList::cells(int shownRow) const {
    return layoutRow(m_model->row(shownRow), m_list->visualRect(m_model->index(shownRow, 0)), RowFonts(m_list->font()));
}

int UniFiClientList::linkAt(const QPoint& point) const {
    const QModelIndex index = m_list->indexAt(point);
    if (!index.isValid() || !m_model->row(index.row()).link) return -1;
    return cells(index.row()).name.contains(point) ? index.row() : -1;
}

bool UniFiClientList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove:
            if (linkAt(static_cast<QMouseEvent*>(event)->position().toPoint()) >= 0)
                m_list->viewport()->setCursor(Qt::PointingHandCursor);
            else
                m_list->viewport()->unsetCursor();
            break;
        case QEvent::Leave: m_list->viewport()->unsetCursor(); break;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                if (const int row = linkAt(mouse->position().toPoint()); row >= 0) openCard(row);
            }
            break;
        }
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* UniFiClientList::openCard(int shownRow) {
    if (shownRow < 0 || shownRow >= m_model->rowCount()) return nullptr;
    const UniFiScreen::ClientRow& row = m_model->row(shownRow);
    if (!row.link) return nullptr;
    const UniFiScreen::Attached& link = *row.link;
    DeviceLink::Card card{link.name, link.ip, link.mac, link.network, std::nullopt, link.isUniFi};
    if (!row.location.empty()) card.location = row.location;
    const QRect cell = cells(shownRow).name;
    const QRect anchor(m_list->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    return DeviceLink::openCard(card, m_card, anchor, this);
}
