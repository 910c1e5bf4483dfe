#include "Switches/UniFiView.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Foundation/Text.h"
#include "Platform/QtText.h"
#include "Switches/SitePicker.h"
#include "Switches/UniFiClientList.h"
#include "Switches/UniFiPortTable.h"
#include "Switches/UniFiService.h"
#include "Switches/UniFiWidgets.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Icons.h"

namespace {

constexpr int idRole = Qt::UserRole;

QFrame* divider(Qt::Orientation orientation = Qt::Horizontal) {
    auto* line = new QFrame;
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QProgressBar* spinner() {
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(48, 8);
    return bar;
}

// A row of the device list: a state dot, the name, and the model and address under it.
QWidget* deviceRow(const UniFi::Device& device) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(8);
    layout->addWidget(UniFiWidgets::dot(DetailWidgets::tone(device.online() ? "green" : "red"), 8), 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    lines->addWidget(Ui::plainLabel(qs(device.displayName())));
    lines->addWidget(UniFiWidgets::caption(qs(UniFiScreen::deviceSubtitle(device))));
    layout->addLayout(lines, 1);
    return row;
}

}  // namespace

std::string UniFiView::PendingAction::id() const {
    return kind == Kind::powerCycle ? "pc" + device.id + Text::formatInt(port) : "r" + device.id;
}

UniFiView::UniFiView(UniFiService& unifi, Options options, QWidget* parent)
    : QWidget(parent),
      m_unifi(unifi),
      m_options(std::move(options)),
      m_rebuild(this, [this] { refresh(); }),
      m_deviceIDs([this](const std::vector<std::string>&) {
          m_selectedDevice = UniFiScreen::repairedSelection(m_selectedDevice, m_unifi.devices());
      }) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget;
    layout->addWidget(m_pages);
    m_pages->addWidget(buildSetup());

    auto* main = new QWidget;
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->addWidget(buildHeader());
    mainLayout->addWidget(divider());
    m_body = new QStackedWidget;
    m_body->addWidget(buildNoSite());

    auto* split = new QSplitter(Qt::Horizontal);
    split->setChildrenCollapsible(false);
    m_deviceList = new QListWidget;
    m_deviceList->setFixedWidth(270);
    m_deviceList->setFrameShape(QFrame::NoFrame);
    split->addWidget(m_deviceList);
    split->addWidget(buildDetail());
    split->setStretchFactor(1, 1);
    m_body->addWidget(split);
    mainLayout->addWidget(m_body, 1);
    m_pages->addWidget(main);
    m_pages->addWidget(buildWaiting());

    connect(m_deviceList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!item) return;
        const QVariant id = item->data(idRole);
        if (!id.isValid()) return;
        setSelectedDevice(id.toString().toStdString());
    });
    connect(&m_unifi, &UniFiService::changed, this, [this] { m_rebuild.request(); });
    refresh();
}

UniFiView::~UniFiView() = default;

