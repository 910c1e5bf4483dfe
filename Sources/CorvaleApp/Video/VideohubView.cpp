#include "Video/VideohubView.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

#include "Model/AppModel.h"
#include "Platform/QtText.h"
#include "Ui/AdaptiveGrid.h"
#include "Ui/ElidedLabel.h"
#include "Ui/FlowLayout.h"
#include "Ui/Icons.h"
#include "Ui/MenuText.h"
#include "Ui/NameDialog.h"
#include "Ui/SearchListPage.h"
#include "Ui/StateColors.h"
#include "Ui/StatusPlaceholder.h"
#include "Ui/Ui.h"
#include "Video/VideohubClient.h"
#include "Video/VideohubOutputList.h"

namespace {

namespace Panel = Videohub::Panel;

using Ui::rgba;

}  // namespace

VideohubView::VideohubView(AppModel& model, VideohubClient& client, QWidget* parent)
    : ConnectPanel(model, SidebarItem::Kind::videohub, parent), m_controller(model, client) {
    setWindowTitle(QStringLiteral("Videohub"));
    addBar({.icon = std::string(Panel::symbol), .recentKey = qs(Panel::recentKey)}, m_controller);
    m_placeholder = addPlaceholder();
    m_router = buildRouter();
    content()->addWidget(m_router);

    for (auto signal : {&VideohubClient::statusChanged, &VideohubClient::stateChanged})
        connect(&client, signal, this, [this] { requestRedraw(); });
    for (auto signal : {&VideohubPanelController::selectionChanged, &VideohubPanelController::searchChanged})
        connect(&m_controller, signal, this, [this] { requestRedraw(); });
    connect(&m_controller, &VideohubPanelController::renamingChanged, this, [this] { showRenameDialog(); });
    redraw();
}

QWidget* VideohubView::buildRouter() {
    auto* router = new SearchListPage(300, QStringLiteral("Search outputs or sources"));
    router->setObjectName(QStringLiteral("router"));
    m_search = router->search();
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller.setSearch(text); });
    // Model and view: a row changes in place when the router reports a change, and is painted only when
    // it is on screen.
    m_outputModel = new VideohubOutputListModel(this);
    m_outputs = new QListView;
    m_outputs->setObjectName(QStringLiteral("outputs"));
    m_outputs->setFrameShape(QFrame::NoFrame);
    m_outputs->setUniformItemSizes(true);
    m_outputs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outputs->setSelectionMode(QAbstractItemView::SingleSelection);
    m_outputs->setModel(m_outputModel);
    m_outputs->setItemDelegate(new VideohubOutputDelegate(m_outputs));
    m_outputs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_outputs->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!m_syncingSelection && current.isValid())
            m_controller.select(current.data(VideohubOutputListModel::outputRole).toLongLong());
    });
    connect(m_outputs, &QListView::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = m_outputs->indexAt(at);
        if (!index.isValid()) return;
        std::unique_ptr<QMenu> menu(outputMenu(index.data(VideohubOutputListModel::outputRole).toLongLong()));
        menu->exec(m_outputs->viewport()->mapToGlobal(at));
    });
    router->column()->addWidget(m_outputs, 1);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(14, 14, 14, 14);
    rightLayout->setSpacing(10);
    m_prompt = Ui::secondaryLabel(QStringLiteral("Select an output."));
    m_prompt->setObjectName(QStringLiteral("selectPrompt"));
    m_prompt->setAlignment(Qt::AlignCenter);
    rightLayout->addWidget(m_prompt, 1);

    m_inputArea = new QWidget;
    auto* area = new QVBoxLayout(m_inputArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(10);
    // The title and the lock line stay whole: where the row has no room for both, the lock line goes under the
    // title; only an output name longer than the row is cut, with "…" and whole in its tooltip.
    auto* headerBox = new QWidget;
    auto* header = new FlowLayout(headerBox, 8);
    auto* titleBox = new QWidget;
    auto* title = new QHBoxLayout(titleBox);
    title->setContentsMargins(0, 0, 0, 0);
    title->setSpacing(0);
    m_sourceFor = Ui::plainLabel(QStringLiteral("Source for "));
    m_sourceFor->setObjectName(QStringLiteral("sourceFor"));
    m_sourceName = new ElidedLabel;
    m_sourceName->setObjectName(QStringLiteral("sourceName"));
    // Its whole width is what the title asks for, so that the row knows when the lock line must go under it.
    m_sourceName->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_sourceName->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(StateColors::accent())));
    for (QLabel* label : {m_sourceFor, static_cast<QLabel*>(m_sourceName)}) {
        label->setFont(Ui::scaledFont(label->font(), 1.0, QFont::DemiBold));
        title->addWidget(label);
    }
    title->setStretch(1, 1);
    header->addWidget(titleBox, FlowLayout::Placement::leading);
    m_locked = new QWidget;
    m_locked->setObjectName(QStringLiteral("lockedByOther"));
    auto* lockedRow = new QHBoxLayout(m_locked);
    lockedRow->setContentsMargins(0, 0, 0, 0);
    lockedRow->setSpacing(4);
    lockedRow->addWidget(Icons::symbolLabel("lock.fill", StateColors::red(), 12));
    QLabel* lockedText = Ui::plainLabel(QStringLiteral("Locked by another client"));
    lockedText->setFont(Ui::scaledFont(lockedText->font(), 0.85));
    lockedText->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(StateColors::red())));
    lockedRow->addWidget(lockedText);
    header->addWidget(m_locked, FlowLayout::Placement::trailing);
    area->addWidget(headerBox);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new AdaptiveGrid(120, 6);
    m_grid->setObjectName(QStringLiteral("inputs"));
    pageLayout->addWidget(m_grid);
    pageLayout->addStretch(1);
    scroll->setWidget(page);
    area->addWidget(scroll, 1);
    m_refusal = Ui::plainLabel(qs(Panel::refusedText));
    m_refusal->setObjectName(QStringLiteral("refusal"));
    m_refusal->setFont(Ui::scaledFont(m_refusal->font(), 0.85));
    m_refusal->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(StateColors::orange())));
    area->addWidget(m_refusal);
    rightLayout->addWidget(m_inputArea, 1);
    router->setDetail(right);
    return router;
}

