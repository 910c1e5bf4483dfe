#pragma once
// The received streams as a list: a model that changes only the rows whose stream (or whose look: the
// state text, dimmed or not) changed, and a delegate that draws a row's two lines.
#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <chrono>
#include <vector>

#include "DMX/DMXReceiver.h"

class DMXStreamListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        idRole = Qt::UserRole + 1,
        protocolRole,
        universeRole,
        stateRole,
        detailRole,
        dimmedRole,
        sACNRole,
    };

    explicit DMXStreamListModel(QObject* parent = nullptr);

    // Takes the receiver's list with the time to measure ages against. The same ids in the same order
    // update the changed rows in place; any other list resets the model.
    void setStreams(const std::vector<DMXReceiver::Stream>& streams, std::chrono::steady_clock::time_point now);
    const std::vector<DMXReceiver::Stream>& streams() const { return m_streams; }
    int row(const std::string& id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Look {
        std::string state;
        bool dimmed = false;
        bool operator==(const Look&) const = default;
    };
    static Look lookOf(const DMXReceiver::Stream& stream, std::chrono::steady_clock::time_point now);

    std::vector<DMXReceiver::Stream> m_streams;
    std::vector<Look> m_looks;
};

class DMXStreamDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
