#pragma once
// Will control an AJA KUMO router over HTTP. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class KumoClient : public QObject {
    Q_OBJECT
public:
    explicit KumoClient(QObject* parent = nullptr) : QObject(parent) {}
};
