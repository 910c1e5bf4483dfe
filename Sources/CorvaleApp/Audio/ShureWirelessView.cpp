#include "Audio/ShureWirelessView.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Audio/ShureBackdrop.h"
#include "Audio/ShureWirelessManager.h"
#include "Model/AppModel.h"
#include "Platform/QtText.h"
#include "Ui/FlowLayout.h"
#include "Ui/HeaderBar.h"
#include "Ui/Icons.h"
#include "Ui/Ui.h"

namespace Screen = ShureWireless::Screen;

ShureWirelessView::ShureWirelessView(AppModel& model, ShureWirelessManager& manager,
                                     ShureReceiverSection::Options options, QWidget* parent)
    : QWidget(parent), m_controller(model, manager), m_options(std::move(options)) {
    setWindowTitle(tr("Shure Wireless"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The fields go under the titles where the pane is narrow.
    auto* bar = new HeaderBar(this);
    auto* titles = new QHBoxLayout(bar->leading());
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(10);
    titles->addWidget(Icons::symbolLabel(Screen::symbol, palette().color(QPalette::Highlight), 24));
    m_count = Ui::secondaryLabel(QString(), this);
    Ui::addTitles(titles, Ui::sectionTitle(tr("Shure Wireless"), this), m_count);
    FlowLayout* header = bar->fields();
    m_address = new QLineEdit(this);
    m_address->setPlaceholderText(tr("Receiver IP"));
    m_address->setFixedWidth(150);
    connect(m_address, &QLineEdit::textEdited, &m_controller, &ShureWirelessController::setHostDraft);
    connect(m_address, &QLineEdit::returnPressed, &m_controller, &ShureWirelessController::addDraft);
    header->addWidget(m_address);
    m_add = new QPushButton(tr("Add"), this);
    connect(m_add, &QPushButton::clicked, &m_controller, &ShureWirelessController::addDraft);
    header->addWidget(m_add);
    m_search = new QPushButton(tr("Find on Network"), this);
    m_search->setToolTip(qs(Screen::searchHelp));
    connect(m_search, &QPushButton::clicked, this, [this] { Ui::post(this, [this] { m_controller.search(); }); });
    header->addWidget(m_search);
    m_searchSpinner = new QProgressBar(this);
    m_searchSpinner->setRange(0, 0);
    m_searchSpinner->setTextVisible(false);
    m_searchSpinner->setFixedSize(60, 8);
    m_searchSpinner->setToolTip(qs(Screen::searchHelp));
    header->addWidget(m_searchSpinner);
    column->addWidget(bar);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    m_body = new QStackedWidget(this);
    auto* empty = new QWidget(m_body);
    m_emptyColumn = new QVBoxLayout(empty);
    m_emptyColumn->setContentsMargins(30, 30, 30, 30);
    m_emptyColumn->setSpacing(10);
    m_emptyColumn->addStretch(1);
    m_emptyColumn->addWidget(Icons::symbolLabel(Screen::symbol, palette().color(QPalette::PlaceholderText), 40), 0, Qt::AlignHCenter);
    auto* message = Ui::secondaryLabel(qs(Screen::emptyMessage), empty);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignHCenter);
    m_emptyColumn->addWidget(message);
    auto* footnote = Ui::secondaryLabel(qs(Screen::emptyFootnote), empty);
    QFont small = footnote->font();
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 2));
    footnote->setFont(small);
    footnote->setWordWrap(true);
    footnote->setAlignment(Qt::AlignHCenter);
    m_emptyColumn->addWidget(footnote);
    m_emptyColumn->addStretch(1);
    m_body->addWidget(empty);

    auto* scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* list = new QWidget(scroll);
    m_listColumn = new QVBoxLayout(list);
    m_listColumn->setContentsMargins(16, 16, 16, 16);
    m_listColumn->setSpacing(18);
    m_listColumn->addStretch(1);
    scroll->setWidget(list);
    m_body->addWidget(scroll);
    column->addWidget(m_body, 1);

    connect(&m_controller, &ShureWirelessController::draftChanged, this, [this] {
        if (m_address->text() != m_controller.hostDraft()) m_address->setText(m_controller.hostDraft());
        drawHeader();
    });
    connect(m_address, &QLineEdit::textEdited, this, &ShureWirelessView::drawHeader);
    connect(&manager, &ShureWirelessManager::clientsChanged, this, &ShureWirelessView::syncSections);
    connect(&manager, &ShureWirelessManager::foundChanged, this, &ShureWirelessView::drawFound);
    connect(&manager, &ShureWirelessManager::searchingChanged, this, &ShureWirelessView::drawHeader);
    connect(&model, &AppModel::hostRequestChanged, this, [this](SidebarItem::Kind family) {
        if (family == SidebarItem::Kind::shureWireless && isVisible()) m_controller.takeRequest();
    });
    syncSections();
}

