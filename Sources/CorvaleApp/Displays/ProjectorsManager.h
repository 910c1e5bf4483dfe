#pragma once
// Will control the saved projectors. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class ProjectorsManager : public QObject {
    Q_OBJECT
public:
    explicit ProjectorsManager(QObject* parent = nullptr) : QObject(parent) {}
};
