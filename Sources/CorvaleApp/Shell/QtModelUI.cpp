#include "Shell/QtModelUI.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QWidget>

#include "Shell/AboutPanel.h"
#include "Ui/Ui.h"

namespace {

QWidget* frontWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    return nullptr;
}

// Names in these texts come from outside (services, presets, files, devices, tool output): never rich text.
QMessageBox* warningBox(const std::string& message, const std::string& informative) {
    QMessageBox* box = Ui::messageBox(QMessageBox::Warning, QString::fromStdString(message),
                                      QString::fromStdString(informative), frontWindow());
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    return box;
}

}  // namespace

void QtModelUI::activate() {
    if (QWidget* window = frontWindow()) {
        window->raise();
        window->activateWindow();
    }
}

void QtModelUI::alert(const std::string& message, const std::string& informative) {
    std::unique_ptr<QMessageBox> box(warningBox(message, informative));
    box->setStandardButtons(QMessageBox::Ok);
    box->exec();
}

bool QtModelUI::confirm(const std::string& message, const std::string& informative, const std::string& confirmTitle,
                        const std::string& cancelTitle) {
    std::unique_ptr<QMessageBox> box(warningBox(message, informative));
    QPushButton* confirmButton = box->addButton(QString::fromStdString(confirmTitle), QMessageBox::AcceptRole);
    box->addButton(QString::fromStdString(cancelTitle), QMessageBox::RejectRole);
    box->setDefaultButton(confirmButton);
    box->exec();
    return box->clickedButton() == confirmButton;
}

std::optional<PasswordPrompt::Response> QtModelUI::askPassword(const PrivilegedTask& task, bool retry) {
    return PasswordPrompt::ask(task, retry);
}

std::optional<QString> QtModelUI::chooseSaveFile(const QString& suggestedName) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(frontWindow(), QString(), folder + QLatin1Char('/') + suggestedName,
                                                      QStringLiteral("JSON (*.json)"));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtModelUI::chooseOpenFile() {
    const QString path = QFileDialog::getOpenFileName(frontWindow(), QString(), QString(), QStringLiteral("JSON (*.json)"));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

void QtModelUI::showAbout() {
    activate();
    AboutPanel::show();
}
