#pragma once
// The speed test of one interface at a time. For now it keeps the stored results as read at start and
// announces what it was asked to test; running the network-quality tool comes later.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class SpeedTestRunner : public QObject {
    Q_OBJECT
public:
    static constexpr const char* resultsKey = "speedtest.results";

    explicit SpeedTestRunner(QObject* parent = nullptr);

    // Asks for a test of the interface named by the device text.
    void run(const QString& device);

    // The stored results as read at construction; invalid when there were none.
    const QVariant& storedResults() const { return m_storedResults; }

signals:
    void runRequested(const QString& device);

private:
    QVariant m_storedResults;
};