void VideohubView::redraw() {
    const LineStatus& status = m_controller.client().status();
    const Videohub::State state = m_controller.client().state();  // one copy per drawing
    bar()->setTitle(qs(Panel::title(state)),
                    qs(Panel::subtitle(status, m_controller.client().line().host().toStdString(), state)));
    bar()->setConnected(Panel::offersDisconnect(status));
    const Panel::Body body = m_controller.body();
    if (!body.router) {
        m_placeholder->setStatus(body.status, qs(body.idle), body.icon);
        content()->setCurrentWidget(m_placeholder);
        return;
    }
    content()->setCurrentWidget(m_router);
    drawOutputs(state);
    drawInputs(state);
}

void VideohubView::drawOutputs(const Videohub::State& state) {
    m_syncingSelection = true;
    m_outputModel->setOutputs(state, m_controller.rows());
    QItemSelectionModel* selection = m_outputs->selectionModel();
    const auto selected = m_controller.selected();
    const int row = selected ? m_outputModel->rowOf(*selected) : -1;
    if (row < 0) {
        selection->clear();
    } else if (selection->currentIndex().row() != row || !selection->isRowSelected(row)) {
        selection->setCurrentIndex(m_outputModel->index(row), QItemSelectionModel::ClearAndSelect);
    }
    m_syncingSelection = false;
}

