#include "Ui/ConnectBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "Foundation/RecentHosts.h"
#include "Platform/Defaults.h"
#include "Ui/DetailWidgets.h"
#include "Ui/ElidedLabel.h"
#include "Ui/Icons.h"
#include "Ui/MenuText.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

ConnectBar::ConnectBar(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    m_icon = new QLabel;
    m_icon->setObjectName(QStringLiteral("barIcon"));
    m_icon->setPixmap(Icons::tinted(m_setup.icon, StateColors::accent(), 28, devicePixelRatioF()));
    const DetailWidgets::PaneHeader header = DetailWidgets::paneHeader(m_icon);
    header.row->setContentsMargins(14, 14, 14, 14);
    header.row->setSpacing(10);
    setLayout(header.row);
    m_title = header.title;
    m_title->setObjectName(QStringLiteral("barTitle"));
    m_subtitle = header.subtitle;
    m_subtitle->setObjectName(QStringLiteral("barSubtitle"));

    m_address = new QLineEdit;
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setPlaceholderText(QStringLiteral("IP address"));
    m_address->setFixedWidth(160);
    connect(m_address, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_address, &QLineEdit::textEdited, this, [this](const QString& text) { emit hostEdited(text); });
    connect(m_address, &QLineEdit::returnPressed, this, [this] { go(); });
    header.row->addWidget(m_address);

    m_recent = new QToolButton;
    m_recent->setObjectName(QStringLiteral("recent"));
    m_recent->setIcon(Icons::icon("clock"));
    if (m_recent->icon().isNull()) m_recent->setText(QStringLiteral("\u25F7"));
    m_recent->setAutoRaise(true);
    m_recent->setPopupMode(QToolButton::InstantPopup);
    m_recentMenu = new QMenu(m_recent);
    m_recentMenu->setObjectName(QStringLiteral("recentMenu"));
    connect(m_recentMenu, &QMenu::aboutToShow, this, [this] {
        m_recentMenu->clear();
        for (const std::string& entry : recent()) {
            const QString host = QString::fromStdString(entry);
            m_recentMenu->addAction(MenuText::escaped(host), this, [this, host] {
                setHost(host);
                go();
            });
        }
    });
    m_recent->setMenu(m_recentMenu);
    header.row->addWidget(m_recent);

    m_button = new QPushButton;
    m_button->setObjectName(QStringLiteral("connect"));
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_connected)
            m_setup.disconnect();
        else
            go();
    });
    header.row->addWidget(m_button);

    setTitle(m_setup.title, m_setup.subtitle);
    refresh();
}

void ConnectBar::setTitle(const QString& title, const QString& subtitle) {
    m_title->setFullText(title);
    Ui::setPlainText(m_subtitle, subtitle);
}

void ConnectBar::setConnected(bool connected) {
    m_connected = connected;
    refresh();
}

QString ConnectBar::host() const { return m_address->text(); }

void ConnectBar::setHost(const QString& host) {
    if (m_address->text() != host) m_address->setText(host);
}

std::vector<std::string> ConnectBar::recent() const {
    return RecentHosts::read(Defaults::stringValue(m_setup.recentKey).value_or(QString()).toStdString());
}

void ConnectBar::go() {
    const std::string host = RecentHosts::cleaned(m_address->text().toStdString());
    if (host.empty()) return;
    const std::string stored = Defaults::stringValue(m_setup.recentKey).value_or(QString()).toStdString();
    Defaults::set(m_setup.recentKey, QString::fromStdString(RecentHosts::adding(stored, host)));
    refresh();
    m_setup.connect(QString::fromStdString(host));
}

void ConnectBar::prefill() {
    if (!m_address->text().isEmpty()) return;
    const auto hosts = recent();
    if (!hosts.empty()) m_address->setText(QString::fromStdString(hosts.front()));
}

void ConnectBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    prefill();
    refresh();
}

void ConnectBar::refresh() {
    m_recent->setVisible(!recent().empty());
    if (m_connected) {
        m_button->setText(QStringLiteral("Disconnect"));
        m_button->setDefault(false);
        m_button->setStyleSheet(QString());
        m_button->setEnabled(true);
    } else {
        m_button->setText(QStringLiteral("Connect"));
        m_button->setDefault(true);
        m_button->setStyleSheet(QStringLiteral("QPushButton:enabled { background-color: %1; color: white; border: none;"
                                               " border-radius: 5px; padding: 4px 12px; }")
                                    .arg(StateColors::accent().name()));
        m_button->setEnabled(!RecentHosts::cleaned(m_address->text().toStdString()).empty());
    }
}
