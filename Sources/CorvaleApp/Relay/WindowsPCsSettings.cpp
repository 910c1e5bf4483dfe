#include "Relay/WindowsPCsSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "Foundation/Text.h"
#include "Platform/QtText.h"
#include "Relay/PairSheet.h"
#include "Ui/Icons.h"
#include "Relay/RelayStatusDot.h"
#include "Relay/WindowsRelayService.h"
#include "Ui/Ui.h"

namespace {

QLabel* callout(const QString& text) {
    QLabel* label = Ui::secondaryLabel(text);
    label->setWordWrap(true);
    return label;
}

QLabel* caption(const QString& text) {
    QLabel* label = Ui::secondaryLabel(text);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    return label;
}

void clear(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        if (QLayout* inner = item->layout()) {
            while (QLayoutItem* child = inner->takeAt(0)) {
                if (child->widget()) child->widget()->deleteLater();
                delete child;
            }
        }
        delete item;
    }
}

QLabel* orangeCaption(const QString& text) {
    QLabel* label = caption(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(230, 126, 0));
    label->setPalette(palette);
    return label;
}

QWidget* row(QWidget* left, QWidget* right) {
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    layout->addWidget(left, 1);
    layout->addWidget(right);
    return widget;
}

std::vector<std::string> entryNames(const QString& folder) {
    std::vector<std::string> names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        names.push_back(name.toStdString());
    return names;
}

std::vector<QString> candidateFolders() {
    std::vector<QString> folders;
    // The application's resource folder sits beside its program folder, as share/vantrel.
    const QDir resources(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/vantrel"));
    if (resources.exists()) folders.push_back(resources.filePath(QStringLiteral("WindowsRelay")));
    folders.push_back(QDir::home().filePath(QStringLiteral("Documents/Corvale/windows-relay/publish")));
    return folders;
}

}  // namespace

