#include "Scanner/ScanWindow.h"

#include <QVBoxLayout>

#include "Ui/Ui.h"

ScanWindow::ScanWindow(const QString& serviceName, ScanSheet::Context context, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    if (!context.dismiss) context.dismiss = [this] { close(); };
    m_sheet = new ScanSheet(serviceName, std::move(context), this);
    setWindowTitle(m_sheet->windowTitle());
    setMinimumSize(m_sheet->minimumSize());
    resize(defaultWidth, defaultHeight);
    // On a smaller screen the window opens as large as the screen allows, never past it.
    Ui::fitToScreen(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sheet);
}
