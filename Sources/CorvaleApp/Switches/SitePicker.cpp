#include "Switches/SitePicker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Platform/QtText.h"
#include "Switches/UniFiScreen.h"
#include "Switches/UniFiService.h"
#include "Switches/UniFiWidgets.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Ui.h"

namespace {

constexpr int siteRole = Qt::UserRole;
constexpr int markRole = Qt::UserRole + 1;

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

SitePicker::SitePicker(UniFiService& unifi, std::function<void(const UniFi::AccountSite&)> onPick, QWidget* parent)
    : QDialog(parent), m_unifi(unifi), m_onPick(std::move(onPick)) {
    setWindowTitle(QStringLiteral("Choose a site"));
    setFixedSize(480, 520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 14, 14, 14);
    header->addWidget(Ui::sectionTitle(QStringLiteral("Choose a site")));
    m_spinner = new QProgressBar;
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(40, 8);
    header->addWidget(m_spinner);
    header->addStretch(1);
    m_search = new QLineEdit;
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setAccessibleName(QStringLiteral("Search"));
    m_search->setFixedWidth(220);
    header->addWidget(m_search);
    layout->addLayout(header);
    layout->addWidget(divider());

    m_empty = Ui::secondaryLabel(QString());
    m_empty->setContentsMargins(14, 10, 14, 4);
    layout->addWidget(m_empty);
    m_list = new QTreeWidget;
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list, 1);
    layout->addWidget(divider());

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 12, 12, 12);
    m_footer = UniFiWidgets::caption(QString());
    footer->addWidget(m_footer);
    footer->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(cancel);
    layout->addLayout(footer);

    connect(m_search, &QLineEdit::textChanged, this, &SitePicker::refill);
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const QVariant id = item->data(0, siteRole);
        if (id.isValid()) pick(id.toString().toStdString());
    });
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QVariant id = item->data(0, siteRole);
        if (id.isValid()) pick(id.toString().toStdString());
    });
    // Sites that arrive while the sheet is open show at once.
    connect(&m_unifi, &UniFiService::changed, this, &SitePicker::refill);
    refill();
}

void SitePicker::refill() {
    std::map<std::string, std::string> names;
    for (const auto& console : m_unifi.consoles()) names.emplace(console.id, console.name);
    const auto& sites = m_unifi.accountSites();
    m_spinner->setVisible(m_unifi.busy());
    m_empty->setVisible(sites.empty());
    Ui::setPlainText(m_empty, sites.empty() ? (m_unifi.busy() ? QStringLiteral("Loading sites\u2026")
                                                               : QStringLiteral("No sites found on this account."))
                                            : QString());
    Ui::setPlainText(m_footer, qs(UniFiScreen::pickerFooter(sites.size(), m_unifi.consoles().size())));

    m_list->clear();
    for (const auto& group : UniFiScreen::siteGroups(sites, names, m_unifi.unreachable(), m_search->text())) {
        auto* section = new QTreeWidgetItem(m_list, {qs(group.title)});
        section->setFlags(Qt::ItemIsEnabled);
        QFont font = section->font(0);
        font.setBold(true);
        section->setFont(0, font);
        section->setForeground(0, DetailWidgets::tone("secondary"));
        for (const auto& site : group.sites) {
            auto* row = new QTreeWidgetItem(m_list, {qs(site.name)});
            row->setData(0, siteRole, qs(site.id()));
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (UniFiScreen::isThisNetwork(site, m_unifi.gatewayMAC())) {
                row->setText(1, QStringLiteral("this network"));
                row->setData(1, markRole, true);
                row->setForeground(1, DetailWidgets::tone("green"));
                QFont small = row->font(1);
                if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 0.85);
                row->setFont(1, small);
            }
        }
    }
}

QStringList SitePicker::texts() const {
    QStringList out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        const QString mark = item->text(1);
        out << (mark.isEmpty() ? item->text(0) : item->text(0) + QStringLiteral(" \u2014 ") + mark);
    }
    return out;
}

QString SitePicker::emptyText() const { return m_empty->isVisibleTo(this) ? m_empty->text() : QString(); }

QString SitePicker::footer() const { return m_footer->text(); }

bool SitePicker::pick(const std::string& id) {
    for (const UniFi::AccountSite& site : m_unifi.accountSites())
        if (site.id() == id) {
            const UniFi::AccountSite picked = site;
            if (m_onPick) m_onPick(picked);
            return true;
        }
    return false;
}
