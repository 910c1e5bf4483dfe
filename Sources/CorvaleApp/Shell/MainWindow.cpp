#include "Shell/MainWindow.h"

#include <algorithm>

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "BridgeCheck/BridgeCheckSheet.h"
#include "Shell/DetailArea.h"
#include "Ping/PingPanel.h"
#include "Shell/MainSidebar.h"
#include "Platform/Defaults.h"
#include "Ui/Icons.h"
#include "Ui/Ui.h"

namespace {
constexpr int bannerBottomMargin = 72;
}

MainWindow::MainWindow(AppModel& model, AppUpdater& updater, ToolVisibility& tools, Hooks hooks, QWidget* parent)
    : QMainWindow(parent), m_model(model), m_hooks(std::move(hooks)) {
    setWindowTitle(QStringLiteral("Vantrel"));
    m_menus = new AppMenus(menuBar(), model, updater, tools, m_hooks.menus);

    auto* toolbar = addToolBar(QStringLiteral("Toolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->toggleViewAction()->setVisible(false);
    m_pingButton = toolbar->addAction(QStringLiteral("Ping"), this, [this] { m_model.setShowPing(!m_model.showPing()); });
    m_pingButton->setToolTip(QStringLiteral("Show or hide the ping panel"));
    m_pingButton->setIcon(Icons::icon("dot.radiowaves.left.and.right"));
    // Pressed while the panel is open, whichever way it was opened.
    m_pingButton->setCheckable(true);
    m_pingButton->setChecked(m_model.showPing());
    connect(&m_model, &AppModel::showPingChanged, m_pingButton, [this] { m_pingButton->setChecked(m_model.showPing()); });
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // [ [sidebar | detail] | ping panel ]: the panel stands beside the whole split, the banner covers
    // only the detail column.
    auto* outer = new QSplitter(Qt::Horizontal, this);
    m_outer = outer;
    outer->setChildrenCollapsible(false);
    auto* inner = new QSplitter(Qt::Horizontal, outer);
    m_inner = inner;
    inner->setChildrenCollapsible(false);
    PaneRegistry panes = PaneRegistry::standard();
    m_sidebar = new MainSidebar(model, tools, inner);
    m_sidebar->setMinimumWidth(sidebarMinimumWidth);
    if (panes.newVLANSheet()) m_sidebar->setNewVLANSheet(panes.newVLANSheet());
    m_detailColumn = new QWidget(inner);
    auto* detailLayout = new QVBoxLayout(m_detailColumn);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detail = new DetailArea(model, std::move(panes), m_detailColumn);
    detailLayout->addWidget(m_detail);
    inner->addWidget(m_sidebar);
    inner->addWidget(m_detailColumn);
    inner->setStretchFactor(1, 1);
    inner->setSizes({sidebarIdealWidth, defaultWidth - sidebarIdealWidth});

    m_pingPanel = new PingPanel(model, outer);
    outer->addWidget(inner);
    outer->addWidget(m_pingPanel);
    outer->setStretchFactor(0, 1);

    setCentralWidget(outer);
    holdLeastWidth();

    m_banner = new QLabel(m_detailColumn);
    m_banner->setObjectName(QStringLiteral("banner"));
    m_banner->setTextFormat(Qt::PlainText);  // banners quote preset and service names
    m_banner->setWordWrap(true);  // a long name makes the banner taller, never cut
    m_banner->hide();
    m_detailColumn->installEventFilter(this);

    connect(&m_model, &AppModel::bannerChanged, this, &MainWindow::showBanner);

    // A file that could not be saved stays said until it is, in a bar of the window's own under the
    // content: it covers nothing, and a banner shows over the content above it.
    m_saveNotice = new QLabel;
    m_saveNotice->setObjectName(QStringLiteral("saveNotice"));
    m_saveNotice->setTextFormat(Qt::PlainText);  // the system's words, and folder names
    m_saveNotice->setWordWrap(true);
    m_saveNotice->setToolTip(QStringLiteral("Vantrel tries again every 30 seconds, with the next change and before it "
                                            "quits."));
    auto* noticeBar = new QStatusBar(this);
    noticeBar->setSizeGripEnabled(false);
    noticeBar->addWidget(m_saveNotice, 1);
    noticeBar->setStyleSheet(QStringLiteral("QStatusBar { background: rgb(176, 32, 32); } QStatusBar::item { border: none; } "
                                            "QLabel { color: white; padding: 4px 8px; }"));
    setStatusBar(noticeBar);
    connect(&m_model, &AppModel::saveNoticeChanged, this, &MainWindow::showSaveNotice);
    connect(&m_model, &AppModel::showPingChanged, this, &MainWindow::placePingPanel);

    // The frame and the splitters come back as they were left, as the Mac restores its windows.
    m_saveLayout = new QTimer(this);
    m_saveLayout->setSingleShot(true);
    m_saveLayout->setInterval(500);
    connect(m_saveLayout, &QTimer::timeout, this, &MainWindow::saveLayout);
    restoreLayout();
    for (QSplitter* splitter : {m_outer, m_inner})
        connect(splitter, &QSplitter::splitterMoved, m_saveLayout, qOverload<>(&QTimer::start));
    connect(&m_model, &AppModel::scanRequestChanged, this, &MainWindow::handOnScanRequest);
    connect(&m_model, &AppModel::bridgeCheckChanged, this, &MainWindow::showBridgeCheck);

    // A scan request already pending now is handed on only once it changes.
    if (const auto& request = m_model.scanRequest()) m_scanRequestId = request->id;
    showBanner();
    showSaveNotice();
    QTimer::singleShot(0, this, &MainWindow::showBridgeCheck);
}

MainWindow::~MainWindow() {
    // A change not yet written (the application quits right after a drag) still is.
    if (m_saveLayout->isActive()) saveLayout();
}

void MainWindow::restoreLayout() {
    m_restoring = true;
    const QByteArray frame = QByteArray::fromBase64(Defaults::stringValue(geometryKey).value_or(QString()).toLatin1());
    // restoreGeometry keeps the window on a screen that is there now, within its available area.
    if (frame.isEmpty() || !restoreGeometry(frame)) {
        resize(defaultWidth, defaultHeight);
        Ui::fitToScreen(this);
        // A first start with the panel open (a setting kept from before) makes room for it as opening does.
        if (m_model.showPing()) placePingPanel();
    } else if (m_model.showPing()) {
        sizePingPanel(width(), defaultWidth);
    }
    const QStringList states = Defaults::stringList(splittersKey).value_or(QStringList());
    if (states.size() == 2) {
        m_inner->restoreState(QByteArray::fromBase64(states[0].toLatin1()));
        if (m_model.showPing()) m_outer->restoreState(QByteArray::fromBase64(states[1].toLatin1()));
    }
    m_restoring = false;
}

void MainWindow::saveLayout() {
    m_saveLayout->stop();
    Defaults::set(geometryKey, QString::fromLatin1(saveGeometry().toBase64()));
    Defaults::set(splittersKey, QStringList{QString::fromLatin1(m_inner->saveState().toBase64()),
                                            QString::fromLatin1(m_outer->saveState().toBase64())});
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (!m_restoring && isVisible()) m_saveLayout->start();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!m_restoring && isVisible()) m_saveLayout->start();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (isVisible()) saveLayout();
    if (m_hooks.mayClose && !m_hooks.mayClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Opening the panel widens the window by the panel's width, as far as the screen's free area allows, so
// the sidebar and the tool beside it keep the room they had; closing it gives back what opening added, if
// the window still has that width. Where the screen has no room left (or the window fills it), the panel
// gives way, down to its minimum, and only then the sidebar and the tool, down to the content's least
// width. The user may then drag the panel between its bounds.
void MainWindow::placePingPanel() {
    const bool free = !isMaximized() && !isFullScreen();
    holdLeastWidth();
    if (!m_model.showPing()) {
        layout()->activate();  // the window's least size without the panel, before it narrows
        if (m_grownBy > 0 && free && width() == m_grownTo) resize(width() - m_grownBy, height());
        m_grownBy = 0;
        return;
    }
    // All of it sidebar and detail until now; a window not yet shown has not laid its splitter out.
    const int before = m_outer->isVisible() ? m_outer->width() : width();
    m_grownBy = 0;
    if (free) {
        const int was = width();
        resize(was + m_outer->handleWidth() + pingPanelIdealWidth, height());
        Ui::fitToScreen(this);
        m_grownBy = std::max(0, width() - was);
        m_grownTo = width();
    }
    sizePingPanel(before + m_grownBy, std::min(before, int(defaultWidth)));
}

// The sidebar and the tool keep the content's least size whether or not the panel is shown: every tool is
// laid out to be whole in it, so the open panel, at its own least width, widens the window's least size
// instead of narrowing the tool. The sidebar keeps its least width and the detail the rest.
void MainWindow::holdLeastWidth() {
    m_detailColumn->setMinimumWidth(minimumContentWidth - sidebarMinimumWidth - m_inner->handleWidth());
    const int panel = m_model.showPing() ? m_outer->handleWidth() + int(PingPanel::minimumWidth) : 0;
    m_outer->setMinimumSize(minimumContentWidth + panel, minimumContentHeight);
}

// The panel at its ideal width where sidebar and detail keep `keep` of the splitter's `width`, else
// narrower down to its minimum.
void MainWindow::sizePingPanel(int width, int keep) {
    const int total = width - m_outer->handleWidth();
    const int panel = std::clamp(total - keep, int(PingPanel::minimumWidth), pingPanelIdealWidth);
    m_outer->setSizes({std::max(0, total - panel), panel});
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_detailColumn && event->type() == QEvent::Resize) placeBanner();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showBanner() {
    const auto& banner = m_model.banner();
    if (!banner) {
        m_banner->hide();
        return;
    }
    // The banner leads with its symbol: a cross for an error, a check mark otherwise.
    // The glyphs are ones the usual desktop fonts carry.
    const char* symbol = banner->isError ? "xmark.octagon.fill" : "checkmark.circle.fill";
    const QString glyph = banner->isError ? QStringLiteral("\u2716") : QStringLiteral("\u2713");
    m_banner->setText(glyph + QStringLiteral("  ") + QString::fromStdString(banner->text));
    m_banner->setProperty("symbolName", QString::fromLatin1(symbol));
    m_banner->setProperty("isError", banner->isError);
    m_banner->setStyleSheet(banner->isError
                               ? QStringLiteral("QLabel { background: rgba(176, 32, 32, 235); color: white; "
                                                "border-radius: 15px; padding: 7px 14px; }")
                               : QStringLiteral("QLabel { background: rgba(40, 40, 40, 225); color: white; "
                                                "border-radius: 15px; padding: 7px 14px; }"));
    placeBanner();
    m_banner->show();
    m_banner->raise();
}

void MainWindow::showSaveNotice() {
    const auto& notice = m_model.saveNotice();
    if (notice) m_saveNotice->setText(QStringLiteral("\u2716  ") + QString::fromStdString(*notice));
    statusBar()->setVisible(notice.has_value());
}

void MainWindow::placeBanner() {
    // One line where it fits; otherwise as wide as the detail column allows, wrapped onto more lines.
    const int room = std::max(0, m_detailColumn->width() - 24);
    const QMargins margins = m_banner->contentsMargins();
    const int oneLine = QFontMetrics(m_banner->font()).horizontalAdvance(m_banner->text()) + margins.left() +
                        margins.right() + 30;
    const int width = std::min(oneLine, room);
    m_banner->resize(width, m_banner->heightForWidth(width));
    m_banner->move((m_detailColumn->width() - m_banner->width()) / 2,
                  m_detailColumn->height() - bannerBottomMargin - m_banner->height());
}

void MainWindow::handOnScanRequest() {
    std::optional<std::string> id;
    if (const auto& request = m_model.scanRequest()) id = request->id;
    if (id == m_scanRequestId) return;
    m_scanRequestId = id;
    if (!id) return;
    if (m_hooks.openScanWindow) m_hooks.openScanWindow(QString::fromStdString(*id));
    // Cleared at once, so the next request is a change again, also for the same service.
    m_model.setScanRequest(std::nullopt);
}

void MainWindow::showBridgeCheck() {
    const auto& request = m_model.bridgeCheck();
    if (m_bridgeSheet && (!request || m_bridgeSheet->serviceName() != QString::fromStdString(request->id))) {
        BridgeCheckSheet* old = m_bridgeSheet;
        m_bridgeSheet = nullptr;
        old->disconnect(this);
        old->close();
    }
    if (!request || m_bridgeSheet) return;
    const QString name = QString::fromStdString(request->id);
    auto* sheet = new BridgeCheckSheet(m_model, name, request->autoStart, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_bridgeSheet = sheet;
    connect(sheet, &QDialog::finished, this, [this, name] {
        m_bridgeSheet = nullptr;
        if (const auto& current = m_model.bridgeCheck(); current && QString::fromStdString(current->id) == name)
            m_model.setBridgeCheck(std::nullopt);
    });
    sheet->open();
}

BridgeCheckSheet* MainWindow::bridgeCheckSheet() const { return m_bridgeSheet; }
