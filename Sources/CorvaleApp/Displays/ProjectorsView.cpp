#include "Displays/ProjectorsView.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

#include "Displays/AddressDraft.h"
#include "Displays/ProjectorCard.h"
#include "Displays/ProjectorCardRules.h"
#include "Displays/ProjectorsManager.h"
#include "Model/AppModel.h"
#include "Ui/CardFrame.h"
#include "Ui/FlowLayout.h"
#include "Ui/Ui.h"

ProjectorsView::ProjectorsView(AppModel& model, ProjectorsManager& manager, QWidget* parent)
    : CardPage("videoprojector", QStringLiteral("Projectors"),
               QStringLiteral("PJLink \u00B7 works with most networked projectors"), parent),
      m_model(model), m_manager(manager) {
    addHostField(QStringLiteral("Projector IP"), 150, AddressDraft::address,
                 [this](const std::string& host) { m_manager.add(host); });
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
    addRow()->addWidget(m_search);
    const auto makeCard = [this](ProjectorClient* client) {
        return new ProjectorCard(*client, [this, client] { m_manager.remove(client); });
    };
    addCards(m_manager, makeCard);

    connect(m_find, &QPushButton::clicked, this, &ProjectorsView::findOnNetwork);
    connect(&m_manager, &ProjectorsManager::clientsChanged, this, &ProjectorsView::refreshSearch);
    connect(&m_manager, &ProjectorsManager::foundChanged, this, &ProjectorsView::refreshSearch);
    connect(&m_manager, &ProjectorsManager::searchingChanged, this, &ProjectorsView::refreshSearch);
    takeRequests<std::string>([this] { return m_model.hostRequest(SidebarItem::Kind::projectors); },
                              [this] { m_model.setHostRequest(SidebarItem::Kind::projectors, std::nullopt); },
                              [this](const std::string& host) { m_manager.add(host); });
    connect(&m_model, &AppModel::hostRequestChanged, this, [this](SidebarItem::Kind family) {
        if (family == SidebarItem::Kind::projectors) requestChanged();
    });
    refreshCards();
    refreshSearch();
}

ProjectorCard* ProjectorsView::card(const QString& host) const { return qobject_cast<ProjectorCard*>(cardFor(host)); }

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

void ProjectorsView::refreshSearch() {
    m_search->setCurrentIndex(m_manager.searching() ? 1 : 0);
    m_find->setEnabled(!m_manager.searching());
    const auto offered = offeredHosts();
    const auto area = ProjectorCardRules::searchArea(!offered.empty(), m_manager.searching(), !m_manager.clients().empty());
    QWidget* header = nullptr;
    if (area == ProjectorCardRules::SearchArea::offeredHosts) {
        header = new QWidget;
        header->setObjectName(QStringLiteral("found"));
        // A search that finds many takes more rows rather than squeezing the addresses.
        auto* row = new FlowLayout(header);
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
    } else if (area == ProjectorCardRules::SearchArea::hint) {
        header = hintLabel(QStringLiteral(
            "Add a projector by IP, or Find on Network. In the projector's network menu, PJLink must be on (it "
            "usually is)."));
    }
    grid()->setHeader(header);
}
