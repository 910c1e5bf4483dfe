#include "Console/CommandConsoleView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMetaObject>
#include <QPainter>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Console/ConsoleDeviceDetail.h"
#include "Console/ConsoleManager.h"
#include "Console/ConsoleSession.h"
#include "Console/ConsoleTemplates.h"
#include "Console/DeviceDetailRules.h"
#include "Console/NewConsoleDeviceSheet.h"
#include "Model/AppModel.h"
#include "Platform/QtText.h"
#include "Ui/ElidedLabel.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

constexpr int idRole = Qt::UserRole;

QColor dotColour(const ConsoleSession::State& state) {
    using Kind = ConsoleSession::State::Kind;
    switch (state.kind) {
    case Kind::disconnected: {
        QColor grey = StateColors::grey();
        grey.setAlphaF(0.4f);
        return grey;
    }
    case Kind::connecting: return StateColors::yellow();
    case Kind::connected: return StateColors::green();
    case Kind::failed: return StateColors::red();
    }
    return {};
}

// One row of the device list: the state dot, the name, and the address line below it.
class DeviceListRow : public QWidget {
public:
    DeviceListRow(const ConsoleDevice& device, QWidget* parent = nullptr) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 4, 6, 4);
        row->setSpacing(8);
        m_dot = new QLabel;
        m_dot->setFixedSize(8, 8);
        row->addWidget(m_dot, 0, Qt::AlignVCenter);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(1);
        // A long name or address is cut to the list's width, whole in the tooltip.
        lines->addWidget(new ElidedLabel(qs(device.name)));
        auto* address = new ElidedLabel(qs(DeviceDetailRules::listSubtitle(device)));
        address->setForegroundRole(QPalette::PlaceholderText);
        QFont caption = address->font();
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        address->setFont(caption);
        lines->addWidget(address);
        row->addLayout(lines, 1);
    }
    void setDot(const QColor& colour) {
        QPixmap pixmap(8 * devicePixelRatio(), 8 * devicePixelRatio());
        pixmap.setDevicePixelRatio(devicePixelRatio());
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(0, 0, 8, 8));
        m_dot->setPixmap(pixmap);
        m_dot->setProperty("dotColour", colour);
    }

private:
    QLabel* m_dot;
};

}  // namespace

CommandConsoleView::CommandConsoleView(AppModel& model, Options options, QWidget* parent)
    : QWidget(parent), m_model(model), m_options(std::move(options)) {
    setWindowTitle(QStringLiteral("Command Console"));
    m_pages = new QStackedWidget;

    // The empty state.
    m_empty = new QWidget;
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setSpacing(10);
    emptyColumn->addStretch();
    auto* symbol = new QLabel;
    symbol->setPixmap(Icons::icon("terminal").pixmap(36, 36));
    symbol->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(symbol);
    auto* blurb = Ui::secondaryLabel(QStringLiteral(
        "Add a device to send commands \u2014 start from a template for displays, projectors, DSPs and switchers."));
    blurb->setWordWrap(true);
    blurb->setAlignment(Qt::AlignCenter);
    blurb->setFixedWidth(360);  // a wrapping label needs its width to know its height
    // Centred by stretches: a label placed with an alignment is not given the height its wrapped lines need.
    auto* blurbRow = new QHBoxLayout;
    blurbRow->addStretch();
    blurbRow->addWidget(blurb);
    blurbRow->addStretch();
    emptyColumn->addLayout(blurbRow);
    auto* addFirst = new QPushButton(QStringLiteral("New Device\u2026"));
    addFirst->setDefault(true);
    connect(addFirst, &QPushButton::clicked, this, &CommandConsoleView::addDevice);
    emptyColumn->addWidget(addFirst, 0, Qt::AlignHCenter);
    emptyColumn->addStretch();
    m_pages->addWidget(m_empty);

    // The list and the detail.
    m_main = new QWidget;
    auto* mainRow = new QHBoxLayout(m_main);
    mainRow->setContentsMargins(0, 0, 0, 0);
    mainRow->setSpacing(0);
    auto* listColumn = new QWidget;
    // Where the pane is narrow the list gives way, so that the device's detail keeps room for its rows.
    Ui::narrowingColumn(m_main, listColumn, 220, 180, 300);
    listColumn->setAutoFillBackground(true);
    QPalette listPalette = listColumn->palette();
    listPalette.setColor(QPalette::Window, listPalette.color(QPalette::Base));
    listColumn->setPalette(listPalette);
    auto* listLayout = new QVBoxLayout(listColumn);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_list = new QListWidget;
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    listLayout->addWidget(m_list, 1);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    listLayout->addWidget(line);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 10, 10, 10);
    auto* add = new QToolButton;
    add->setText(QStringLiteral("New Device\u2026"));
    add->setIcon(Icons::icon("plus"));
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add->setAutoRaise(true);
    connect(add, &QToolButton::clicked, this, &CommandConsoleView::addDevice);
    bottom->addWidget(add);
    bottom->addStretch();
    listLayout->addLayout(bottom);
    mainRow->addWidget(listColumn);
    auto* split = new QFrame;
    split->setFrameShape(QFrame::VLine);
    split->setFrameShadow(QFrame::Sunken);
    mainRow->addWidget(split);
    auto* detailBox = new QWidget;
    m_detailHost = new QVBoxLayout(detailBox);
    m_detailHost->setContentsMargins(0, 0, 0, 0);
    mainRow->addWidget(detailBox, 1);
    m_pages->addWidget(m_main);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!item) return;
        const auto id = Uuid::parse(item->data(idRole).toString().toStdString());
        if (id && id != m_selected) select(id);
    });
    connect(m_list, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        auto* item = m_list->itemAt(at);
        if (!item) return;
        const auto id = Uuid::parse(item->data(idRole).toString().toStdString());
        if (!id) return;
        QMenu menu(this);
        menu.addAction(QStringLiteral("Delete Device"), this, [this, id = *id] { deleteDevice(id); });
        menu.exec(m_list->viewport()->mapToGlobal(at));
    });
    connect(&m_model, &AppModel::consoleDevicesChanged, this, [this] {
        rebuildList();
        // The detail stays while its device is listed; it goes when its device does.
        if (m_detail && (!m_selected || !m_model.consoleBinding(*m_selected))) showDetail();
    });
    connect(&m_model, &AppModel::consoleFocusChanged, this, [this] {
        if (isVisible()) takeFocus();
    });
    rebuildList();
    showDetail();
}

