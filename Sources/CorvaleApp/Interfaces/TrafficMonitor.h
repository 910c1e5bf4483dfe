#pragma once
// Per-interface traffic sampling. For now it only exists, owned by the model for the whole run; it
// starts no timer until it has counters to read.
#include <QObject>

#include <chrono>

class TrafficMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds interval{1000};

    explicit TrafficMonitor(QObject* parent = nullptr) : QObject(parent) {}
};
