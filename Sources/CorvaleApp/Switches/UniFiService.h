#pragma once
// Will browse and manage a UniFi network console. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class UniFiService : public QObject {
    Q_OBJECT
public:
    explicit UniFiService(QObject* parent = nullptr) : QObject(parent) {}
};