bool CommandConsoleView::showsEmptyState() const { return m_pages->currentWidget() == m_empty; }

void CommandConsoleView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (Ui::pageStays(event)) return;
    takeFocus();
    if (!m_selected && !m_model.consoleDevices().empty()) select(m_model.consoleDevices().front().id);
    sendFirstCommand();
}

void CommandConsoleView::takeFocus() {
    if (const auto focus = m_model.consoleFocus()) {
        select(focus);
        m_model.setConsoleFocus(std::nullopt);
    }
}

void CommandConsoleView::sendFirstCommand() {
    const bool hook = m_options.sendFirstCommand.value_or(
        QProcessEnvironment::systemEnvironment().contains(QStringLiteral("CORVALE_CONSOLE_TEST")));
    if (!hook || m_model.consoleDevices().empty()) return;
    const ConsoleDevice device = m_model.consoleDevices().front();
    if (device.commands.empty()) return;
    const ConsoleCommand command = device.commands.front();
    const auto bytes = command.bytes();
    if (!bytes) return;
    QPointer<ConsoleSession> session(m_model.console()->session(device.id));
    QMetaObject::invokeMethod(
        session.data(),
        [session, device, command, bytes = *bytes] {
            if (!session) return;
            if (device.transport == ConsoleDevice::Transport::http)
                session->sendHTTP(bytes, command.path, command.httpMethod, device);
            else
                session->send(bytes, command.format == ConsolePayload::Format::text,
                              command.checksum == ConsolePayload::Checksum::viscaIP, device);
        },
        Qt::QueuedConnection);
}

void CommandConsoleView::select(const std::optional<Uuid>& id) {
    m_selected = id;
    {
        const QSignalBlocker quiet(m_list);
        m_list->setCurrentRow(-1);
        for (int i = 0; i < m_list->count(); ++i)
            if (id && m_list->item(i)->data(idRole).toString() == QString::fromStdString(id->string()))
                m_list->setCurrentRow(i);
    }
    showDetail();
}

void CommandConsoleView::rebuildList() {
    const auto& devices = m_model.consoleDevices();
    m_pages->setCurrentWidget(devices.empty() ? m_empty : m_main);
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const auto& device : devices) {
        auto* item = new QListWidgetItem;
        item->setData(idRole, QString::fromStdString(device.id.string()));
        auto* row = new DeviceListRow(device);
        item->setSizeHint(row->sizeHint());
        m_list->addItem(item);
        m_list->setItemWidget(item, row);
        if (m_selected && device.id == *m_selected) m_list->setCurrentItem(item);
        auto* session = m_model.console()->session(device.id);
        connect(session, &ConsoleSession::stateChanged, this, &CommandConsoleView::refreshDots, Qt::UniqueConnection);
    }
    refreshDots();
}

void CommandConsoleView::refreshDots() {
    for (int i = 0; i < m_list->count(); ++i) {
        auto* item = m_list->item(i);
        const auto id = Uuid::parse(item->data(idRole).toString().toStdString());
        auto* row = static_cast<DeviceListRow*>(m_list->itemWidget(item));
        if (id && row) row->setDot(dotColour(m_model.console()->session(*id)->state()));
    }
}

void CommandConsoleView::showDetail() {
    if (m_detail) {
        m_detailHost->removeWidget(m_detail);
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    if (m_placeholder) {
        m_detailHost->removeWidget(m_placeholder);
        delete m_placeholder;
        m_placeholder = nullptr;
    }
    const auto binding = m_selected ? m_model.consoleBinding(*m_selected) : std::nullopt;
    if (!binding) {
        m_placeholder = Ui::secondaryLabel(QStringLiteral("Select a device."));
        m_placeholder->setObjectName(QStringLiteral("selectDevice"));
        static_cast<QLabel*>(m_placeholder)->setAlignment(Qt::AlignCenter);
        m_detailHost->addWidget(m_placeholder);
        if (m_main->isVisible()) m_placeholder->show();
        return;
    }
    m_detail = new ConsoleDeviceDetail(m_model, *binding, m_model.console()->session(*m_selected), m_options.learning);
    m_detailHost->addWidget(m_detail);
    if (m_main->isVisible()) m_detail->show();
}

void CommandConsoleView::addDevice() {
    if (m_sheet) return;
    QPointer<CommandConsoleView> self(this);
    auto templates = m_options.templates ? *m_options.templates : ConsoleTemplates::all();
    auto* sheet = new NewConsoleDeviceSheet(std::move(templates), m_model.pingGroups(), [self](const ConsoleDevice& device) {
        if (!self) return;
        auto devices = self->m_model.consoleDevices();
        devices.push_back(device);
        self->m_model.setConsoleDevices(std::move(devices));
        self->select(device.id);
    }, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    m_sheet = sheet;
    sheet->open();
}

void CommandConsoleView::deleteDevice(const Uuid& id) {
    if (m_selected == id) {
        m_selected.reset();
        showDetail();
    }
    m_model.deleteConsoleDevice(id);
}