WindowsPCsSettings::WindowsPCsSettings(AppModel& model, WindowsRelayService& svc, QWidget* parent)
    : QWidget(parent), m_model(model), m_svc(svc) {
    setFixedSize(560, 560);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    scroll->setWidget(content);

    layout->addWidget(callout(QStringLiteral(
        "Change a Windows PC's network settings from Vantrel \u2014 including Windows in Parallels on this Mac. "
        "Install Vantrel Relay on the PC, pair it here once, and its adapters appear in the Interfaces list with "
        "presets, just like this Mac's.")));

    auto* paired = new QGroupBox(QStringLiteral("Paired PCs"));
    paired->setObjectName(QStringLiteral("pairedPCs"));
    m_paired = new QVBoxLayout(paired);
    layout->addWidget(paired);

    auto* found = new QGroupBox;
    found->setObjectName(QStringLiteral("found"));
    auto* foundLayout = new QVBoxLayout(found);
    auto* header = new QHBoxLayout;
    header->addWidget(Ui::sectionTitle(QStringLiteral("Found on the network")));
    header->addStretch(1);
    m_spinner = new QProgressBar;
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(32, 10);
    header->addWidget(m_spinner);
    m_lookAgain = new QToolButton;
    m_lookAgain->setAutoRaise(true);
    Icons::setButtonSymbol(m_lookAgain, "arrow.clockwise", QStringLiteral("Look again"));
    connect(m_lookAgain, &QToolButton::clicked, this, [this] { m_svc.search(); });  // allowed while one runs
    header->addWidget(m_lookAgain);
    foundLayout->addLayout(header);
    m_found = new QVBoxLayout;
    foundLayout->addLayout(m_found);
    auto* typed = new QHBoxLayout;
    typed->addWidget(Ui::plainLabel(QStringLiteral("Or the PC's address")));
    m_addHost = new QLineEdit;
    m_addHost->setObjectName(QStringLiteral("address"));
    m_addHost->setPlaceholderText(QStringLiteral("192.168.1.50"));
    typed->addWidget(m_addHost, 1);
    m_addPair = new QPushButton(QStringLiteral("Pair\u2026"));
    m_addPair->setObjectName(QStringLiteral("pairTyped"));
    m_addPair->setAutoDefault(false);
    typed->addWidget(m_addPair);
    foundLayout->addLayout(typed);
    m_addressProblem = orangeCaption(QString());
    m_addressProblem->setObjectName(QStringLiteral("addressProblem"));
    m_addressProblem->setWordWrap(true);
    m_addressProblem->hide();
    foundLayout->addWidget(m_addressProblem);
    layout->addWidget(found);
    connect(m_addHost, &QLineEdit::returnPressed, this, &WindowsPCsSettings::addTyped);
    connect(m_addPair, &QPushButton::clicked, this, &WindowsPCsSettings::addTyped);
    connect(m_addHost, &QLineEdit::textChanged, this, &WindowsPCsSettings::showAddressState);

    auto* setup = new QGroupBox(QStringLiteral("Setting up a PC"));
    auto* setupLayout = new QVBoxLayout(setup);
    auto* app = new QHBoxLayout;
    app->addWidget(callout(QStringLiteral("The Windows app (Vantrel Relay)")), 1);
    auto* reveal = new QPushButton(QStringLiteral("Show in Finder"));
    reveal->setToolTip(QStringLiteral("The installers built on this Mac (windows-relay/publish)"));
    connect(reveal, &QPushButton::clicked, this, [] { revealInstaller(); });
    m_reveal = reveal;
    app->addWidget(reveal);
    auto* download = new QToolButton;
    download->setObjectName(QStringLiteral("download"));
    download->setText(QStringLiteral("Download Windows App"));
    download->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(download);
    menu->addAction(QStringLiteral("For Parallels on Apple silicon / Windows on Arm (arm64)"), this,
                    [this] { Ui::openAddress(QUrl(WindowsPCsSettings::download(QStringLiteral("arm64"))), this); });
    menu->addAction(QStringLiteral("For Intel / AMD PCs (x64)"), this,
                    [this] { Ui::openAddress(QUrl(WindowsPCsSettings::download(QStringLiteral("x64"))), this); });
    menu->addSeparator();
    // setText replaces whatever the clipboard held with this one plain-text item.
    menu->addAction(QStringLiteral("Copy Download Link (arm64)"), this,
                    [] { QGuiApplication::clipboard()->setText(WindowsPCsSettings::download(QStringLiteral("arm64"))); });
    menu->addAction(QStringLiteral("Copy Download Link (x64)"), this,
                    [] { QGuiApplication::clipboard()->setText(WindowsPCsSettings::download(QStringLiteral("x64"))); });
    download->setMenu(menu);
    app->addWidget(download);
    setupLayout->addLayout(app);
    auto* steps = new QVBoxLayout;
    steps->setSpacing(6);
    steps->addWidget(callout(QStringLiteral(
        "1. Copy VantrelRelay.exe to the PC (arm64 for Windows on Apple silicon / Parallels, x64 for Intel/AMD) and "
        "run it. Windows may say \u201CWindows protected your PC\u201D \u2014 choose More info \u25B8 Run anyway. Choose "
        "Install \u2014 it asks for admin once, starts with Windows, and opens TCP 52830 / UDP 52831 in Windows "
        "Firewall.")));
    steps->addWidget(callout(QStringLiteral("2. In its tray menu choose Pair a Mac\u2026 \u2014 a 6-digit code appears.")));
    steps->addWidget(callout(QStringLiteral(
        "3. Here, choose the PC under Found on the network (or type its address) and enter the code.")));
    steps->addSpacing(4);
    steps->addWidget(callout(QStringLiteral(
        "Parallels: give the VM a second network adapter on Shared Network or Host-Only (VM \u25B8 Configure \u25B8 "
        "Hardware \u25B8 + \u25B8 Network). Vantrel talks to the relay over it, so re-IPing the bridged show-network "
        "adapter never cuts you off.")));
    setupLayout->addLayout(steps);
    layout->addWidget(setup);
    layout->addStretch(1);

    connect(&m_svc, &WindowsRelayService::relaysChanged, this, [this] {
        showPaired();
        showFound();
    });
    connect(&m_svc, &WindowsRelayService::adaptersChanged, this, &WindowsPCsSettings::showPaired);
    connect(&m_svc, &WindowsRelayService::stateChanged, this, &WindowsPCsSettings::showPaired);
    connect(&m_svc, &WindowsRelayService::foundChanged, this, &WindowsPCsSettings::showFound);
    connect(&m_svc, &WindowsRelayService::searchingChanged, this, &WindowsPCsSettings::showFound);
    showPaired();
    showFound();
    showAddressState();
}

void WindowsPCsSettings::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_reveal->setVisible(installerFolder().has_value());
    m_svc.search();  // every showing of the tab looks once
}

