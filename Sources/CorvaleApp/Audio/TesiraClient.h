#pragma once
// Will control a Biamp Tesira DSP. For now it only exists, owned by the model for the whole run; it opens no socket.
#include <QObject>

class TesiraClient : public QObject {
    Q_OBJECT
public:
    explicit TesiraClient(QObject* parent = nullptr) : QObject(parent) {}
};
