#pragma once
// The router's outputs as a list: a model whose rows (name, source line, lock mark) change in place when
// the router reports a change, and a delegate that draws a row: the number, the name over its source,
// and the lock mark, whose help shows when the pointer rests on it.
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <string>
#include <vector>

#include "Ui/KeyedListModel.h"
#include "Video/Videohub.h"

struct VideohubOutputRow {
    long long output = 0;
    std::string name;
    std::string source;
    std::string lockTone;  // "orange", "red" or empty: no mark
    std::string lockHelp;
    long long key() const { return output; }
    bool operator==(const VideohubOutputRow&) const = default;
};

class VideohubOutputListModel : public KeyedListModel<VideohubOutputRow> {
    Q_OBJECT
public:
    enum Role {
        outputRole = Qt::UserRole + 1,
        sourceRole,
        lockToneRole,
        lockHelpRole,
    };

    explicit VideohubOutputListModel(QObject* parent = nullptr);

    // One row per listed output, in the order given.
    void setOutputs(const Videohub::State& state, const std::vector<long long>& outputs);

    QVariant data(const QModelIndex& index, int role) const override;
};

class VideohubOutputDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where a row's lock mark is drawn.
    static QRect lockRect(const QRect& row);

private:
    QPixmap lock(const QString& tone, qreal devicePixelRatio) const;
    mutable QHash<QString, QPixmap> m_locks;
};
