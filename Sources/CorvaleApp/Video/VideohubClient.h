#pragma once
// Keeps the connection to one Videohub router (TCP 9990) and publishes its status and the router's
// state as its blocks arrive. The router sends its whole state when a connection opens and every change
// after that, so the client sends nothing of its own; the panel writes command blocks through line().
#include <QObject>
#include <QString>

#include "Foundation/LineStatus.h"
#include "Net/LineConnection.h"
#include "Video/Videohub.h"

class VideohubClient : public QObject {
    Q_OBJECT
public:
    explicit VideohubClient(LineConnection::Options options, QObject* parent = nullptr);
    explicit VideohubClient(QObject* parent = nullptr) : VideohubClient(LineConnection::Options{}, parent) {}

    LineConnection& line() { return m_line; }
    const LineConnection& line() const { return m_line; }
    const LineStatus& status() const { return m_status; }
    const Videohub::State& state() const { return m_state; }

    // One received line (the connection's seam; tests feed it directly).
    void handleLine(const QString& line);

signals:
    void statusChanged();
    void stateChanged();

private:
    LineConnection m_line;
    LineStatus m_status;
    Videohub::State m_state;
    Videohub::Parser m_parser;
};
