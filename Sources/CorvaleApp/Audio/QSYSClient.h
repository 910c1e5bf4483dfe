#pragma once
// Will control a Q-SYS core. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class QSYSClient : public QObject {
    Q_OBJECT
public:
    explicit QSYSClient(QObject* parent = nullptr) : QObject(parent) {}
};