void WindowsPCsSettings::showPaired() {
    clear(m_paired);
    const auto& relays = m_svc.relays();
    if (relays.empty()) {
        QLabel* none = Ui::secondaryLabel(QStringLiteral("None yet"));
        none->setObjectName(QStringLiteral("noneYet"));
        m_paired->addWidget(none);
        return;
    }
    for (const auto& record : relays) {
        WindowsPCsList::Paired input;
        input.pc = m_svc.remotePC(record);
        input.host = record.host.toStdString();
        if (record.version) input.version = record.version->toStdString();
        const auto shown = WindowsPCsList::pairedRow(input);

        auto* widget = new QWidget;
        widget->setObjectName(QStringLiteral("paired:") + record.id);
        auto* line = new QHBoxLayout(widget);
        line->setContentsMargins(0, 2, 0, 2);
        line->setSpacing(8);
        auto* dot = new RelayStatusDot(RelayStatusDot::color(shown.dot), 8);
        dot->setObjectName(QStringLiteral("dot"));
        dot->setAccessibleName(RelayStatusDot::name(shown.dot));
        line->addWidget(dot, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        QLabel* name = Ui::plainLabel(qs(shown.name));
        name->setObjectName(QStringLiteral("name"));
        texts->addWidget(name);
        QLabel* detail = caption(qs(shown.detail));
        detail->setObjectName(QStringLiteral("detail"));
        texts->addWidget(detail);
        if (shown.problem) {
            QLabel* problem = orangeCaption(qs(*shown.problem));
            problem->setObjectName(QStringLiteral("problem"));
            problem->setWordWrap(true);
            problem->setMaximumHeight(problem->fontMetrics().lineSpacing() * 2 + 2);  // two lines at most
            texts->addWidget(problem);
        }
        line->addLayout(texts, 1);
        auto* forget = new QPushButton(QStringLiteral("Forget\u2026"));
        forget->setObjectName(QStringLiteral("forget"));
        forget->setAutoDefault(false);
        connect(forget, &QPushButton::clicked, this, [this, id = record.id] { confirmForget(id); });
        line->addWidget(forget, 0, Qt::AlignTop);
        m_paired->addWidget(widget);
    }
}

void WindowsPCsSettings::showFound() {
    clear(m_found);
    m_spinner->setVisible(m_svc.searching());
    std::vector<WindowsPCsList::Found> found;
    for (const auto& entry : m_svc.found()) found.push_back({entry.host.toStdString(), entry.info});
    std::vector<std::string> pairedIds;
    for (const auto& record : m_svc.relays()) pairedIds.push_back(record.id.toStdString());
    const auto rows = WindowsPCsList::unpaired(found, pairedIds);
    if (rows.empty()) {
        QLabel* none = Ui::secondaryLabel(qs(WindowsPCsList::noneFound(m_svc.searching())));
        none->setObjectName(QStringLiteral("noneFound"));
        m_found->addWidget(none);
        return;
    }
    for (const auto& entry : rows) {
        auto* texts = new QWidget;
        auto* column = new QVBoxLayout(texts);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(1);
        column->addWidget(Ui::plainLabel(qs(entry.name)));
        column->addWidget(caption(qs(entry.detail)));
        auto* pair = new QPushButton(QStringLiteral("Pair\u2026"));
        pair->setAutoDefault(false);
        WindowsPCsList::PairTarget target{entry.host, entry.port, entry.name};
        connect(pair, &QPushButton::clicked, this, [this, target] { this->pair(target); });
        QWidget* line = row(texts, pair);
        line->setObjectName(QStringLiteral("found:") + qs(entry.host));
        m_found->addWidget(line);
    }
}

void WindowsPCsSettings::showAddressState() {
    m_addPair->setEnabled(!Text::trimmed(m_addHost->text().toStdString()).empty());
    m_addressProblem->hide();  // a refusal stands until the text is changed
}

void WindowsPCsSettings::addTyped() {
    const std::string typed = m_addHost->text().toStdString();
    if (const auto refusal = WindowsPCsList::typedRefusal(typed)) {
        m_addressProblem->setText(qs(*refusal));
        m_addressProblem->show();
        return;
    }
    const auto target = WindowsPCsList::typedTarget(typed);
    if (!target) return;
    pair(*target);
    m_addHost->clear();
}

void WindowsPCsSettings::pair(const WindowsPCsList::PairTarget& target) {
    if (m_pairing) m_pairing->deleteLater();
    m_pairing = new PairSheet(m_svc, target, this);
    m_pairing->setAttribute(Qt::WA_DeleteOnClose);
    m_pairing->open();  // window-modal sheet; the tab stays responsive behind it
}

void WindowsPCsSettings::confirmForget(const QString& relayId) {
    const auto* record = m_svc.relay(relayId);
    const std::optional<std::string> name = record ? std::optional(record->name.toStdString()) : std::nullopt;
    if (m_confirmForget) m_confirmForget->deleteLater();
    auto* box = new QMessageBox(this);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::Warning);
    box->setText(qs(WindowsPCsList::forgetTitle(name)));
    box->setInformativeText(QStringLiteral(
        "Its adapters leave the Interfaces list (their presets are kept), and the PC forgets this Mac. Pair again any "
        "time."));
    QPushButton* forget = box->addButton(QStringLiteral("Forget"), QMessageBox::DestructiveRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(forget, &QPushButton::clicked, this, [this, relayId] { m_svc.forget(relayId); });
    m_confirmForget = box;
    box->open();
}

std::optional<QString> WindowsPCsSettings::installerFolder() {
    const auto folders = candidateFolders();
    std::vector<std::vector<std::string>> listings;
    for (const auto& folder : folders) listings.push_back(entryNames(folder));
    const auto index = WindowsPCsList::installerFolder(listings);
    if (!index) return std::nullopt;
    return folders[*index];
}

void WindowsPCsSettings::revealInstaller() {
    const auto folder = installerFolder();
    if (!folder) return;
    // File managers differ in how a file is selected; the folder holding the installers opens either way.
    Ui::openAddress(QUrl::fromLocalFile(*folder), QApplication::activeWindow());
}

QString WindowsPCsSettings::download(const QString& architecture) {
    return qs(WindowsPCsList::download(architecture.toStdString()));
}
