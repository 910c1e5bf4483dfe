#pragma once
// Will control a Videohub router. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class VideohubClient : public QObject {
    Q_OBJECT
public:
    explicit VideohubClient(QObject* parent = nullptr) : QObject(parent) {}
};
