#include "Scanner/ScanWindow.h"

#include <QLabel>
#include <QVBoxLayout>

ScanWindow::ScanWindow(const QString& serviceName, QWidget* parent) : QWidget(parent, Qt::Window), m_serviceName(serviceName) {
    setWindowTitle(QStringLiteral("Scan Network"));
    resize(defaultWidth, defaultHeight);
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(this);
    name->setObjectName(QStringLiteral("serviceName"));
    name->setTextFormat(Qt::PlainText);  // a service name from the system
    name->setText(serviceName);
    QFont font = name->font();
    font.setBold(true);
    name->setFont(font);
    layout->addWidget(name);
    layout->addStretch(1);
}
