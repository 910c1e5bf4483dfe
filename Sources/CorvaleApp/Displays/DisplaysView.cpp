#include "Displays/DisplaysView.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Displays/AddressDraft.h"
#include "Ui/CardFrame.h"
#include "Ui/CardGrid.h"
#include "Displays/DisplayCard.h"
#include "Displays/DisplaysManager.h"
#include "Model/AppModel.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

// Cards are keyed by their client object: a stored list may hold one host twice, each with a card.
QString keyOf(const DisplayClient* client) { return QString::number(quintptr(client), 16); }

std::optional<std::string> requestHost(const AppModel& model) {
    const auto& request = model.displayRequest();
    return request ? std::optional<std::string>(request->host) : std::nullopt;
}

}  // namespace

DisplaysView::DisplaysView(AppModel& model, DisplaysManager& manager, QWidget* parent)
    : QWidget(parent), m_model(model), m_manager(manager) {
    setWindowTitle(QStringLiteral("Displays"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QHBoxLayout* addRow = CardStyle::addBar(this, "tv", QStringLiteral("Displays"),
                                            QStringLiteral("Samsung MDC \u00B7 Sharp NEC \u00B7 Philips SICP \u00B7 LG IP Control"));
    m_brand = new QComboBox(this);
    m_brand->setObjectName(QStringLiteral("brand"));
    m_brand->setAccessibleName(QStringLiteral("Brand"));
    for (const auto brand : allCases<Displays::Brand>()) {
        const auto raw = toRaw(brand);
        m_brand->addItem(QString::fromUtf8(raw.data(), qsizetype(raw.size())), int(brand));
    }
    m_brand->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    addRow->addWidget(m_brand);
    m_host = new QLineEdit(this);
    m_host->setObjectName(QStringLiteral("host"));
    m_host->setPlaceholderText(QStringLiteral("Display IP"));
    m_host->setFixedWidth(140);
    addRow->addWidget(m_host);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("add"));
    addRow->addWidget(m_add);
    layout->addLayout(addRow);
    layout->addWidget(CardStyle::divider(this));

    m_grid = new CardGrid([this](const QString& key) -> QWidget* {
        for (DisplayClient* client : m_manager.clients()) {
            if (keyOf(client) != key) continue;
            DisplayCard::Actions actions;
            actions.wake = [this](const std::string& mac) { return m_model.sendWakeOnLAN(mac); };
            actions.save = [this] { m_manager.save(); };
            actions.remove = [this, client] { m_manager.remove(client); };
            return new DisplayCard(*client, std::move(actions));
        }
        return new QWidget;
    }, this);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_grid, 1);

    connect(m_host, &QLineEdit::textChanged, this, &DisplaysView::refreshAddButton);
    connect(m_host, &QLineEdit::returnPressed, this, &DisplaysView::addDraft);
    connect(m_add, &QPushButton::clicked, this, &DisplaysView::addDraft);
    connect(&m_manager, &DisplaysManager::clientsChanged, this, &DisplaysView::refreshList);
    connect(&m_model, &AppModel::displayRequestChanged, this, [this] {
        if (!isVisible()) return;
        const auto host = requestHost(m_model);
        if (host == m_seenRequestHost) return;
        m_seenRequestHost = host;
        takeRequest();
    });
    refreshAddButton();
    refreshList();
}

DisplayCard* DisplaysView::card(const QString& host) const {
    for (const auto* client : m_manager.clients())
        if (client->id() == host) return qobject_cast<DisplayCard*>(m_grid->card(keyOf(client)));
    return nullptr;
}

void DisplaysView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_seenRequestHost = requestHost(m_model);
    takeRequest();
}

void DisplaysView::takeRequest() {
    const auto request = m_model.displayRequest();
    if (!request) return;
    // Cleared first: adding may take a moment (the ARP table), and the request must not be taken twice.
    m_model.setDisplayRequest(std::nullopt);
    m_manager.add(request->host, request->brand, request->mac);
}

void DisplaysView::addDraft() {
    const auto host = AddressDraft::address(m_host->text().toStdString());
    if (!host) return;
    m_manager.add(*host, Displays::Brand(m_brand->currentData().toInt()), std::nullopt);
    m_host->clear();
}

void DisplaysView::refreshAddButton() { m_add->setEnabled(AddressDraft::address(m_host->text().toStdString()).has_value()); }

void DisplaysView::refreshList() {
    std::vector<QString> keys;
    for (const auto* client : m_manager.clients()) keys.push_back(keyOf(client));
    if (m_manager.clients().empty()) {
        if (!m_hint) {
            m_hint = Ui::secondaryLabel(QStringLiteral(
                "Add a display by IP and pick its brand \u2014 or right-click a display in a network scan. Network "
                "control usually has to be enabled in the display's menu."));
            m_hint->setObjectName(QStringLiteral("hint"));
            m_hint->setWordWrap(true);
            m_hint->setAlignment(Qt::AlignCenter);
            m_hint->setContentsMargins(40, 40, 40, 40);
            m_grid->setHeader(m_hint);
        }
    } else if (m_hint) {
        m_hint = nullptr;
        m_grid->setHeader(nullptr);
    }
    m_grid->setKeys(keys);
}
