#pragma once
// Will watch the saved Shure microphones and DSPs. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class ShureAudioManager : public QObject {
    Q_OBJECT
public:
    explicit ShureAudioManager(QObject* parent = nullptr) : QObject(parent) {}
};
