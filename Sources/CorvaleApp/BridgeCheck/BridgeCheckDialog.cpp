#include "BridgeCheck/BridgeCheckDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

BridgeCheckDialog::BridgeCheckDialog(const QString& serviceName, bool autoStart, QWidget* parent)
    : QDialog(parent), m_serviceName(serviceName), m_autoStart(autoStart) {
    setWindowTitle(QStringLiteral("Bridge Check"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(this);
    name->setObjectName(QStringLiteral("serviceName"));
    name->setTextFormat(Qt::PlainText);  // a service name from the system
    name->setText(serviceName);
    layout->addWidget(name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
