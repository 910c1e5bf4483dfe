#include "Shell/MainWindow.h"

#include <algorithm>

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "BridgeCheck/BridgeCheckSheet.h"
#include "Shell/DetailPane.h"
#include "Shell/MainSidebar.h"

namespace {
constexpr int bannerBottomMargin = 72;
}

MainWindow::MainWindow(AppModel& model, AppUpdater& updater, ToolVisibility& tools, Hooks hooks, QWidget* parent)
    : QMainWindow(parent), model_(model), hooks_(std::move(hooks)) {
    setWindowTitle(QStringLiteral("Vantrel"));
    menus_ = new AppMenus(menuBar(), model, updater, tools, hooks_.menus);

    auto* toolbar = addToolBar(QStringLiteral("Toolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->toggleViewAction()->setVisible(false);
    pingButton_ = toolbar->addAction(QStringLiteral("Ping"), this, [this] { model_.setShowPing(!model_.showPing()); });
    pingButton_->setToolTip(QStringLiteral("Show or hide the ping panel"));

    // [ [sidebar | detail] | ping panel ]: the panel stands beside the whole split, the banner covers
    // only the detail column.
    auto* outer = new QSplitter(Qt::Horizontal, this);
    outer->setChildrenCollapsible(false);
    auto* inner = new QSplitter(Qt::Horizontal, outer);
    inner->setChildrenCollapsible(false);
    sidebar_ = new MainSidebar(model, tools, inner);
    sidebar_->setMinimumWidth(230);
    detailColumn_ = new QWidget(inner);
    detailColumn_->setMinimumWidth(240);
    auto* detailLayout = new QVBoxLayout(detailColumn_);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detail_ = new DetailPane(model, detailColumn_);
    detailLayout->addWidget(detail_);
    inner->addWidget(sidebar_);
    inner->addWidget(detailColumn_);
    inner->setStretchFactor(1, 1);
    inner->setSizes({260, defaultWidth - 260});

    pingPanel_ = new QWidget(outer);
    pingPanel_->setMinimumWidth(280);
    pingPanel_->setMaximumWidth(480);
    auto* pingLayout = new QVBoxLayout(pingPanel_);
    auto* pingTitle = new QLabel(QStringLiteral("Ping"), pingPanel_);
    QFont bold = pingTitle->font();
    bold.setBold(true);
    pingTitle->setFont(bold);
    pingLayout->addWidget(pingTitle);
    pingTargets_ = new QListWidget(pingPanel_);  // item views draw names and hosts as plain text
    pingTargets_->setSelectionMode(QAbstractItemView::NoSelection);
    pingLayout->addWidget(pingTargets_);
    outer->addWidget(inner);
    outer->addWidget(pingPanel_);
    outer->setStretchFactor(0, 1);

    outer->setMinimumSize(minimumContentWidth, minimumContentHeight);
    setCentralWidget(outer);
    resize(defaultWidth, defaultHeight);

    banner_ = new QLabel(detailColumn_);
    banner_->setObjectName(QStringLiteral("banner"));
    banner_->setTextFormat(Qt::PlainText);  // banners quote preset and service names
    banner_->setWordWrap(false);
    banner_->hide();
    detailColumn_->installEventFilter(this);

    connect(&model_, &AppModel::bannerChanged, this, &MainWindow::showBanner);
    connect(&model_, &AppModel::showPingChanged, this, &MainWindow::updatePingPanel);
    connect(&model_, &AppModel::pingGroupsChanged, this, &MainWindow::updatePingPanel);
    connect(&model_, &AppModel::activePingGroupChanged, this, &MainWindow::updatePingPanel);
    connect(&model_, &AppModel::deviceRequestChanged, this, [this](int family) {
        if (family != -1) return;
        handOnScanRequest();
        showBridgeCheck();
    });

    // A scan request already pending now is handed on only once it changes.
    if (const auto& request = model_.scanRequest()) scanRequestId_ = request->id;
    updatePingPanel();
    showBanner();
    QTimer::singleShot(0, this, &MainWindow::showBridgeCheck);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == detailColumn_ && event->type() == QEvent::Resize) placeBanner();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showBanner() {
    const auto& banner = model_.banner();
    if (!banner) {
        banner_->hide();
        return;
    }
    banner_->setText(QString::fromStdString(banner->text));
    banner_->setProperty("isError", banner->isError);
    banner_->setStyleSheet(banner->isError
                               ? QStringLiteral("QLabel { background: rgba(176, 32, 32, 235); color: white; "
                                                "border-radius: 15px; padding: 7px 14px; }")
                               : QStringLiteral("QLabel { background: rgba(40, 40, 40, 225); color: white; "
                                                "border-radius: 15px; padding: 7px 14px; }"));
    placeBanner();
    banner_->show();
    banner_->raise();
}

void MainWindow::placeBanner() {
    banner_->adjustSize();
    const int width = std::min(banner_->sizeHint().width(), std::max(0, detailColumn_->width() - 24));
    banner_->resize(width, banner_->sizeHint().height());
    banner_->move((detailColumn_->width() - banner_->width()) / 2,
                  detailColumn_->height() - bannerBottomMargin - banner_->height());
}

void MainWindow::handOnScanRequest() {
    std::optional<std::string> id;
    if (const auto& request = model_.scanRequest()) id = request->id;
    if (id == scanRequestId_) return;
    scanRequestId_ = id;
    if (!id) return;
    if (hooks_.openScanWindow) hooks_.openScanWindow(QString::fromStdString(*id));
    // Cleared at once, so the next request is a change again, also for the same service.
    model_.setScanRequest(std::nullopt);
}

void MainWindow::showBridgeCheck() {
    const auto& request = model_.bridgeCheck();
    if (bridgeSheet_ && (!request || bridgeSheet_->serviceName() != QString::fromStdString(request->id))) {
        BridgeCheckSheet* old = bridgeSheet_;
        bridgeSheet_ = nullptr;
        old->disconnect(this);
        old->close();
    }
    if (!request || bridgeSheet_) return;
    const QString name = QString::fromStdString(request->id);
    auto* sheet = new BridgeCheckSheet(model_, name, request->autoStart, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    bridgeSheet_ = sheet;
    connect(sheet, &QDialog::finished, this, [this, name] {
        bridgeSheet_ = nullptr;
        if (const auto& current = model_.bridgeCheck(); current && QString::fromStdString(current->id) == name)
            model_.setBridgeCheck(std::nullopt);
    });
    sheet->open();
}

void MainWindow::updatePingPanel() {
    pingPanel_->setVisible(model_.showPing());
    pingTargets_->clear();
    const auto& active = model_.activePingGroup();
    for (const auto& group : model_.pingGroups()) {
        if (!active || group.id != *active) continue;
        for (const auto& target : group.targets)
            pingTargets_->addItem(QString::fromStdString(target.name.empty() ? target.host
                                                                             : target.name + "  " + target.host));
    }
}

BridgeCheckSheet* MainWindow::bridgeCheckSheet() const { return bridgeSheet_; }
