#include "LEDWalls/LEDWallView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "LEDWalls/LEDWallCard.h"
#include "LEDWalls/LEDWallCardRules.h"
#include "LEDWalls/LEDWallManager.h"
#include "Model/AppModel.h"
#include "Ui/CardFrame.h"
#include "Ui/CardGrid.h"
#include "Ui/Ui.h"

namespace {

// Cards are keyed by their client object: a stored list may hold one host twice, each with a card.
QString wallKey(const LEDWallClient* client) { return QString::number(quintptr(client), 16); }

std::optional<std::string> ledRequestHost(const AppModel& model) {
    const auto& request = model.ledRequest();
    return request ? std::optional<std::string>(request->host) : std::nullopt;
}

// The control pages want the width: one card per row until two of that width fit side by side.
constexpr int wallColumn = 600;

}  // namespace

LEDWallView::LEDWallView(AppModel& model, LEDWallManager& manager, QWidget* parent)
    : QWidget(parent), m_model(model), m_manager(manager) {
    setWindowTitle(QStringLiteral("LED Walls"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QHBoxLayout* addRow = CardStyle::addBar(
        this, "square.grid.4x3.fill", QStringLiteral("LED Walls"),
        QStringLiteral("NovaStar COEX (MX40 Pro, MX30, MX20, KU20, CX40 Pro, MX6000/2000 Pro) \u00B7 Brompton Tessera"));
    m_brand = new QComboBox(this);
    m_brand->setObjectName(QStringLiteral("brand"));
    m_brand->setAccessibleName(QStringLiteral("Brand"));
    for (const auto brand : allCases<LEDWall::Brand>()) {
        const auto raw = toRaw(brand);
        m_brand->addItem(QString::fromUtf8(raw.data(), qsizetype(raw.size())), int(brand));
    }
    m_brand->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    addRow->addWidget(m_brand);
    m_host = new QLineEdit(this);
    m_host->setObjectName(QStringLiteral("host"));
    m_host->setPlaceholderText(QStringLiteral("Processor IP"));
    m_host->setFixedWidth(140);
    addRow->addWidget(m_host);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("add"));
    addRow->addWidget(m_add);
    layout->addLayout(addRow);
    layout->addWidget(CardStyle::divider(this));

    m_grid = new CardGrid(
        [this](const QString& key) -> QWidget* {
            for (LEDWallClient* client : m_manager.clients()) {
                if (wallKey(client) != key) continue;
                LEDWallCard::Actions actions;
                actions.save = [this] { m_manager.save(); };
                actions.remove = [this, client] { m_manager.remove(client); };
                return new LEDWallCard(*client, std::move(actions));
            }
            return new QWidget;
        },
        this, wallColumn);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setMaximumColumns(1);  // one card under another, however wide the window
    layout->addWidget(m_grid, 1);

    connect(m_host, &QLineEdit::textChanged, this, &LEDWallView::refreshAddButton);
    connect(m_host, &QLineEdit::returnPressed, this, &LEDWallView::addDraft);
    connect(m_add, &QPushButton::clicked, this, &LEDWallView::addDraft);
    connect(&m_manager, &LEDWallManager::clientsChanged, this, &LEDWallView::refreshList);
    connect(&m_model, &AppModel::ledRequestChanged, this, [this] {
        if (!isVisible()) return;
        const auto host = ledRequestHost(m_model);
        if (host == m_seenRequestHost) return;
        m_seenRequestHost = host;
        take();
    });
    refreshAddButton();
    refreshList();
}

LEDWallCard* LEDWallView::card(const LEDWallClient* client) const {
    return qobject_cast<LEDWallCard*>(m_grid->card(wallKey(client)));
}

LEDWallCard* LEDWallView::card(const QString& host) const {
    for (const auto* client : m_manager.clients())
        if (client->id() == host) return card(client);
    return nullptr;
}

void LEDWallView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_seenRequestHost = ledRequestHost(m_model);
    take();
}

void LEDWallView::take() {
    const auto request = m_model.ledRequest();
    if (!request) return;
    m_model.setLEDRequest(std::nullopt);
    m_manager.add(request->host, request->brand);
}

void LEDWallView::addDraft() {
    const auto host = LEDWallCardRules::draftHost(m_host->text().toStdString());
    if (!host) return;
    m_manager.add(*host, LEDWall::Brand(m_brand->currentData().toInt()));
    m_host->clear();
}

void LEDWallView::refreshAddButton() {
    m_add->setEnabled(LEDWallCardRules::draftHost(m_host->text().toStdString()).has_value());
}

void LEDWallView::refreshList() {
    std::vector<QString> keys;
    for (const auto* client : m_manager.clients()) keys.push_back(wallKey(client));
    if (m_manager.clients().empty()) {
        if (!m_hint) {
            m_hint = Ui::secondaryLabel(QStringLiteral(
                "Add a NovaStar or Brompton processor by IP \u2014 or right-click one in a network scan."));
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
