#pragma once
// Will keep the saved DMX scenes and play them. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class DMXSceneStore : public QObject {
    Q_OBJECT
public:
    explicit DMXSceneStore(QObject* parent = nullptr) : QObject(parent) {}
};
