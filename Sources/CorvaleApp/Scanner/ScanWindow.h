#pragma once
// The "Scan Network" window for one network service (an empty name is allowed). The scan view itself
// belongs to the subnet scanner; until it is here, the window names the service it was opened for.
#include <QString>
#include <QWidget>

class ScanWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 1100;
    static constexpr int defaultHeight = 640;

    explicit ScanWindow(const QString& serviceName, QWidget* parent = nullptr);

    const QString& serviceName() const { return m_serviceName; }
    // Opened by the application with automatic start off.
    bool autoStart() const { return false; }

private:
    QString m_serviceName;
};
