#pragma once
// Will control an ATEM switcher. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class ATEMClient : public QObject {
    Q_OBJECT
public:
    explicit ATEMClient(QObject* parent = nullptr) : QObject(parent) {}
};
