#include "Updates/UpdateDialogs.h"
#include "Ui/Ui.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Texts from the feed are shown as they are, never read as markup.
QMessageBox* box(QMessageBox::Icon icon, const QString& text, const QString& informative) {
    auto* message = new QMessageBox(icon, QStringLiteral("Software Update"), text + QStringLiteral("\n\n") + informative);
    message->setTextFormat(Qt::PlainText);
    message->setAttribute(Qt::WA_DeleteOnClose);
    return message;
}

}  // namespace

void UpdateDialogs::upToDate(const QString& currentVersion) {
    box(QMessageBox::Information, QStringLiteral("You're up to date."),
        QStringLiteral("Vantrel %1 is the newest version available.").arg(currentVersion))
        ->open();
}

void UpdateDialogs::offer(const UpdateItem& item, const QString& currentVersion, std::function<void(bool)> answer) {
    const QString version = QString::fromStdString(item.version);
    QMessageBox* message = box(QMessageBox::Information, QStringLiteral("A new version of Vantrel is available."),
                               QStringLiteral("Vantrel %1 is available — you have %2. Would you like to download it?")
                                   .arg(version, currentVersion));
    if (!item.notes.empty()) message->setDetailedText(QString::fromStdString(item.notes));
    QPushButton* download = message->addButton(QStringLiteral("Download"), QMessageBox::AcceptRole);
    message->addButton(QStringLiteral("Not Now"), QMessageBox::RejectRole);
    message->setDefaultButton(download);
    QObject::connect(message, &QMessageBox::finished, message,
                     [message, download, answer = std::move(answer)] { answer(message->clickedButton() == download); });
    message->open();
}

void UpdateDialogs::failed(const QString& message) {
    box(QMessageBox::Warning, QStringLiteral("Update Error"), message)->open();
}

void UpdateDialogs::downloaded(const UpdateItem& item, const QString& filePath) {
    const QFileInfo file(filePath);
    box(QMessageBox::Information, QStringLiteral("The update has been downloaded and checked."),
        QStringLiteral("Vantrel %1 is saved as “%2”. Install it to finish updating.")
            .arg(QString::fromStdString(item.version), file.fileName()))
        ->open();
    Ui::openAddress(QUrl::fromLocalFile(file.absolutePath()));
}
