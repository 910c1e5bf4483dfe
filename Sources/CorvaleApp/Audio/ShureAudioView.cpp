#include "Audio/ShureAudioView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Audio/ShureAudioCard.h"
#include "Audio/ShureAudioManager.h"
#include "Audio/ShureAudioScreen.h"
#include "Model/AppModel.h"
#include "Platform/QtText.h"
#include "Ui/FlowLayout.h"
#include "Ui/HeaderBar.h"
#include "Ui/Icons.h"
#include "Ui/Ui.h"

namespace Screen = ShureAudio::Screen;

namespace {

std::vector<std::string> hostsOf(const ShureAudioManager& manager) {
    std::vector<std::string> hosts;
    for (const ShureAudioClient* client : manager.clients()) hosts.push_back(client->host().toStdString());
    return hosts;
}

std::vector<Screen::FoundEntry> unadded(const ShureAudioManager& manager) {
    std::vector<Screen::FoundEntry> found;
    for (const auto& entry : manager.found()) found.push_back({entry.ip.toStdString(), entry.model.toStdString()});
    return Screen::unaddedFound(found, hostsOf(manager));
}

}  // namespace

ShureAudioView::ShureAudioView(AppModel& model, ShureAudioManager& manager, QWidget* parent)
    : QWidget(parent), m_model(model), m_manager(manager) {
    setWindowTitle(qs(Screen::title));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The fields go under the titles where the pane is narrow.
    auto* bar = new HeaderBar(this);
    auto* titles = new QHBoxLayout(bar->leading());
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(10);
    titles->addWidget(Icons::symbolLabel("mic.circle", palette().color(QPalette::Highlight), 24));
    Ui::addTitles(titles, Ui::sectionTitle(qs(Screen::title), this), Ui::secondaryLabel(qs(Screen::subtitle), this));
    FlowLayout* header = bar->fields();
    m_address = new QLineEdit(this);
    m_address->setPlaceholderText(tr("Device IP"));
    m_address->setFixedWidth(140);
    connect(m_address, &QLineEdit::textChanged, this, &ShureAudioView::drawHeader);
    connect(m_address, &QLineEdit::returnPressed, this, &ShureAudioView::addDraft);
    header->addWidget(m_address);
    m_add = new QPushButton(tr("Add"), this);
    connect(m_add, &QPushButton::clicked, this, &ShureAudioView::addDraft);
    header->addWidget(m_add);
    m_search = new QPushButton(tr("Find on Network"), this);
    connect(m_search, &QPushButton::clicked, this, [this] { Ui::post(this, [this] { m_manager.search(); }); });
    header->addWidget(m_search);
    m_spinner = new QProgressBar(this);
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(60, 8);
    header->addWidget(m_spinner);
    column->addWidget(bar);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* list = new QWidget(scroll);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(16, 16, 16, 16);
    listColumn->setSpacing(14);

    m_found = new QFrame(list);
    m_found->setObjectName(QStringLiteral("foundBox"));
    m_foundRows = new QVBoxLayout(m_found);
    m_foundRows->setContentsMargins(12, 12, 12, 12);
    m_foundRows->setSpacing(4);
    listColumn->addWidget(m_found);

    m_hint = Ui::secondaryLabel(qs(Screen::hint), list);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setContentsMargins(40, 40, 40, 40);
    listColumn->addWidget(m_hint);

    m_cardColumn = new QVBoxLayout;
    m_cardColumn->setSpacing(14);
    listColumn->addLayout(m_cardColumn);
    listColumn->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    connect(&manager, &ShureAudioManager::clientsChanged, this, &ShureAudioView::syncCards);
    connect(&manager, &ShureAudioManager::foundChanged, this, &ShureAudioView::drawFound);
    connect(&manager, &ShureAudioManager::searchingChanged, this, &ShureAudioView::drawHeader);
    connect(&model, &AppModel::hostRequestChanged, this, [this](SidebarItem::Kind family) {
        if (family == SidebarItem::Kind::shureAudio && isVisible()) takeRequest();
    });
    drawHeader();
    syncCards();
}

std::vector<ShureAudioCard*> ShureAudioView::cards() const {
    std::vector<ShureAudioCard*> out;
    for (ShureAudioClient* client : m_manager.clients()) {
        const auto card = m_cards.find(client);
        if (card != m_cards.end()) out.push_back(card->second);
    }
    return out;
}

void ShureAudioView::addDraft() {
    const auto target = Screen::addTarget(m_address->text().toStdString());
    if (!target) return;
    m_manager.add(qs(*target));
    m_address->clear();
}

void ShureAudioView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    takeRequest();
}

// The request is handed over as it is, whether or not it is an address.
void ShureAudioView::takeRequest() {
    if (const auto host = m_model.takeHostRequest(SidebarItem::Kind::shureAudio)) m_manager.add(qs(*host));
}

void ShureAudioView::drawHeader() {
    m_add->setEnabled(Screen::addTarget(m_address->text().toStdString()).has_value());
    const bool searching = m_manager.searching();
    m_search->setVisible(!searching);
    m_search->setEnabled(!searching);
    m_spinner->setVisible(searching);
}

void ShureAudioView::syncCards() {
    std::map<ShureAudioClient*, ShureAudioCard*> kept;
    for (ShureAudioClient* client : m_manager.clients()) {
        auto card = m_cards.find(client);
        if (card != m_cards.end()) {
            kept[client] = card->second;
            m_cards.erase(card);
        } else {
            kept[client] = new ShureAudioCard(*client, [this, client] { m_manager.remove(client); });
        }
    }
    for (auto& [client, card] : m_cards) card->deleteLater();
    m_cards = std::move(kept);
    for (ShureAudioClient* client : m_manager.clients()) m_cardColumn->addWidget(m_cards[client]);
    drawFound();
}

void ShureAudioView::drawFound() {
    while (QLayoutItem* item = m_foundRows->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    const auto fresh = unadded(m_manager);
    m_found->setVisible(!fresh.empty());
    m_hint->setVisible(fresh.empty() && m_manager.clients().isEmpty());
    if (fresh.empty()) return;
    m_foundRows->addWidget(Ui::sectionTitle(tr("Found on the network"), m_found));
    for (const auto& entry : fresh) {
        auto* row = new QWidget(m_found);
        row->setObjectName(QStringLiteral("found ") + qs(entry.ip));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(Ui::plainLabel(qs(entry.model), row));
        layout->addWidget(Ui::secondaryLabel(qs(entry.ip), row));
        layout->addStretch(1);
        auto* add = new QPushButton(tr("Add"), row);
        const QString ip = qs(entry.ip);
        connect(add, &QPushButton::clicked, this, [this, ip] { Ui::post(this, [this, ip] { m_manager.add(ip); }); });
        layout->addWidget(add);
        m_foundRows->addWidget(row);
    }
}