void VideohubView::drawInputs(const Videohub::State& state) {
    const auto selected = m_controller.selected();
    m_refusal->setVisible(Panel::showsRefusal(state, selected));
    m_prompt->setVisible(!selected);
    m_inputArea->setVisible(selected.has_value());
    if (!selected) return;
    const long long output = *selected;
    const auto lock = Panel::lockOf(state, output);
    m_sourceName->setFullText(qs(state.outputName(output)));
    const bool foreign = lock == Videohub::Lock::lockedByOther;
    m_locked->setVisible(foreign);
    const std::vector<long long> inputs = state.inputs();
    if (inputs != m_inputIndices) {
        std::vector<QWidget*> cells;
        m_inputCells.clear();
        for (long long input : inputs) {
            auto* button = new QPushButton;
            button->setObjectName(QStringLiteral("input-%1").arg(input));
            button->setMinimumHeight(44);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            auto* labels = new QVBoxLayout(button);
            labels->setContentsMargins(4, 3, 4, 3);
            labels->setSpacing(1);
            QLabel* number = Ui::plainLabel(QString::number(input + 1));
            number->setObjectName(QStringLiteral("inputNumber"));
            number->setFont(Ui::scaledFont(number->font(), 0.75));
            number->setAlignment(Qt::AlignCenter);
            QLabel* name = Ui::plainLabel(QString());
            name->setObjectName(QStringLiteral("inputName"));
            name->setWordWrap(true);
            name->setAlignment(Qt::AlignCenter);
            name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2);
            for (QLabel* label : {number, name}) {
                label->setAttribute(Qt::WA_TransparentForMouseEvents);
                labels->addWidget(label);
            }
            connect(button, &QPushButton::clicked, this, [this, input] { m_controller.route(input); });
            button->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(button, &QWidget::customContextMenuRequested, this, [this, button, input](const QPoint& at) {
                std::unique_ptr<QMenu> menu(inputMenu(input));
                menu->exec(button->mapToGlobal(at));
            });
            cells.push_back(button);
            m_inputCells.push_back({button, name});
        }
        m_grid->setCells(std::move(cells));
        m_inputIndices = inputs;
    }
    const auto routed = state.routing.find(output);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const long long input = inputs[i];
        const InputCell& cell = m_inputCells[i];
        const bool active = routed != state.routing.end() && routed->second == input;
        cell.button->setEnabled(!foreign);
        cell.button->setProperty("active", active);
        drawInputLook(cell.button, active, !foreign);
        Ui::setPlainText(cell.name, qs(state.inputName(input)));
    }
}

void VideohubView::drawInputLook(QPushButton* button, bool active, bool enabled) {
    // Each look is set outright: a style sheet cannot tell labels by the state of the button around them.
    // The source of the output is filled with the accent; another input, which a click routes, with the grey
    // tint and its name at full strength; every input of an output another client locked, faded.
    const QString look = QStringLiteral("%1%2").arg(int(active)).arg(int(enabled));
    if (button->property("look").toString() == look) return;
    button->setProperty("look", look);
    QColor fill = active ? StateColors::accent() : StateColors::grey();
    double fillOpacity = active ? 1.0 : 0.35;
    QColor ink = active ? QColor(Qt::white) : button->palette().color(QPalette::Active, QPalette::ButtonText);
    double inkOpacity = 1.0;
    if (!enabled) {
        fillOpacity = active ? 0.3 : 0.12;
        ink = active ? QColor(Qt::white) : StateColors::grey();
        inkOpacity = active ? 0.8 : 0.7;
    }
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: none; border-radius: 6px; padding: 4px; }"
                       "QLabel { background: transparent; color: %2; }"
                       "QLabel#inputNumber { color: %3; }")
            .arg(rgba(fill, fillOpacity), rgba(ink, inkOpacity), rgba(ink, inkOpacity * 0.7)));
}

QMenu* VideohubView::outputMenu(long long output) {
    auto* menu = new QMenu;
    menu->addAction(QStringLiteral("Rename Output\u2026"), this, [this, output] { m_controller.startRename(false, output); });
    menu->addSeparator();
    const Panel::LockEntry entry = Panel::lockEntry(Panel::lockOf(m_controller.client().state(), output));
    menu->addAction(qs(entry.title), this, [this, output] { m_controller.lockAction(output); });
    return menu;
}

QMenu* VideohubView::inputMenu(long long input) {
    auto* menu = new QMenu;
    menu->addAction(QStringLiteral("Rename Input\u2026"), this, [this, input] { m_controller.startRename(true, input); });
    return menu;
}

void VideohubView::showRenameDialog() {
    const auto& renaming = m_controller.renaming();
    std::optional<Ui::NameDialogSetup> setup;
    if (renaming)
        setup = Ui::NameDialogSetup{renaming->isInput ? QStringLiteral("Rename input") : QStringLiteral("Rename output"),
                                    m_controller.renameText(), QStringLiteral("Label"), QStringLiteral("Rename"),
                                    QStringLiteral("renameButton")};
    Ui::syncNameDialog(this, m_renameDialog, setup, [this](const QString& text) { m_controller.setRenameText(text); },
                       [this] { m_controller.rename(); }, [this] { m_controller.cancelRename(); });
}
