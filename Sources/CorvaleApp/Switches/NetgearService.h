#pragma once
// Will manage the saved NETGEAR switches. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class NetgearService : public QObject {
    Q_OBJECT
public:
    explicit NetgearService(QObject* parent = nullptr) : QObject(parent) {}
};
