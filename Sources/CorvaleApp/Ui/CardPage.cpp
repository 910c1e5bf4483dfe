#include "Ui/CardPage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Ui/CardFrame.h"
#include "Ui/FlowLayout.h"
#include "Ui/HeaderBar.h"
#include "Ui/Ui.h"

namespace {

// Cards are keyed by their client object: a stored list may hold one host twice, each with a card.
QString keyOf(const QObject* client) { return QString::number(quintptr(client), 16); }

}  // namespace

CardPage::CardPage(std::string_view symbol, const QString& title, const QString& caption, QWidget* parent)
    : QWidget(parent) {
    setWindowTitle(title);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The fields go under the titles where the pane is narrow.
    auto* bar = new HeaderBar(this);
    bar->setObjectName(QStringLiteral("addBar"));
    CardStyle::addBar(bar->leading(), symbol, title, caption);
    m_addRow = bar->fields();
    m_layout->addWidget(bar);
}

void CardPage::addBrandPicker(const std::vector<std::pair<std::string_view, int>>& brands) {
    m_brand = new QComboBox(this);
    m_brand->setObjectName(QStringLiteral("brand"));
    m_brand->setAccessibleName(QStringLiteral("Brand"));
    for (const auto& [name, number] : brands)
        m_brand->addItem(QString::fromUtf8(name.data(), qsizetype(name.size())), number);
    m_brand->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_addRow->addWidget(m_brand);
}

int CardPage::chosenBrand() const { return m_brand->currentData().toInt(); }

void CardPage::addHostField(const QString& placeholder, int width, AddressReader address,
                            std::function<void(const std::string& host)> add) {
    m_address = std::move(address);
    m_addHost = std::move(add);
    m_host = new QLineEdit(this);
    m_host->setObjectName(QStringLiteral("host"));
    m_host->setPlaceholderText(placeholder);
    m_host->setFixedWidth(width);
    m_addRow->addWidget(m_host);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("add"));
    m_addRow->addWidget(m_add);
    connect(m_host, &QLineEdit::textChanged, this, &CardPage::refreshAddButton);
    connect(m_host, &QLineEdit::returnPressed, this, &CardPage::addDraft);
    connect(m_add, &QPushButton::clicked, this, &CardPage::addDraft);
    refreshAddButton();
}

void CardPage::addCardGrid(Clients clients, CardMaker maker, std::function<QString(const QObject*)> idOf,
                           int minimumColumn, int maximumColumns) {
    m_clients = std::move(clients);
    m_maker = std::move(maker);
    m_idOf = std::move(idOf);
    m_layout->addWidget(CardStyle::divider(this));
    m_grid = new CardGrid(
        [this](const QString& key) -> QWidget* {
            for (QObject* client : m_clients())
                if (keyOf(client) == key) return m_maker(client);
            return new QWidget;
        },
        this, minimumColumn);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setMaximumColumns(maximumColumns);
    m_layout->addWidget(m_grid, 1);
}

void CardPage::addDraft() {
    const auto host = m_address(m_host->text().toStdString());
    if (!host) return;
    m_addHost(*host);
    m_host->clear();
}

void CardPage::refreshAddButton() { m_add->setEnabled(m_address(m_host->text().toStdString()).has_value()); }

QLabel* CardPage::hintLabel(const QString& text) {
    QLabel* hint = Ui::secondaryLabel(text);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setContentsMargins(40, 40, 40, 40);
    return hint;
}

void CardPage::refreshCards() {
    std::vector<QString> keys;
    for (const QObject* client : m_clients()) keys.push_back(keyOf(client));
    if (keys.empty() && !m_emptyHint.isEmpty()) {
        if (!m_hint) {
            m_hint = hintLabel(m_emptyHint);
            m_grid->setHeader(m_hint);
        }
    } else if (m_hint) {
        m_grid->setHeader(nullptr);
        m_hint = nullptr;
    }
    m_grid->setKeys(keys);
}

QWidget* CardPage::cardOf(const QObject* client) const { return m_grid->card(keyOf(client)); }

QWidget* CardPage::cardFor(const QString& host) const {
    for (const QObject* client : m_clients())
        if (m_idOf(client) == host) return cardOf(client);
    return nullptr;
}

void CardPage::requestChanged() {
    if (!isVisible()) return;
    const auto host = m_pending();
    if (host == m_seenRequest) return;
    m_seenRequest = host;
    m_take();
}

void CardPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_pending) return;
    m_seenRequest = m_pending();
    m_take();
}
