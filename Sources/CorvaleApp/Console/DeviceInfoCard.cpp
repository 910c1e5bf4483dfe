#include "Console/DeviceInfoCard.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "Foundation/Text.h"
#include "Platform/QtText.h"
#include "Platform/VendorTable.h"
#include "Switches/MACAddress.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Icons.h"
#include "Ui/MenuText.h"
#include "Ui/Ui.h"

namespace {

constexpr int cardWidth = 320;
// The value column of the details: the card less its margins, the label column and the spacing.
constexpr int valueWidth = 190;

void shrink(QWidget* widget, double factor = 0.85) {
    QFont font = widget->font();
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * factor);
    widget->setFont(font);
}

// A link-style button: flat, in the link colour, with a pointing hand; the title shows as written.
QPushButton* linkButton(const QString& title) {
    auto* button = new QPushButton(MenuText::escaped(title));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: palette(link); border: none; padding: 1px 0; }"));
    return button;
}

QWidget* rule() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

DeviceInfoCard::DeviceInfoCard(Info info, Actions actions, QWidget* parent)
    : QFrame(parent), m_info(std::move(info)), m_actions(std::move(actions)) {
    setFixedWidth(cardWidth);
    m_maker = m_actions.vendor ? m_actions.vendor(m_info.mac) : VendorTable::vendor(m_info.mac);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    const std::string symbolName = m_info.isUniFi ? "point.3.connected.trianglepath.dotted" : "cable.connector";
    QLabel* symbol = Icons::symbolLabel(symbolName, DetailWidgets::tone("secondary"), 16);
    symbol->setAccessibleName(qs(symbolName));
    symbol->setObjectName(QStringLiteral("symbol"));
    header->addWidget(symbol);
    QLabel* name = Ui::sectionTitle(qs(m_info.name));
    name->setObjectName(QStringLiteral("name"));
    name->setWordWrap(false);
    header->addWidget(name, 1);
    layout->addLayout(header);

    m_details = new QWidget;
    layout->addWidget(m_details);
    buildDetails();

    layout->addWidget(rule());
    QLabel* control = Ui::sectionTitle(QStringLiteral("Control"));
    layout->addWidget(control);
    m_control = new QVBoxLayout;
    m_control->setSpacing(2);
    layout->addLayout(m_control);

    m_footRule = rule();
    layout->addWidget(m_footRule);
    m_foot = new QWidget;
    auto* foot = new QHBoxLayout(m_foot);
    foot->setContentsMargins(0, 0, 0, 0);
    for (auto [title, action] : {std::pair{"Copy IP", &DeviceInfoCard::copyIP}, std::pair{"Copy MAC", &DeviceInfoCard::copyMAC},
                                 std::pair{"Open Web Page", &DeviceInfoCard::openWebPage}}) {
        auto* button = new QPushButton(QString::fromUtf8(title));
        shrink(button, 0.9);
        connect(button, &QPushButton::clicked, this, action);
        foot->addWidget(button);
    }
    foot->addStretch(1);
    layout->addWidget(m_foot);
    buildControls();
}

std::vector<std::pair<QString, QString>> DeviceInfoCard::rows() const {
    std::vector<std::pair<QString, QString>> out{
        {QStringLiteral("IP address"), qs(m_info.ip.value_or("\u2014"))},
        {QStringLiteral("MAC"), qs(UniFi::colonMAC(m_info.mac))},
        {QStringLiteral("Maker"), qs(m_maker.value_or("Unknown"))},
    };
    if (m_info.network) out.emplace_back(QStringLiteral("Network"), qs(*m_info.network));
    if (m_info.location) out.emplace_back(QStringLiteral("Connected"), qs(*m_info.location));
    return out;
}

