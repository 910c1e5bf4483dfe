#include "DMX/DMXViewerView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "DMX/DMXSceneStore.h"
#include "DMX/DMXScenesPanel.h"
#include "DMX/DMXSlotGrid.h"
#include "DMX/DMXStreamList.h"
#include "Model/AppModel.h"
#include "Ui/FlowLayout.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"
#include "Ui/WidthWatcher.h"

using namespace DMXViewerRules;

namespace {

QFrame* divider(QFrame::Shape shape, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QSpinBox* universeField(QWidget* parent) {
    auto* field = new QSpinBox(parent);
    field->setFixedWidth(52 + 20);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setRange(-999999, 999999);  // out-of-range values stay as typed; the range test disables Listen
    field->setGroupSeparatorShown(false);
    return field;
}

}  // namespace

DMXViewerView::DMXViewerView(AppModel& model, QWidget* parent)
    : DMXViewerView(model, DMXViewerController::Environment{}, parent) {}

DMXViewerView::DMXViewerView(AppModel& model, DMXViewerController::Environment environment, QWidget* parent)
    : DMXViewerView(model, *model.dmxScenes(), std::move(environment), parent) {}

DMXViewerView::DMXViewerView(AppModel& model, DMXSceneStore& store, DMXViewerController::Environment environment,
                             QWidget* parent)
    : QWidget(parent), m_appModel(model) {
    m_controller = std::make_unique<DMXViewerController>(model, store, std::move(environment));
    setWindowTitle(QStringLiteral("sACN / Art-Net"));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* controls = new QWidget(this);
    buildControls(controls);
    page->addWidget(controls);
    page->addWidget(divider(QFrame::HLine, this));

    auto* main = new QHBoxLayout;
    main->setSpacing(0);
    auto* leftColumn = new QWidget(this);
    leftColumn->setFixedWidth(300);
    auto* left = new QVBoxLayout(leftColumn);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    m_left = new QStackedWidget(leftColumn);

    auto* empty = new QWidget(m_left);
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    m_progress = new QProgressBar(empty);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(120);
    emptyLayout->addWidget(m_progress, 0, Qt::AlignHCenter);
    m_emptyText = Ui::secondaryLabel(QString(), empty);
    m_emptyText->setAlignment(Qt::AlignHCenter);
    m_emptyText->setWordWrap(true);
    emptyLayout->addWidget(m_emptyText);
    m_errorText = Ui::plainLabel(QString(), empty);
    m_errorText->setAlignment(Qt::AlignHCenter);
    m_errorText->setWordWrap(true);
    m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(StateColors::red().name()));
    emptyLayout->addWidget(m_errorText);
    emptyLayout->addStretch(1);
    m_left->addWidget(empty);

    m_list = new QListView(m_left);
    m_model = new DMXStreamListModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new DMXStreamDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    m_left->addWidget(m_list);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (m_updatingControls || !current.isValid()) return;
        m_controller->select(current.data(DMXStreamListModel::idRole).toString().toStdString());
    });

    left->addWidget(m_left, 1);
    left->addWidget(divider(QFrame::HLine, leftColumn));
    m_panel = new DMXScenesPanel(*m_controller, leftColumn);
    m_panel->setFixedHeight(260);
    left->addWidget(m_panel);
    main->addWidget(leftColumn);
    main->addWidget(divider(QFrame::VLine, this));

    m_right = new QStackedWidget(this);
    m_placeholder = Ui::secondaryLabel(QString(), m_right);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_right->addWidget(m_placeholder);
    auto* scroll = new QScrollArea(m_right);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setObjectName(QStringLiteral("slotArea"));
    auto* content = new QWidget(scroll);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(12, 12, 12, 12);
    contentLayout->setSpacing(8);
    m_header = Ui::secondaryLabel(QString(), content);
    m_header->setWordWrap(true);
    contentLayout->addWidget(m_header);
    // The grid's sixteen columns may need more than the area's width, which then scrolls sideways; the
    // header line wraps in the part in sight.
    new WidthWatcher(scroll->viewport(), [this, scroll, contentLayout] {
        const QMargins margins = contentLayout->contentsMargins();
        m_header->setMaximumWidth(std::max(1, scroll->viewport()->width() - margins.left() - margins.right()));
    });
    m_grid = new DMXSlotGrid(content);
    contentLayout->addWidget(m_grid);
    contentLayout->addStretch(1);
    scroll->setWidget(content);
    m_right->addWidget(scroll);
    main->addWidget(m_right, 1);
    page->addLayout(main, 1);

    connect(m_controller.get(), &DMXViewerController::changed, this, &DMXViewerView::redraw);
    connect(m_controller.get(), &DMXViewerController::selectionChanged, this, &DMXViewerView::followSelection);
    connect(&model, &AppModel::servicesChanged, this, &DMXViewerView::refreshInterfaces);
    refreshInterfaces();
    redraw();
}

