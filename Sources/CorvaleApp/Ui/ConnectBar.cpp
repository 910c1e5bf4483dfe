#include "Ui/ConnectBar.h"

#include <algorithm>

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
#include "Ui/FlowLayout.h"
#include "Ui/Icons.h"
#include "Ui/MenuText.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

ConnectBar::ConnectBar(Setup setup, QWidget* parent) : HeaderBar(parent), m_setup(std::move(setup)) {
    const DetailWidgets::PaneHeader header = headerRow(leading(), m_setup.icon);
    header.row->setContentsMargins(0, 0, 0, 0);
    m_icon = header.icon;
    m_icon->setObjectName(QStringLiteral("barIcon"));
    m_title = header.title;
    m_title->setObjectName(QStringLiteral("barTitle"));
    m_subtitle = header.subtitle;
    m_subtitle->setObjectName(QStringLiteral("barSubtitle"));

    m_address = addressField();
    connect(m_address, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_address, &QLineEdit::textEdited, this, [this](const QString& text) { emit hostEdited(text); });
    connect(m_address, &QLineEdit::returnPressed, this, [this] { go(); });
    fields()->addWidget(m_address);

    m_recent = recentButton(this, [this] { return recent(); }, [this](const QString& host) {
        setHost(host);
        go();
    });
    fields()->addWidget(m_recent);

    m_button = new QPushButton;
    m_button->setObjectName(QStringLiteral("connect"));
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_connected)
            m_setup.disconnect();
        else
            go();
    });
    fields()->addWidget(m_button);

    setTitle(m_setup.title, m_setup.subtitle);
    refresh();
}

DetailWidgets::PaneHeader ConnectBar::headerRow(QWidget* header, std::string_view icon) {
    auto* label = new QLabel;
    label->setPixmap(Icons::tinted(icon, StateColors::accent(), 28, header->devicePixelRatioF()));
    DetailWidgets::PaneHeader row = DetailWidgets::paneHeader(label);
    row.row->setContentsMargins(14, 14, 14, 14);
    row.row->setSpacing(10);
    header->setLayout(row.row);
    return row;
}

QLineEdit* ConnectBar::addressField() {
    auto* address = new QLineEdit;
    address->setObjectName(QStringLiteral("address"));
    address->setPlaceholderText(QStringLiteral("IP address"));
    address->setFixedWidth(160);
    return address;
}

QToolButton* ConnectBar::recentButton(QObject* context, std::function<std::vector<std::string>()> hosts,
                                      std::function<void(const QString& host)> chosen) {
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("recent"));
    button->setIcon(Icons::icon("clock"));
    if (button->icon().isNull()) button->setText(QStringLiteral("\u25F7"));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("recentMenu"));
    const auto fill = [menu, context, hosts = std::move(hosts), chosen = std::move(chosen)] {
        menu->clear();
        for (const std::string& entry : hosts()) {
            const QString host = QString::fromStdString(entry);
            menu->addAction(MenuText::escaped(host), context, [chosen, host] { chosen(host); });
        }
    };
    QObject::connect(menu, &QMenu::aboutToShow, context, fill);
    button->setMenu(menu);
    return button;
}

void ConnectBar::setTitle(const QString& title, const QString& subtitle) {
    m_title->setFullText(title);
    Ui::setPlainText(m_subtitle, subtitle);
    // The name whole beside the fields where it is short ("Biamp Tesira"); a long one is cut with "…"
    // rather than taking the whole row.
    const int whole = m_icon->sizeHint().width() + leading()->layout()->spacing() + m_title->sizeHint().width();
    setTitlesMinimum(std::clamp(whole, int(defaultTitlesMinimum), titlesWholeUpTo));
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
    HeaderBar::showEvent(event);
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