void DeviceInfoCard::buildDetails() {
    delete m_details->layout();
    qDeleteAll(m_details->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    auto* grid = new QGridLayout(m_details);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    int line = 0;
    for (const auto& [label, value] : rows()) {
        QLabel* name = Ui::secondaryLabel(label);
        shrink(name);
        QLabel* shown = Ui::plainLabel(value);
        shrink(shown);
        shown->setWordWrap(true);
        // Wrapped labels otherwise take a narrow width and lose their last words.
        shown->setMinimumWidth(valueWidth);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (label == QLatin1String("IP address") || label == QLatin1String("MAC"))
            shown->setFont(DetailWidgets::monospacedFont(shown->font()));
        grid->addWidget(name, line, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(shown, line, 1, Qt::AlignLeft | Qt::AlignTop);
        ++line;
    }
    grid->setColumnStretch(1, 1);
}

void DeviceInfoCard::buildControls() {
    while (QLayoutItem* item = m_control->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto captionLine = [this](const QString& line) {
        QLabel* label = Ui::secondaryLabel(line);
        shrink(label);
        label->setWordWrap(true);
        m_control->addWidget(label);
    };
    const bool hasIP = m_info.ip.has_value();
    m_footRule->setVisible(hasIP);
    m_foot->setVisible(hasIP);
    if (!hasIP) {
        captionLine(QStringLiteral("No IP address reported, so it can't be probed."));
        return;
    }
    if (m_probing) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        auto* spinner = new QProgressBar;
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(40, 8);
        line->addWidget(spinner);
        QLabel* label = Ui::secondaryLabel(QStringLiteral("Looking for control protocols\u2026"));
        shrink(label);
        line->addWidget(label, 1);
        m_control->addWidget(row);
        return;
    }
    const std::vector<ControlMatch> matches = m_controls.value_or(std::vector<ControlMatch>{});
    const auto pages = DeviceControl::pages(*m_info.ip, m_maker, m_info.mac, matches);
    if (pages.empty() && matches.empty()) captionLine(QStringLiteral("No known control protocol answered."));
    for (const DeviceControl::Page& page : pages) {
        QPushButton* button = linkButton(qs(page.title));
        connect(button, &QPushButton::clicked, this, [this, handoff = page.handoff] {
            if (m_actions.perform) m_actions.perform(handoff);
        });
        m_control->addWidget(button);
    }
    for (const ControlMatch& match : matches) {
        QPushButton* button = linkButton(QStringLiteral("Add to Command Console: ") + qs(match.protocolName));
        button->setObjectName(qs(match.templateID));
        button->setToolTip(QStringLiteral("Port ") + QString::number(match.port) + QStringLiteral(" \u00B7 ") +
                           qs(std::string(label(match.confidence))));
        connect(button, &QPushButton::clicked, this, [this, match] {
            if (m_actions.addToConsole && m_info.ip) m_actions.addToConsole(match, *m_info.ip);
        });
        m_control->addWidget(button);
    }
}

QStringList DeviceInfoCard::controlTexts() const {
    QStringList out;
    for (int i = 0; i < m_control->count(); ++i) {
        QWidget* widget = m_control->itemAt(i)->widget();
        if (auto* label = qobject_cast<QLabel*>(widget)) out << label->text();
        if (auto* button = qobject_cast<QPushButton*>(widget)) out << button->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
        if (widget && !qobject_cast<QLabel*>(widget) && !qobject_cast<QPushButton*>(widget))
            for (QLabel* label : widget->findChildren<QLabel*>()) out << label->text();
    }
    return out;
}

void DeviceInfoCard::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    m_shown = true;
    probe();
}

void DeviceInfoCard::setIP(std::optional<std::string> ip) {
    if (ip == m_info.ip) return;
    m_info.ip = std::move(ip);
    buildDetails();
    buildControls();
    if (m_shown) probe();
}

void DeviceInfoCard::probe() {
    // Once per card: a later address, or a second showing, keeps the first result.
    if (!m_info.ip || m_controls || m_probing) return;
    if (!m_actions.detect) {
        m_controls = std::vector<ControlMatch>{};
        buildControls();
        return;
    }
    m_probing = true;
    buildControls();
    QPointer<DeviceInfoCard> self(this);
    m_actions.detect(*m_info.ip, m_maker, this, [self](std::vector<ControlMatch> matches) {
        if (!self) return;
        self->m_controls = std::move(matches);
        self->m_probing = false;
        self->buildControls();
    });
}

void DeviceInfoCard::copyIP() {
    if (m_info.ip) QGuiApplication::clipboard()->setText(qs(*m_info.ip));
}

void DeviceInfoCard::copyMAC() { QGuiApplication::clipboard()->setText(qs(UniFi::colonMAC(m_info.mac))); }

void DeviceInfoCard::openWebPage() {
    if (!m_info.ip) return;
    const QUrl url(QStringLiteral("http://") + qs(*m_info.ip), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return;
    if (m_actions.openURL)
        m_actions.openURL(url);
    else
        QDesktopServices::openUrl(url);
}