void ShureWirelessView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_controller.takeRequest();
}

void ShureWirelessView::drawHeader() {
    Ui::setPlainText(m_count, QString::fromStdString(m_controller.countLine()));
    m_add->setEnabled(m_controller.canAdd());
    const bool searching = m_controller.manager().searching();
    m_search->setVisible(!searching);
    m_search->setEnabled(!searching);
    m_searchSpinner->setVisible(searching);
}

void ShureWirelessView::drawFound() {
    delete m_found;
    m_found = nullptr;
    const auto fresh = m_controller.fresh();
    const bool empty = m_controller.manager().clients().isEmpty();
    if (!fresh.empty()) {
        m_found = new ShureBackdrop::Box(0.08, 10, this);
        m_found->setObjectName(QStringLiteral("foundCard"));
        auto* column = new QVBoxLayout(m_found);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(6);
        column->addWidget(Ui::sectionTitle(tr("Found on the network"), m_found));
        for (const auto& entry : fresh) {
            auto* row = new QHBoxLayout;
            auto* model = Ui::plainLabel(QString::fromStdString(entry.model), m_found);
            QFont medium = model->font();
            medium.setWeight(QFont::Medium);
            model->setFont(medium);
            row->addWidget(model);
            row->addWidget(Ui::secondaryLabel(QString::fromStdString(entry.ip), m_found));
            row->addStretch(1);
            auto* add = new QPushButton(tr("Add"), m_found);
            add->setObjectName(QStringLiteral("add ") + QString::fromStdString(entry.ip));
            const QString ip = QString::fromStdString(entry.ip);
            connect(add, &QPushButton::clicked, this, [this, ip] { m_controller.addFound(ip); });
            row->addWidget(add);
            column->addLayout(row);
        }
        if (fresh.size() >= 2) {
            auto* all = new QPushButton(tr("Add All"), m_found);
            all->setObjectName(QStringLiteral("addAll"));
            connect(all, &QPushButton::clicked, &m_controller, &ShureWirelessController::addAll);
            column->addWidget(all, 0, Qt::AlignLeft);
        }
        // In the empty state below its texts; otherwise first in the list.
        if (empty)
            m_emptyColumn->insertWidget(m_emptyColumn->count() - 1, m_found);
        else
            m_listColumn->insertWidget(0, m_found);
    }
}

void ShureWirelessView::syncSections() {
    const auto& clients = m_controller.manager().clients();
    // Sections whose client left the list go (they give the meters back).
    for (auto it = m_sections.begin(); it != m_sections.end();) {
        if (!clients.contains(it->first)) {
            delete it->second;
            it = m_sections.erase(it);
        } else {
            ++it;
        }
    }
    auto& manager = m_controller.manager();
    int position = 0;
    for (auto* client : clients) {
        auto found = m_sections.find(client);
        ShureReceiverSection* section = nullptr;
        if (found == m_sections.end()) {
            section = new ShureReceiverSection(
                *client, [&manager, client] { manager.remove(client); },
                [&manager, client](const QString& host) { manager.move(client, host); }, m_options);
            m_sections.emplace(client, section);
        } else {
            section = found->second;
        }
        // After the found card, in the list's order.
        const int offset = m_found && m_listColumn->indexOf(m_found) == 0 ? 1 : 0;
        if (m_listColumn->indexOf(section) != position + offset) {
            m_listColumn->removeWidget(section);
            m_listColumn->insertWidget(position + offset, section);
        }
        ++position;
    }
    m_body->setCurrentIndex(clients.isEmpty() ? 0 : 1);
    drawFound();
    drawHeader();
}

std::vector<ShureReceiverSection*> ShureWirelessView::sections() const {
    std::vector<ShureReceiverSection*> out;
    for (auto* client : m_controller.manager().clients()) {
        const auto found = m_sections.find(client);
        if (found != m_sections.end()) out.push_back(found->second);
    }
    return out;
}

bool ShureWirelessView::showsEmptyState() const { return m_body->currentIndex() == 0; }
