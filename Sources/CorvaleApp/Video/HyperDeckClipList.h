#pragma once
// The deck's clips as a list: a model that is left alone when a transport answer brings the same clips and
// the same current clip, changes only the rows whose clip or current mark changed, and a delegate that
// draws a row: the id, the name and the duration, all semibold on the current clip.
#include <QStyledItemDelegate>

#include "Ui/KeyedListModel.h"
#include "Video/HyperDeck.h"

struct HyperDeckClipRow {
    HyperDeck::Clip clip;
    bool current = false;
    long long key() const { return clip.id; }
    bool operator==(const HyperDeckClipRow&) const = default;
};

class HyperDeckClipListModel : public KeyedListModel<HyperDeckClipRow> {
    Q_OBJECT
public:
    enum Role {
        idRole = Qt::UserRole + 1,
        durationRole,
        currentRole,
    };

    explicit HyperDeckClipListModel(QObject* parent = nullptr);

    // The state's clips, each marked current or not; nothing happens when neither changed.
    void setClips(const HyperDeck::State& state);

    QVariant data(const QModelIndex& index, int role) const override;
};

class HyperDeckClipDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Fonts {
        QFont name, id, duration;
    };
    // Where a row's texts go: the duration whole at the right, the name in what is left, cut with "…".
    struct Layout {
        Fonts fonts;
        QRect id, name, duration;
        QString shownName;
    };

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    static Layout layoutOf(const QStyleOptionViewItem& option, const QModelIndex& index);
    // The row's help; a name cut in the row leads it, whole.
    static QString toolTip(const QStyleOptionViewItem& option, const QModelIndex& index);
};
