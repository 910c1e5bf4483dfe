#include "Displays/ProjectorsView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Displays/AddressDraft.h"
#include "Ui/CardFrame.h"
#include "Ui/CardGrid.h"
#include "Displays/ProjectorCard.h"
#include "Displays/ProjectorCardRules.h"
#include "Displays/ProjectorsManager.h"
#include "Model/AppModel.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

QString keyOf(const ProjectorClient* client) { return QString::number(quintptr(client), 16); }

}  // namespace

ProjectorsView::ProjectorsView(AppModel& model, ProjectorsManager& manager, QWidget* parent)
    : QWidget(parent), m_model(model), m_manager(manager) {
    setWindowTitle(QStringLiteral("Projectors"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QHBoxLayout* addRow = CardStyle::addBar(this, "videoprojector", QStringLiteral("Projectors"),
                                            QStringLiteral("PJLink \u00B7 works with most networked projectors"));
    m_host = new QLineEdit(this);
    m_host->setObjectName(QStringLiteral("host"));
    m_host->setPlaceholderText(QStringLiteral("Projector IP"));
    m_host->setFixedWidth(150);
    addRow->addWidget(m_host);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("add"));
    addRow->addWidget(m_add);
    m_search = new QStackedWidget(this);
    m_find = new QPushButton(QStringLiteral("Find on Network"), m_search);
    m_find->setObjectName(QStringLiteral("find"));
    auto* progress = new QProgressBar(m_search);
    progress->setObjectName(QStringLiteral("searching"));
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumHeight(10);
    m_search->addWidget(m_find);
    m_search->addWidget(progress);
    m_search->setFixedWidth(m_find->sizeHint().width());
    const QString searchHelp = QStringLiteral(
        "PJLink class 2 search (takes about 12 s). Older class 1 projectors don't answer \u2014 add those by IP.");
    m_search->setToolTip(searchHelp);
    m_find->setToolTip(searchHelp);
    addRow->addWidget(m_search);
    layout->addLayout(addRow);
    layout->addWidget(CardStyle::divider(this));

    m_grid = new CardGrid([this](const QString& key) -> QWidget* {
        for (ProjectorClient* client : m_manager.clients())
            if (keyOf(client) == key) return new ProjectorCard(*client, [this, client] { m_manager.remove(client); });
        return new QWidget;
    }, this);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_grid, 1);

    connect(m_host, &QLineEdit::textChanged, this, &ProjectorsView::refreshAddButton);
    connect(m_host, &QLineEdit::returnPressed, this, &ProjectorsView::addDraft);
    connect(m_add, &QPushButton::clicked, this, &ProjectorsView::addDraft);
    connect(m_find, &QPushButton::clicked, this, &ProjectorsView::findOnNetwork);
    connect(&m_manager, &ProjectorsManager::clientsChanged, this, &ProjectorsView::refreshList);
    connect(&m_manager, &ProjectorsManager::foundChanged, this, &ProjectorsView::refreshSearch);
    connect(&m_manager, &ProjectorsManager::searchingChanged, this, &ProjectorsView::refreshSearch);
    connect(&m_model, &AppModel::hostRequestChanged, this, [this](SidebarItem::Kind family) {
        if (family != SidebarItem::Kind::projectors || !isVisible()) return;
        const auto request = m_model.hostRequest(family);
        if (request == m_seenRequest) return;
        m_seenRequest = request;
        takeRequest();
    });
    refreshAddButton();
    refreshList();
}

ProjectorCard* ProjectorsView::card(const QString& host) const {
    for (const auto* client : m_manager.clients())
        if (client->host() == host) return qobject_cast<ProjectorCard*>(m_grid->card(keyOf(client)));
    return nullptr;
}

void ProjectorsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_seenRequest = m_model.hostRequest(SidebarItem::Kind::projectors);
    takeRequest();
}

void ProjectorsView::takeRequest() {
    const auto host = m_model.hostRequest(SidebarItem::Kind::projectors);
    if (!host) return;
    m_model.setHostRequest(SidebarItem::Kind::projectors, std::nullopt);
    m_manager.add(*host);
}

void ProjectorsView::addDraft() {
    const auto host = AddressDraft::address(m_host->text().toStdString());
    if (!host) return;
    m_manager.add(*host);
    m_host->clear();
}

void ProjectorsView::refreshAddButton() { m_add->setEnabled(AddressDraft::address(m_host->text().toStdString()).has_value()); }

std::vector<std::string> ProjectorsView::broadcasts() const {
    std::vector<ProjectorCardRules::Subnet> subnets;
    for (const auto& subnet : m_model.localSubnets()) subnets.push_back({subnet.name, subnet.ip, subnet.mask});
    return ProjectorCardRules::broadcasts(subnets);
}

void ProjectorsView::findOnNetwork() {
    if (m_manager.searching()) return;
    m_manager.search(broadcasts());
}

std::vector<std::string> ProjectorsView::offeredHosts() const {
    return ProjectorCardRules::offeredHosts(m_manager.found(), m_manager.hosts());
}

void ProjectorsView::refreshList() {
    std::vector<QString> keys;
    for (const auto* client : m_manager.clients()) keys.push_back(keyOf(client));
    m_grid->setKeys(keys);
    refreshSearch();
}

void ProjectorsView::refreshSearch() {
    m_search->setCurrentIndex(m_manager.searching() ? 1 : 0);
    m_find->setEnabled(!m_manager.searching());
    const auto offered = offeredHosts();
    const auto area = ProjectorCardRules::searchArea(!offered.empty(), m_manager.searching(), !m_manager.clients().empty());
    QWidget* header = nullptr;
    if (area == ProjectorCardRules::SearchArea::offeredHosts) {
        header = new QWidget;
        header->setObjectName(QStringLiteral("found"));
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        QLabel* label = Ui::plainLabel(QStringLiteral("Found: "), header);
        CardStyle::headline(label);
        row->addWidget(label);
        for (const auto& host : offered) {
            auto* button = new QPushButton(QString::fromStdString(host), header);
            button->setObjectName(QStringLiteral("offered"));
            QFont small = button->font();
            small.setPointSizeF(small.pointSizeF() * 0.9);
            button->setFont(small);
            connect(button, &QPushButton::clicked, this, [this, host] { m_manager.add(host); });
            row->addWidget(button);
        }
        row->addStretch(1);
    } else if (area == ProjectorCardRules::SearchArea::hint) {
        QLabel* hint = Ui::secondaryLabel(QStringLiteral(
            "Add a projector by IP, or Find on Network. In the projector's network menu, PJLink must be on (it "
            "usually is)."));
        hint->setObjectName(QStringLiteral("hint"));
        hint->setWordWrap(true);
        hint->setAlignment(Qt::AlignCenter);
        hint->setContentsMargins(40, 40, 40, 40);
        header = hint;
    }
    m_grid->setHeader(header);
}