void DMXViewerView::buildControls(QWidget* row) {
    // Where the pane is too narrow for one row, the controls go on a second one rather than squeezing the
    // menu, the range and its fields; the value display and Listen stay at the right.
    auto* layout = new FlowLayout(row, 12);
    layout->setContentsMargins(12, 8, 12, 8);

    auto* picker = new QWidget(row);
    auto* pickerLayout = new QHBoxLayout(picker);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->setSpacing(12);
    pickerLayout->addWidget(Ui::plainLabel(QStringLiteral("Interface"), picker));
    m_interface = new QComboBox(picker);
    // Up to the maximum width, which holds a service's usual title with its address whole ("Thunderbolt
    // Ethernet Slot 1 (10.10.0.5)" was cut at 260); the other controls take another row where needed.
    m_interface->setMaximumWidth(320);
    m_interface->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_interface, &QComboBox::activated, this, [this](int index) {
        m_controller->setInterfaceName(m_interface->itemData(index).toString().toStdString());
    });
    pickerLayout->addWidget(m_interface);
    layout->addWidget(picker);

    m_sacn = new QCheckBox(QStringLiteral("sACN"), row);
    connect(m_sacn, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updatingControls) m_controller->setUseSACN(on);
    });
    layout->addWidget(m_sacn);

    m_range = new QWidget(row);
    auto* range = new QHBoxLayout(m_range);
    range->setContentsMargins(0, 0, 0, 0);
    range->setSpacing(4);
    range->addWidget(Ui::plainLabel(QStringLiteral("universes"), m_range));
    m_from = universeField(m_range);
    range->addWidget(m_from);
    range->addWidget(Ui::plainLabel(QStringLiteral("\u2013"), m_range));
    m_to = universeField(m_range);
    range->addWidget(m_to);
    connect(m_from, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_updatingControls) m_controller->setSacnFrom(v);
    });
    connect(m_to, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_updatingControls) m_controller->setSacnTo(v);
    });
    layout->addWidget(m_range);

    m_artNet = new QCheckBox(QStringLiteral("Art-Net"), row);
    connect(m_artNet, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updatingControls) m_controller->setUseArtNet(on);
    });
    layout->addWidget(m_artNet);

    auto* segments = new QWidget(row);
    segments->setFixedWidth(100);
    auto* segmentLayout = new QHBoxLayout(segments);
    segmentLayout->setContentsMargins(0, 0, 0, 0);
    segmentLayout->setSpacing(0);
    auto* group = new QButtonGroup(segments);
    m_values = new QToolButton(segments);
    m_values->setText(QStringLiteral("0\u2013255"));
    m_percent = new QToolButton(segments);
    m_percent->setText(QStringLiteral("%"));
    for (QToolButton* b : {m_values, m_percent}) {
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(b);
        segmentLayout->addWidget(b);
    }
    connect(m_percent, &QToolButton::toggled, this, [this](bool on) {
        if (!m_updatingControls) m_controller->setPercent(on);
    });
    layout->addWidget(segments, FlowLayout::Placement::trailing);

    m_listen = new QPushButton(QStringLiteral("Listen"), row);
    m_listen->setDefault(true);
    connect(m_listen, &QPushButton::clicked, this, [this] { m_controller->toggleListen(); });
    layout->addWidget(m_listen, FlowLayout::Placement::trailing);
}

void DMXViewerView::refreshInterfaces() {
    m_updatingControls = true;
    m_interface->clear();
    const auto offered = m_controller->candidates();
    if (offered.empty()) {
        m_interface->addItem(QStringLiteral("No connected interface"), QString());
    }
    for (const ServiceInfo& s : offered) {
        m_interface->addItem(QString::fromStdString(candidateTitle(s)), QString::fromStdString(s.name));
    }
    m_updatingControls = false;
    redraw();
}

bool DMXViewerView::showsStreams() const { return m_left->currentWidget() == m_list; }

void DMXViewerView::redraw() {
    const DMXViewerController& c = *m_controller;
    const Settings& s = c.settings();
    const DMXReceiver& rx = c.receiver();

    m_updatingControls = true;
    m_interface->setCurrentIndex(m_interface->findData(QString::fromStdString(s.interfaceName)));
    m_sacn->setChecked(s.useSACN);
    m_range->setEnabled(s.useSACN);
    if (m_from->value() != s.sacnFrom) m_from->setValue(static_cast<int>(s.sacnFrom));
    if (m_to->value() != s.sacnTo) m_to->setValue(static_cast<int>(s.sacnTo));
    m_artNet->setChecked(s.useArtNet);
    m_values->setChecked(!s.percent);
    m_percent->setChecked(s.percent);
    m_listen->setText(rx.running() ? QStringLiteral("Stop") : QStringLiteral("Listen"));
    m_listen->setEnabled(c.listenEnabled());

    const auto now = c.liveContext().now;
    const bool any = !rx.streams().empty();
    m_model->setStreams(rx.streams(), now);
    m_left->setCurrentIndex(any ? 1 : 0);
    m_progress->setVisible(rx.running());
    Ui::setPlainText(m_emptyText, rx.running() ? QStringLiteral("Listening for sACN / Art-Net\u2026")
                                               : QStringLiteral("Choose an interface and press Listen."));
    m_errorText->setVisible(rx.error().has_value());
    Ui::setPlainText(m_errorText, rx.error().value_or(QString()));
    m_updatingControls = false;
    followSelection();

    m_right->setCurrentIndex(any ? 1 : 0);
    Ui::setPlainText(m_placeholder, c.store().playing() ? QStringLiteral("Press Listen to see the playback on the network.")
                                                        : QString());
    if (const DMXReceiver::Stream* shown = c.shownStream()) {
        Ui::setPlainText(m_header, QString::fromStdString(DMXViewerRules::gridHeader(*shown)));
        m_grid->setStream(*shown);
    } else {
        m_grid->setStream(std::nullopt);
    }
    m_grid->setPercent(s.percent);
}

void DMXViewerView::followSelection() {
    const auto& selected = m_controller->selected();
    const int row = selected ? m_model->row(*selected) : -1;
    m_updatingControls = true;
    if (row >= 0) {
        m_list->setCurrentIndex(m_model->index(row));
    } else {
        m_list->selectionModel()->clearSelection();
    }
    m_updatingControls = false;
}

void DMXViewerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (Ui::pageStays(event)) return;
    m_controller->shown();
}

void DMXViewerView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimised window keeps its streams coming.
    if (Ui::pageStays(event)) return;
    m_controller->hidden();
}
