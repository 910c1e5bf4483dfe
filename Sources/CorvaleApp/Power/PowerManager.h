#pragma once
// Will switch the outlets of the saved power controllers. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class PowerManager : public QObject {
    Q_OBJECT
public:
    explicit PowerManager(QObject* parent = nullptr) : QObject(parent) {}
};
