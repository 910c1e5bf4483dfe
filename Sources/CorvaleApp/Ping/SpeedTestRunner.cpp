#include "Ping/SpeedTestRunner.h"

#include "Platform/Defaults.h"

SpeedTestRunner::SpeedTestRunner(QObject* parent)
    : QObject(parent), m_storedResults(Defaults::value(QString::fromLatin1(resultsKey))) {}

void SpeedTestRunner::run(const QString& device) {
    emit runRequested(device);
}
