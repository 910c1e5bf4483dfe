#pragma once
// Will control the saved LED wall processors. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class LEDWallManager : public QObject {
    Q_OBJECT
public:
    explicit LEDWallManager(QObject* parent = nullptr) : QObject(parent) {}
};
