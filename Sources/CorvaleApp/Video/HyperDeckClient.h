#pragma once
// Will control a HyperDeck recorder. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class HyperDeckClient : public QObject {
    Q_OBJECT
public:
    explicit HyperDeckClient(QObject* parent = nullptr) : QObject(parent) {}
};
