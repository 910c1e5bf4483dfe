#pragma once
// Will control the saved displays. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class DisplaysManager : public QObject {
    Q_OBJECT
public:
    explicit DisplaysManager(QObject* parent = nullptr) : QObject(parent) {}
};
