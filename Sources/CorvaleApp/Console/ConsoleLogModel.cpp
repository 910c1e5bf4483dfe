#include "Console/ConsoleLogModel.h"

#include <QLocale>

#include <algorithm>

#include "Console/DeviceDetailRules.h"
#include "Platform/DateTexts.h"

ConsoleLogModel::ConsoleLogModel(ConsoleSession* session, QObject* parent) : QAbstractListModel(parent), m_session(session) {
    if (!session) return;
    m_rows = int(session->log().size());
    connect(session, &ConsoleSession::logAppended, this, &ConsoleLogModel::appended);
    connect(session, &ConsoleSession::logCleared, this, &ConsoleLogModel::cleared);
}

void ConsoleLogModel::setShowHex(bool on) {
    if (on == m_showHex) return;
    m_showHex = on;
    if (m_rows > 0) emit dataChanged(index(0), index(m_rows - 1), {Qt::DisplayRole, Qt::AccessibleTextRole});
}

QString ConsoleLogModel::marker(ConsoleSession::LogEntry::Kind kind) {
    using Kind = ConsoleSession::LogEntry::Kind;
    switch (kind) {
    case Kind::sent: return QStringLiteral("\u2192");
    case Kind::received: return QStringLiteral("\u2190");
    case Kind::info: return QStringLiteral("\u2022");
    case Kind::error: return QStringLiteral("!");
    }
    return {};
}

QString ConsoleLogModel::timeText(const QDateTime& time) {
    const QLocale locale;
    return locale.toString(time.toLocalTime().time(), DateTexts::timeWithSecondsFormat(locale));
}

int ConsoleLogModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

QString ConsoleLogModel::message(const ConsoleSession::LogEntry& entry) const {
    std::optional<std::string> note;
    if (entry.note) note = entry.note->toStdString();
    const std::string text = DeviceDetailRules::logMessage(entry.bytes, note, m_showHex, entry.omitted);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QVariant ConsoleLogModel::data(const QModelIndex& index, int role) const {
    if (!m_session || !index.isValid() || index.row() >= m_rows) return {};
    const auto& log = m_session->log();
    if (std::size_t(index.row()) >= log.size()) return {};
    const auto& entry = log[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return message(entry);
    case kindRole: return int(entry.kind);
    case timeRole: return timeText(entry.time);
    case Qt::AccessibleTextRole:
        return timeText(entry.time) + QLatin1Char(' ') + marker(entry.kind) + QLatin1Char(' ') + message(entry);
    default: return {};
    }
}

Qt::ItemFlags ConsoleLogModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Editable only so that a line's message can open as read-only text to select and copy.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void ConsoleLogModel::appended(int dropped) {
    const int size = int(m_session->log().size());
    dropped = std::clamp(dropped, 0, m_rows);
    if (dropped > 0) {
        beginRemoveRows({}, 0, dropped - 1);
        m_rows -= dropped;
        endRemoveRows();
    }
    if (size == m_rows + 1) {
        beginInsertRows({}, m_rows, m_rows);
        ++m_rows;
        endInsertRows();
    } else if (size != m_rows) {
        // Out of step with the session (it cannot be with one signal per entry): start over.
        beginResetModel();
        m_rows = size;
        endResetModel();
    }
}

void ConsoleLogModel::cleared() {
    beginResetModel();
    m_rows = m_session ? int(m_session->log().size()) : 0;
    endResetModel();
}