QWidget* UniFiView::buildSetup() {
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(28, 28, 28, 28);
    outer->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(UniFiWidgets::symbol("network.badge.shield.half.filled", palette().color(QPalette::WindowText), 22));
    QLabel* title = Ui::plainLabel(QStringLiteral("Connect your UniFi account"));
    UniFiWidgets::scaleFont(title, 1.35, true);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    outer->addLayout(titleRow);

    QLabel* intro = Ui::secondaryLabel(QStringLiteral(
        "One Site Manager API key covers every UniFi console on your account. Vantrel then works out which site "
        "you're on from this network's router and shows its switches, ports, PoE and clients."));
    intro->setWordWrap(true);
    intro->setMaximumWidth(620);
    outer->addWidget(intro);

    // Each line wraps where the pane is narrow rather than losing its end.
    auto* steps = new QVBoxLayout;
    steps->setSpacing(4);
    for (QLabel* line : {Ui::plainLabel(QStringLiteral("1. Sign in at ") + QString::fromUtf8(UniFi::accountWebSite) +
                                        QStringLiteral(" \u2192 API \u2192 Create API Key.")),
                         Ui::plainLabel(QStringLiteral("2. Paste it below. It's stored in your Mac's Keychain.")),
                         Ui::secondaryLabel(QStringLiteral(
                             "Consoles need UniFi OS firmware that supports the cloud connector (5.0.3 or later)."))}) {
        line->setWordWrap(true);
        steps->addWidget(line);
    }
    outer->addLayout(steps);

    auto* keyRow = new QHBoxLayout;
    m_keyField = new QLineEdit;
    m_keyField->setEchoMode(QLineEdit::Password);
    m_keyField->setPlaceholderText(QStringLiteral("Site Manager API key"));
    m_keyField->setAccessibleName(QStringLiteral("Site Manager API key"));
    m_keyField->setMaximumWidth(420);
    keyRow->addWidget(m_keyField, 1);
    m_connect = new QPushButton(QStringLiteral("Connect"));
    m_connect->setAutoDefault(false);
    m_connect->setEnabled(false);
    keyRow->addWidget(m_connect);
    keyRow->addStretch(0);
    outer->addLayout(keyRow);
    // Only spaces and tabs count as blank here; the service trims the rest when it stores the key.
    connect(m_keyField, &QLineEdit::textChanged, this, [this](const QString& draft) {
        m_connect->setEnabled(!Text::trimmedChars(draft.toStdString(), " \t").empty());
    });
    connect(m_connect, &QPushButton::clicked, this, [this] {
        const std::string draft = m_keyField->text().toStdString();
        m_unifi.saveKey(draft);
        m_keyField->clear();
        m_unifi.connectAccount();
    });

    m_documentation = new QPushButton(QStringLiteral("Ubiquiti Site Manager API documentation"));
    m_documentation->setFlat(true);
    m_documentation->setCursor(Qt::PointingHandCursor);
    m_documentation->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: palette(link); border: none; }"));
    connect(m_documentation, &QPushButton::clicked, this,
            [this] { openURL(QUrl(QString::fromUtf8(UniFi::apiDocumentation))); });
    outer->addWidget(m_documentation, 0, Qt::AlignLeft);
    outer->addStretch(1);
    return page;
}

QWidget* UniFiView::buildWaiting() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(spinner(), 0, Qt::AlignHCenter);
    layout->addWidget(Ui::secondaryLabel(QStringLiteral("Waiting for the Keychain\u2026")), 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

QWidget* UniFiView::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(UniFiWidgets::symbol("dot.radiowaves.up.forward", palette().color(QPalette::Highlight), 26));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    m_title = Ui::sectionTitle(QString());
    titles->addWidget(m_title);
    m_caption = UniFiWidgets::caption(QString());
    titles->addWidget(m_caption);
    row->addLayout(titles, 1);

    m_message = DetailWidgets::message(QString(), "checkmark.circle.fill", DetailWidgets::tone("green"));
    m_message->setMaximumWidth(360);
    row->addWidget(m_message, 0, Qt::AlignRight);
    m_spinner = spinner();
    row->addWidget(m_spinner);

    m_changeSite = new QPushButton(QStringLiteral("Change Site\u2026"));
    connect(m_changeSite, &QPushButton::clicked, this, [this] { startChoosingSite(); });
    row->addWidget(m_changeSite);

    m_refresh = new QToolButton;
    m_refresh->setIcon(Icons::icon("arrow.clockwise"));
    if (m_refresh->icon().isNull()) m_refresh->setText(QStringLiteral("\u21BB"));
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_refresh->setAccessibleName(QStringLiteral("Refresh"));
    connect(m_refresh, &QToolButton::clicked, this, [this] {
        if (m_unifi.consoles().empty())
            m_unifi.connectAccount();
        else
            m_unifi.loadCurrent();
    });
    row->addWidget(m_refresh);

    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("Re-detect site"), this, [this] { m_unifi.connectAccount(); });
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Remove API key"), this, [this] { m_unifi.saveKey(std::nullopt); });
    m_menuButton = new QToolButton;
    m_menuButton->setIcon(Icons::icon("ellipsis.circle"));
    if (m_menuButton->icon().isNull()) m_menuButton->setText(QStringLiteral("\u22EF"));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setMenu(m_menu);
    m_menuButton->setAccessibleName(QStringLiteral("More"));
    row->addWidget(m_menuButton);
    return header;
}

QWidget* UniFiView::buildNoSite() {
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->addStretch(1);
    m_noSiteBusy = new QWidget;
    auto* busyRow = new QVBoxLayout(m_noSiteBusy);
    busyRow->addWidget(spinner(), 0, Qt::AlignHCenter);
    busyRow->addWidget(Ui::secondaryLabel(QStringLiteral("Looking for this site\u2026")), 0, Qt::AlignHCenter);
    layout->addWidget(m_noSiteBusy, 0, Qt::AlignHCenter);
    m_noSiteText = Ui::secondaryLabel(QString());
    m_noSiteText->setWordWrap(true);
    m_noSiteText->setMinimumWidth(420);  // a wrapped label alone in a centred column takes too little width
    m_noSiteText->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_noSiteText, 0, Qt::AlignHCenter);
    m_chooseSite = new QPushButton(QStringLiteral("Choose Site\u2026"));
    connect(m_chooseSite, &QPushButton::clicked, this, [this] { startChoosingSite(); });
    layout->addWidget(m_chooseSite, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return pane;
}

