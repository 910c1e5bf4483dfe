#include "Power/PowerView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "Power/PowerCard.h"
#include "Power/PowerCardRules.h"
#include "Power/PowerManager.h"
#include "Ui/CardFrame.h"
#include "Ui/CardGrid.h"
#include "Ui/Ui.h"

namespace {

// Cards are keyed by their client object: a stored list may hold one host twice, each with a card.
QString keyOf(const PowerClient* client) { return QString::number(quintptr(client), 16); }

std::optional<std::string> requestHost(const AppModel& model) {
    const auto& request = model.powerRequest();
    return request ? std::optional<std::string>(request->host) : std::nullopt;
}

// Outlet tiles want room: cards take the whole width until two fit side by side.
constexpr int cardColumn = 560;

}  // namespace

PowerView::PowerView(AppModel& model, PowerManager& manager, QWidget* parent)
    : QWidget(parent), m_model(model), m_manager(manager) {
    setWindowTitle(QStringLiteral("Power"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QHBoxLayout* addRow = CardStyle::addBar(
        this, "powerplug", QStringLiteral("Power"),
        QStringLiteral("WattBox \u00B7 APC \u00B7 Panamax \u00B7 Synaccess \u00B7 Raritan \u00B7 iBoot \u00B7 CyberPower"));
    m_brand = new QComboBox(this);
    m_brand->setObjectName(QStringLiteral("brand"));
    m_brand->setAccessibleName(QStringLiteral("Brand"));
    for (const auto brand : allCases<Power::Brand>()) {
        const auto raw = toRaw(brand);
        m_brand->addItem(QString::fromUtf8(raw.data(), qsizetype(raw.size())), int(brand));
    }
    m_brand->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    addRow->addWidget(m_brand);
    m_host = new QLineEdit(this);
    m_host->setObjectName(QStringLiteral("host"));
    m_host->setPlaceholderText(QStringLiteral("PDU IP"));
    m_host->setFixedWidth(140);
    addRow->addWidget(m_host);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("add"));
    addRow->addWidget(m_add);
    layout->addLayout(addRow);
    layout->addWidget(CardStyle::divider(this));

    m_grid = new CardGrid(
        [this](const QString& key) -> QWidget* {
            for (PowerClient* client : m_manager.clients()) {
                if (keyOf(client) != key) continue;
                PowerCard::Actions actions;
                actions.save = [this] { m_manager.save(); };
                actions.remove = [this, client] { m_manager.remove(client); };
                return new PowerCard(*client, std::move(actions));
            }
            return new QWidget;
        },
        this, cardColumn);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_grid, 1);

    connect(m_host, &QLineEdit::textChanged, this, &PowerView::refreshAddButton);
    connect(m_host, &QLineEdit::returnPressed, this, &PowerView::addDraft);
    connect(m_add, &QPushButton::clicked, this, &PowerView::addDraft);
    connect(&m_manager, &PowerManager::clientsChanged, this, &PowerView::refreshList);
    connect(&m_model, &AppModel::powerRequestChanged, this, [this] {
        if (!isVisible()) return;
        const auto host = requestHost(m_model);
        if (host == m_seenRequestHost) return;
        m_seenRequestHost = host;
        take();
    });
    refreshAddButton();
    refreshList();
}

PowerCard* PowerView::card(const QString& host) const {
    for (const auto* client : m_manager.clients())
        if (client->id() == host) return qobject_cast<PowerCard*>(m_grid->card(keyOf(client)));
    return nullptr;
}

void PowerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_seenRequestHost = requestHost(m_model);
    take();
}

void PowerView::take() {
    const auto request = m_model.powerRequest();
    if (!request) return;
    m_model.setPowerRequest(std::nullopt);
    m_manager.add(request->host, request->brand);
}

void PowerView::addDraft() {
    const auto host = PowerCardRules::draftHost(m_host->text().toStdString());
    if (!host) return;
    m_manager.add(*host, Power::Brand(m_brand->currentData().toInt()));
    m_host->clear();
}

void PowerView::refreshAddButton() { m_add->setEnabled(PowerCardRules::draftHost(m_host->text().toStdString()).has_value()); }

void PowerView::refreshList() {
    std::vector<QString> keys;
    for (const auto* client : m_manager.clients()) keys.push_back(keyOf(client));
    if (m_manager.clients().empty()) {
        if (!m_hint) {
            m_hint = Ui::secondaryLabel(
                QStringLiteral("Add a PDU by IP and pick its brand \u2014 or right-click one in a network scan."));
            m_hint->setObjectName(QStringLiteral("hint"));
            m_hint->setWordWrap(true);
            m_hint->setAlignment(Qt::AlignCenter);
            m_hint->setContentsMargins(40, 40, 40, 40);
            m_grid->setHeader(m_hint);
        }
    } else if (m_hint) {
        m_grid->setHeader(nullptr);
        m_hint = nullptr;
    }
    m_grid->setKeys(keys);
}
