#pragma once
// The bridge-check sheet of the main window, shown while the model holds a bridge-check request. The
// check itself belongs to its own subsystem; until it is here, the sheet names the service and closes.
#include <QDialog>
#include <QString>

class BridgeCheckDialog : public QDialog {
    Q_OBJECT
public:
    BridgeCheckDialog(const QString& serviceName, bool autoStart, QWidget* parent);

    const QString& serviceName() const { return m_serviceName; }
    bool autoStart() const { return m_autoStart; }

private:
    QString m_serviceName;
    bool m_autoStart = false;
};