QWidget* UniFiView::buildDetail() {
    m_detail = new QStackedWidget;
    QLabel* select = Ui::secondaryLabel(QStringLiteral("Select a device."));
    select->setAlignment(Qt::AlignCenter);
    m_detail->addWidget(select);
    m_clientList = new UniFiClientList(QStringLiteral("All clients"), m_options.card);
    connect(m_clientList, &UniFiClientList::searchEdited, this, [this](const QString& search) { m_clientSearch = search; });
    m_detail->addWidget(m_clientList);
    m_paneScroll = new QScrollArea;
    m_paneScroll->setWidgetResizable(true);
    m_paneScroll->setFrameShape(QFrame::NoFrame);
    m_detail->addWidget(m_paneScroll);
    return m_detail;
}

void UniFiView::setSelectedDevice(std::optional<std::string> id) {
    if (id == m_selectedDevice) return;
    m_selectedDevice = std::move(id);
    m_rebuild.request();
}

bool UniFiView::showsConnectScreen() const { return m_pages->currentIndex() == 0; }
bool UniFiView::showsWaitingForKeychain() const { return m_pages->currentIndex() == 2; }

QString UniFiView::headerTitle() const { return m_title->text(); }
QString UniFiView::headerCaption() const { return m_caption->text(); }

QString UniFiView::headerMessage() const {
    if (!m_message->isVisibleTo(this)) return {};
    const auto* label = m_message->findChild<QLabel*>(QStringLiteral("text"));
    return label ? label->text() : QString();
}

bool UniFiView::showsNoSitePane() const { return m_pages->currentIndex() == 1 && m_body->currentIndex() == 0; }

QString UniFiView::noSiteText() const {
    return m_noSiteBusy->isVisibleTo(this) ? QStringLiteral("Looking for this site\u2026") : m_noSiteText->text();
}

QString UniFiView::detailTitle() const {
    switch (m_detail->currentIndex()) {
    case 1: return QStringLiteral("All clients");
    case 2: return m_shownPane ? qs(m_shownPane->title) : QString();
    default: return QStringLiteral("Select a device.");
    }
}

void UniFiView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The key may have changed in the keychain, or the keyring may not have given it at start-up.
    // A key pasted meanwhile is in use at once and already connecting: that load is not started twice.
    m_unifi.reloadKey([view = QPointer<UniFiView>(this)] {
        if (view && view->m_unifi.hasKey() && view->m_unifi.consoles().empty() && !view->m_unifi.busy())
            view->m_unifi.connectAccount();
    });
}

void UniFiView::refresh() {
    if (!m_unifi.hasKey()) {
        // Not the connect screen while the keychain may still give a key: it would look as if none were stored.
        m_pages->setCurrentIndex(m_unifi.waitingForKeychain() ? 2 : 0);
        if (m_picker) m_picker->reject();
        return;
    }
    m_pages->setCurrentIndex(1);
    refreshHeader();
    m_body->setCurrentIndex(m_unifi.current() ? 1 : 0);
    refreshNoSite();
    std::vector<std::string> ids;
    for (const UniFi::Device& device : m_unifi.devices()) ids.push_back(device.id);
    m_deviceIDs.update(ids);
    refreshDeviceList();
    refreshDetail();
}

void UniFiView::refreshHeader() {
    const auto& current = m_unifi.current();
    Ui::setPlainText(m_title, current ? qs(current->console.name + " \u203A " + current->site.name) : QStringLiteral("UniFi"));
    Ui::setPlainText(m_caption, qs(UniFiScreen::statusCaption(m_unifi.matchNote(), m_unifi.gatewayMAC(),
                                                                m_unifi.consoles().size())));
    // The key's note is the newest message while it is set: a later failure or action clears it.
    if (const auto& problem = m_unifi.keyProblem() ? m_unifi.keyProblem() : m_unifi.error()) {
        DetailWidgets::setMessage(m_message, qs(*problem), "exclamationmark.triangle.fill", DetailWidgets::tone("orange"));
        m_message->setVisible(true);
    } else if (m_unifi.lastAction()) {
        DetailWidgets::setMessage(m_message, qs(*m_unifi.lastAction()), "checkmark.circle.fill",
                                  DetailWidgets::tone("green"));
        m_message->setVisible(true);
    } else {
        m_message->setVisible(false);
    }
    m_spinner->setVisible(m_unifi.busy());
    m_changeSite->setEnabled(!m_unifi.accountSites().empty() || !m_unifi.consoles().empty());
}

