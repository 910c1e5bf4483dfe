#include "Ui/CardGrid.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>

namespace {

// A card's height at the column width; a layout that gives none for a width (-1) gives its size hint.
int heightOf(const QWidget* card, int width) {
    const int forWidth = card->hasHeightForWidth() ? card->heightForWidth(width) : -1;
    return forWidth > 0 ? forWidth : card->sizeHint().height();
}

}  // namespace

CardGrid::CardGrid(Factory factory, QWidget* parent, int minimumColumn)
    : QScrollArea(parent), m_factory(std::move(factory)), m_minimumColumn(minimumColumn), m_relayout(this, [this] { place(); }) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    setWidget(m_content);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_placing) notePlace();
        m_relayout.request();
    });
    // The bar showing or hiding changes the room the columns share.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { m_relayout.request(); });
}

void CardGrid::setKeys(const std::vector<QString>& keys) {
    m_keys = keys;
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (std::find(keys.begin(), keys.end(), it->first) == keys.end()) {
            it->second->hide();
            it->second->setParent(nullptr);
            it->second->deleteLater();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    place();
}

void CardGrid::setHeader(QWidget* header) {
    if (m_header == header) return;
    if (m_header) {
        // Out of the grid at once; deleted later, as its own button may be what replaced it.
        m_header->hide();
        m_header->setParent(nullptr);
        m_header->deleteLater();
    }
    m_header = header;
    if (m_header) {
        m_header->setParent(m_content);
        m_header->installEventFilter(this);
        m_header->show();
    }
    place();
}

void CardGrid::setMaximumColumns(int columns) {
    m_maximumColumns = std::max(0, columns);
    place();
}

QWidget* CardGrid::card(const QString& key) const {
    const auto found = m_cards.find(key);
    return found == m_cards.end() ? nullptr : found->second;
}

bool CardGrid::focusNextPrevChild(bool next) {
    // A card that hides the control holding the focus (its controls go while it connects again) would have
    // the focus handed to the next control and the list scrolled to it, away from where the user is: the
    // list itself takes the focus instead.
    const QWidget* focused = QApplication::focusWidget();
    if (focused && !focused->isVisible() && widget()->isAncestorOf(focused)) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QScrollArea::focusNextPrevChild(next);
}

void CardGrid::resizeEvent(QResizeEvent* event) {
    {
        // A taller area may cut the list's range short; the place kept is still the user's.
        const QScopedValueRollback placing(m_placing, true);
        QScrollArea::resizeEvent(event);
    }
    place();
}

bool CardGrid::eventFilter(QObject* watched, QEvent* event) {
    // A card that grows or shrinks (a message appears) is measured again at once, before it is drawn
    // squeezed into its old height, and the cards below it move.
    if (event->type() == QEvent::LayoutRequest) place();
    return QScrollArea::eventFilter(watched, event);
}

void CardGrid::place() {
    // An area narrower than one column of the minimum width still holds one, as wide as the area: wider, its
    // right part would be out of sight, as nothing scrolls sideways.
    const int width = viewport()->width();
    const int room = std::max(0, width - 2 * margin);
    m_columns = std::max(1, (room + spacing) / (m_minimumColumn + spacing));
    if (m_maximumColumns > 0) m_columns = std::min(m_columns, m_maximumColumns);
    const int column = (room - (m_columns - 1) * spacing) / m_columns;
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();

    int y = margin;
    if (m_header) {
        const int height = m_header->hasHeightForWidth() ? m_header->heightForWidth(room) : m_header->sizeHint().height();
        m_header->setGeometry(margin, y, room, height);
        y += height + spacing;
    }
    for (std::size_t row = 0; row * std::size_t(m_columns) < m_keys.size(); ++row) {
        int rowHeight = 0;
        const std::size_t first = row * std::size_t(m_columns);
        const std::size_t last = std::min(m_keys.size(), first + std::size_t(m_columns));
        // The row is made once any part of it would show.
        const bool shown = y < bottom && y + m_estimate > top;
        for (std::size_t i = first; i < last; ++i) {
            QWidget* card = this->card(m_keys[i]);
            if (!card && shown) {
                card = m_factory(m_keys[i]);
                card->setParent(m_content);
                card->installEventFilter(this);
                m_cards.emplace(m_keys[i], card);
                card->show();
            }
            const int height = card ? heightOf(card, column) : m_estimate;
            if (card) m_estimate = std::max(m_estimate, height);
            rowHeight = std::max(rowHeight, height);
        }
        for (std::size_t i = first; i < last; ++i) {
            if (QWidget* card = this->card(m_keys[i])) {
                const int x = margin + int(i - first) * (column + spacing);
                card->setGeometry(x, y, column, heightOf(card, column));
            }
        }
        y += rowHeight + spacing;
    }
    const QScopedValueRollback placing(m_placing, true);
    m_content->resize(width, y - spacing + margin);
    // The place the user scrolled to is kept, not the scroll bar's value: a card that grows or shrinks (one
    // connecting again) moves the cards around it, not the cards the user looks at, and a list cut short for a
    // moment, which the bar follows, comes back to that place when it grows again.
    QScrollBar* bar = verticalScrollBar();
    switch (m_place) {
    case Place::top: bar->setValue(0); break;
    case Place::end: bar->setValue(bar->maximum()); break;
    case Place::widget:
        if (m_anchor && m_anchor->parentWidget() == m_content && !m_anchor->isHidden()) {
            bar->setValue(m_anchor->y() - m_anchorOffset);
        } else {
            // The widget went: the list stays where it is, and that is the place from now on.
            notePlace();
        }
        break;
    }
}

void CardGrid::notePlace() {
    const QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    m_anchor = nullptr;
    if (top <= 0) {
        m_place = Place::top;
    } else if (top >= bar->maximum()) {
        m_place = Place::end;
    } else if (QWidget* anchor = firstInView(top)) {
        m_place = Place::widget;
        m_anchor = anchor;
        m_anchorOffset = anchor->y() - top;
    } else {
        m_place = Place::top;
    }
}

QWidget* CardGrid::firstInView(int top) const {
    const int bottom = top + viewport()->height();
    QWidget* whole = nullptr;
    QWidget* partly = nullptr;
    const auto earlier = [](const QWidget* a, const QWidget* b) {
        return !b || a->y() < b->y() || (a->y() == b->y() && a->x() < b->x());
    };
    const auto consider = [&](QWidget* widget) {
        if (!widget || widget->isHidden() || widget->y() > bottom || widget->geometry().bottom() < top) return;
        if (widget->y() >= top && earlier(widget, whole)) whole = widget;
        if (earlier(widget, partly)) partly = widget;
    };
    consider(m_header);
    for (const auto& [key, card] : m_cards) consider(card);
    return whole ? whole : partly;
}
