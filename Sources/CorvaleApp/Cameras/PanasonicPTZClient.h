#pragma once
// Will control Panasonic PTZ cameras. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class PanasonicPTZClient : public QObject {
    Q_OBJECT
public:
    explicit PanasonicPTZClient(QObject* parent = nullptr) : QObject(parent) {}
};