void UniFiView::refreshNoSite() {
    const bool busy = m_unifi.busy();
    m_noSiteBusy->setVisible(busy);
    m_noSiteText->setVisible(!busy);
    Ui::setPlainText(m_noSiteText, qs(m_unifi.matchNote().value_or("Choose a site.")));
    m_chooseSite->setVisible(!m_unifi.consoles().empty() || !m_unifi.accountSites().empty());
}

void UniFiView::refreshDeviceList() {
    const auto& devices = m_unifi.devices();
    std::vector<std::string> rows;
    for (const UniFi::Device& device : devices)
        rows.push_back(device.id + '\n' + device.displayName() + '\n' + UniFiScreen::deviceSubtitle(device) +
                       (device.online() ? "\n1" : "\n0"));
    rows.push_back(Text::formatInt(static_cast<long long>(m_unifi.clients().size())));
    const QSignalBlocker quiet(m_deviceList);
    if (rows != m_listedRows) {
        m_listedRows = rows;
        m_deviceList->clear();
        auto* heading = new QListWidgetItem(QStringLiteral("Devices (") + QString::number(devices.size()) + ")");
        heading->setFlags(Qt::NoItemFlags);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        m_deviceList->addItem(heading);
        for (const UniFi::Device& device : devices) {
            auto* item = new QListWidgetItem;
            item->setData(idRole, qs(device.id));
            item->setData(Qt::AccessibleTextRole, qs(device.displayName()));
            QWidget* row = deviceRow(device);
            item->setSizeHint(row->sizeHint());
            m_deviceList->addItem(item);
            m_deviceList->setItemWidget(item, row);
        }
        auto* gap = new QListWidgetItem;
        gap->setFlags(Qt::NoItemFlags);
        gap->setSizeHint(QSize(10, 10));
        m_deviceList->addItem(gap);
        auto* all = new QListWidgetItem(QStringLiteral("All clients (") + QString::number(m_unifi.clients().size()) + ")");
        all->setData(idRole, QString::fromUtf8(UniFiScreen::allClients));
        m_deviceList->addItem(all);
    }
    m_deviceList->setCurrentItem(nullptr);
    for (int i = 0; i < m_deviceList->count(); ++i) {
        QListWidgetItem* item = m_deviceList->item(i);
        const QVariant id = item->data(idRole);
        if (m_selectedDevice && id.isValid() && id.toString().toStdString() == *m_selectedDevice) {
            m_deviceList->setCurrentItem(item);
            break;
        }
    }
}

void UniFiView::refreshDetail() {
    if (m_selectedDevice && *m_selectedDevice == UniFiScreen::allClients) {
        m_clientList->setClients(m_unifi.clients(), m_unifi.devices(), m_unifi.clientNetworks());
        m_clientList->setSearch(m_clientSearch);
        m_detail->setCurrentIndex(1);
        return;
    }
    const UniFi::Device* device = nullptr;
    if (m_selectedDevice)
        for (const UniFi::Device& candidate : m_unifi.devices())
            if (candidate.id == *m_selectedDevice) {
                device = &candidate;
                break;
            }
    if (!device) {
        m_detail->setCurrentIndex(0);
        return;
    }
    const UniFiScreen::SiteState site{m_unifi.portMap(),  m_unifi.clients(),   m_unifi.devices(), m_unifi.names(),
                                      m_unifi.clientNetworks(), m_unifi.portVLANs(), m_unifi.networks(), m_unifi.busy()};
    UniFiScreen::DevicePane pane = UniFiScreen::devicePane(*device, site);
    // Drawn again only when something in it changed, so an open card survives the service's other news.
    if (!m_shownPane || !(*m_shownPane == pane)) buildDevicePane(*device, pane);
    m_shownPane = std::move(pane);
    m_detail->setCurrentIndex(2);
}

