#pragma once
// Will watch the saved Shure wireless receivers. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class ShureWirelessManager : public QObject {
    Q_OBJECT
public:
    explicit ShureWirelessManager(QObject* parent = nullptr) : QObject(parent) {}
};
