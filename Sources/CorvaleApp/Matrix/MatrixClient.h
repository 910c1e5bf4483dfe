#pragma once
// Will control a matrix switcher. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class MatrixClient : public QObject {
    Q_OBJECT
public:
    explicit MatrixClient(QObject* parent = nullptr) : QObject(parent) {}
};
