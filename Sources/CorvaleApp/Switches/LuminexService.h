#pragma once
// Will manage the saved Luminex GigaCore switches. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class LuminexService : public QObject {
    Q_OBJECT
public:
    explicit LuminexService(QObject* parent = nullptr) : QObject(parent) {}
};
