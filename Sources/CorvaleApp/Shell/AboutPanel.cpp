#include "Shell/AboutPanel.h"
#include "Ui/Ui.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace AboutPanel {

const QUrl& website() {
    static const QUrl url(QStringLiteral("https://brenmoor.app"));
    return url;
}

QString creditsHtml() {
    const QString secondary = QApplication::palette().color(QPalette::PlaceholderText).name();
    return QStringLiteral("<div align=\"center\" style=\"font-size: small;\">"
                          "<span style=\"color: %1;\">A free utility from </span>"
                          "<a href=\"%2\"><b>Brenmoor</b></a>"
                          "<span style=\"color: %1;\"><br>Native tools for live production.<br>%3</span>"
                          "</div>")
        .arg(secondary, website().toString(QUrl::FullyEncoded), website().host());
}

QDialog* make(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(QStringLiteral("About %1").arg(QApplication::applicationName()));
    auto* layout = new QVBoxLayout(dialog);
    auto* icon = new QLabel(dialog);
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel(QApplication::applicationName(), dialog);
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignCenter);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    name->setFont(bold);
    auto* version = new QLabel(QStringLiteral("Version %1").arg(QApplication::applicationVersion()), dialog);
    version->setTextFormat(Qt::PlainText);
    version->setAlignment(Qt::AlignCenter);
    auto* credits = new QLabel(creditsHtml(), dialog);
    credits->setObjectName(QStringLiteral("credits"));
    credits->setTextFormat(Qt::RichText);
    credits->setAlignment(Qt::AlignCenter);
    QObject::connect(credits, &QLabel::linkActivated, dialog,
                     [dialog](const QString& address) { Ui::openAddress(QUrl(address), dialog); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(icon);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(credits);
    layout->addWidget(buttons);
    return dialog;
}

void show() {
    static QPointer<QDialog> open;
    if (!open) {
        open = make();
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
}

}  // namespace AboutPanel