void UniFiView::buildDevicePane(const UniFi::Device& device, const UniFiScreen::DevicePane& pane) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(14);

    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel* title = Ui::plainLabel(qs(pane.title));
    UniFiWidgets::scaleFont(title, 1.3, true);
    titles->addWidget(title);
    QLabel* details = UniFiWidgets::caption(qs(pane.details));
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details->setWordWrap(true);
    titles->addWidget(details);
    top->addLayout(titles, 1);
    m_restart = new QPushButton(QStringLiteral("Restart\u2026"));
    m_restart->setEnabled(pane.restartEnabled);
    connect(m_restart, &QPushButton::clicked, this,
            [this, device] { requestConfirm({PendingAction::Kind::restart, device, 0}); });
    top->addWidget(m_restart, 0, Qt::AlignTop);
    layout->addLayout(top);

    m_portTable = nullptr;
    if (pane.ports) {
        m_portTable = new UniFiPortTable(*pane.ports, pane.title, m_options.card, [this, device](std::int64_t port) {
            requestConfirm({PendingAction::Kind::powerCycle, device, port});
        });
        layout->addWidget(m_portTable);
    }
    if (!pane.clients.empty()) {
        auto* section = new QVBoxLayout;
        section->setSpacing(4);
        section->addWidget(Ui::sectionTitle(qs(pane.clientsTitle)));
        QLabel* note = UniFiWidgets::caption(QStringLiteral(
            "This console doesn't report port numbers for clients, only which device they're connected through."));
        note->setWordWrap(true);
        section->addWidget(note);
        for (const UniFiScreen::ClientRow& row : pane.clients) section->addWidget(clientRowWidget(row));
        layout->addLayout(section);
    }
    layout->addStretch(1);
    QWidget* old = m_paneScroll->takeWidget();
    m_paneScroll->setWidget(content);
    m_paneContent = content;
    if (old) old->deleteLater();
}

QWidget* UniFiView::clientRowWidget(const UniFiScreen::ClientRow& row) {
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(UniFiWidgets::ClientColumns::spacing);
    QWidget* name = row.link ? static_cast<QWidget*>(new DeviceLink(*row.link, row.location, false, m_options.card))
                             : Ui::plainLabel(qs(row.name));
    name->setMinimumWidth(UniFiWidgets::ClientColumns::nameMinimum);
    layout->addWidget(name);
    QLabel* address = Ui::plainLabel(qs(row.address));
    address->setFont(DetailWidgets::monospacedFont(address->font()));
    address->setFixedWidth(UniFiWidgets::ClientColumns::address);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(address);
    QLabel* mac = UniFiWidgets::caption(qs(row.mac));
    mac->setFont(DetailWidgets::monospacedFont(mac->font()));
    mac->setFixedWidth(UniFiWidgets::ClientColumns::mac);
    mac->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(mac);
    if (row.network) {
        QLabel* network = UniFiWidgets::caption(qs(*row.network));
        network->setFixedWidth(UniFiWidgets::ClientColumns::network);
        layout->addWidget(network);
    }
    if (!row.place.empty()) {
        QLabel* place = UniFiWidgets::caption(qs(row.place), !row.placeIsPort);
        if (row.placeIsPort) place->setFixedWidth(UniFiWidgets::ClientColumns::port);
        layout->addWidget(place);
    }
    layout->addStretch(1);
    return widget;
}

void UniFiView::requestConfirm(PendingAction action) {
    if (m_confirmation) m_confirmation->reject();
    const UniFiScreen::Confirmation words = action.kind == PendingAction::Kind::restart
                                                ? UniFiScreen::restartConfirmation(action.device)
                                                : UniFiScreen::powerCycleConfirmation(action.device, action.port);
    m_confirm = std::move(action);
    QMessageBox* box = Ui::messageBox(QMessageBox::Warning, qs(words.title), qs(words.message), this);
    QPushButton* go = box->addButton(qs(words.button), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    m_confirmation = box;
    connect(box, &QMessageBox::finished, this, [this, box, go] {
        box->deleteLater();
        const bool confirmed = box->clickedButton() == go;
        const auto pending = std::exchange(m_confirm, std::nullopt);
        if (!confirmed || !pending) return;
        if (pending->kind == PendingAction::Kind::restart)
            m_unifi.restart(pending->device);
        else
            m_unifi.powerCycle(pending->device, pending->port);
    });
    box->open();
}

void UniFiView::startChoosingSite() {
    if (m_picker) return;
    m_picker = new SitePicker(m_unifi, [this](const UniFi::AccountSite& site) {
        if (m_picker) m_picker->accept();
        m_unifi.choose(site);
    }, this);
    connect(m_picker, &QDialog::finished, m_picker, &QObject::deleteLater);
    m_picker->open();
}

void UniFiView::openURL(const QUrl& url) {
    if (m_options.openURL)
        m_options.openURL(url);
    else
        QDesktopServices::openUrl(url);
}
