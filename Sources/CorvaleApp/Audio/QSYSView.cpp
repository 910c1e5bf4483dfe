#include "Audio/QSYSView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "Audio/QSYSControlRows.h"
#include "Foundation/LineStatus.h"
#include "Model/AppModel.h"
#include "Platform/QtText.h"
#include "Ui/DetailWidgets.h"
#include "Ui/ElidedLabel.h"
#include "Ui/Icons.h"
#include "Ui/LoginForm.h"
#include "Ui/SearchListPage.h"
#include "Ui/StateColors.h"
#include "Ui/StatusPlaceholder.h"
#include "Ui/Ui.h"

namespace {

using Page = QSYSPanelController::Page;
// The login the keychain would not keep is said as the switch tools say it.
constexpr const char* warningSymbol = "exclamationmark.triangle.fill";

// A centred column: a dimmed symbol above a dimmed text.
QWidget* note(const QString& text, const char* symbol, const char* name) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(10);
    layout->addStretch(1);
    auto* icon = new QLabel;
    Icons::setSymbol(icon, symbol, StateColors::grey(), 44);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* label = Ui::secondaryLabel(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    layout->addWidget(label);
    layout->addStretch(1);
    return page;
}

// The component list's row: the name above its type, small and dimmed.
QWidget* componentRow(const QSYS::Component& component) {
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(1);
    // A long name is cut with "…", whole in its tooltip, rather than widening the list.
    auto* name = new ElidedLabel(qs(component.name));
    name->setObjectName(QStringLiteral("componentName"));
    layout->addWidget(name);
    QLabel* type = Ui::secondaryLabel(qs(component.type));
    type->setObjectName(QStringLiteral("componentType"));
    type->setFont(Ui::scaledFont(type->font(), 0.8));
    layout->addWidget(type);
    return row;
}

LineStatus placeholderStatus(const QSYSClient::Status& status) {
    switch (status.kind) {
    case QSYSClient::Status::Kind::connecting: return LineStatus::connecting();
    case QSYSClient::Status::Kind::failed: return LineStatus::failure(status.message.toStdString());
    default: return LineStatus::idle();
    }
}

}  // namespace

QSYSView::QSYSView(AppModel& model, QSYSClient& client, QWidget* parent)
    : ConnectPanel(model, SidebarItem::Kind::qsys, parent), m_controller(model, client),
      m_listRedraw(this, [this] { drawList(); }), m_controlsRedraw(this, [this] { drawControls(); }) {
    setWindowTitle(QStringLiteral("Q-SYS"));
    addBar({.icon = QSYSPanelController::symbol, .recentKey = QSYSPanelController::recentKey}, m_controller);
    // Above the pages rather than in the login form: a login that works leaves the form at once.
    m_loginNote = DetailWidgets::message(QString(), warningSymbol, DetailWidgets::tone("orange"));
    m_loginNote->setObjectName(QStringLiteral("loginNote"));
    m_loginNote->setContentsMargins(14, 8, 14, 8);
    if (auto* frame = qobject_cast<QVBoxLayout*>(layout())) frame->insertWidget(frame->indexOf(content()), m_loginNote);
    m_placeholder = addPlaceholder(StatusPlaceholder::Retry::hidden);
    m_login = buildLogin();
    content()->addWidget(m_login);
    m_components = buildComponents();
    content()->addWidget(m_components);

    for (auto signal : {&QSYSClient::statusChanged, &QSYSClient::engineChanged, &QSYSClient::passwordNotKeptChanged})
        connect(&client, signal, this, [this] { requestRedraw(); });
    connect(&client, &QSYSClient::componentsChanged, this, [this] { m_listRedraw.request(); });
    connect(&client, &QSYSClient::selectedChanged, this, [this] {
        syncSelection();
        m_controlsRedraw.request();
    });
    for (auto signal : {&QSYSClient::controlsChanged, &QSYSClient::lastErrorChanged})
        connect(&client, signal, this, [this] { m_controlsRedraw.request(); });
    connect(&m_controller, &QSYSPanelController::searchChanged, this, [this] { m_listRedraw.request(); });
    redraw();
    drawList();
    drawControls();
}

void QSYSView::appeared() {
    flush();
    revealRows();
}

void QSYSView::flush() {
    ConnectPanel::flush();
    m_listRedraw.flush();
    m_controlsRedraw.flush();
}

QWidget* QSYSView::buildLogin() {
    auto* form = new LoginForm({.text = QSYSPanelController::loginText,
                                .logIn = [this] { m_controller.logIn(); },
                                .passwordPlaceholder = QStringLiteral("PIN / password"),
                                .wraps = true});
    m_user = form->user();
    m_password = form->password();
    connect(m_user, &QLineEdit::textChanged, this, [this](const QString& t) { m_controller.setUser(t); });
    connect(m_password, &QLineEdit::textChanged, this, [this](const QString& t) { m_controller.setPassword(t); });
    return form;
}

QWidget* QSYSView::buildComponents() {
    auto* page = new SearchListPage(280, QStringLiteral("Search components"));
    page->setObjectName(QStringLiteral("components"));
    m_search = page->search();
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& t) { m_controller.setSearch(t); });
    QVBoxLayout* column = page->column();
    m_listHeader = Ui::secondaryLabel(QString());
    m_listHeader->setObjectName(QStringLiteral("listHeader"));
    m_listHeader->setContentsMargins(10, 2, 10, 2);
    column->addWidget(m_listHeader);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("componentList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        const auto items = m_list->selectedItems();
        if (items.isEmpty()) {
            m_controller.select(std::nullopt);
            return;
        }
        m_controller.select(items.front()->data(Qt::UserRole).toString().toStdString());
    });
    column->addWidget(m_list, 1);
    page->setDetail(buildControls());
    return page;
}

QWidget* QSYSView::buildControls() {
    m_controlsPages = new QStackedWidget;
    m_controlsPages->setObjectName(QStringLiteral("controlsPages"));
    m_selectNote = note(QSYSPanelController::selectText, "square.stack.3d.up", "selectNote");
    m_controlsPages->addWidget(m_selectNote);

    m_controlsPane = new QWidget;
    m_controlsPane->setObjectName(QStringLiteral("controlsPane"));
    const SearchListPage::DetailLayout detail = SearchListPage::detailLayout(m_controlsPane, 8);
    QVBoxLayout* column = detail.column;
    QHBoxLayout* header = detail.header;
    m_selectedName = new ElidedLabel;
    m_selectedName->setObjectName(QStringLiteral("selectedName"));
    m_selectedName->setFont(Ui::scaledFont(m_selectedName->font(), 1.1, QFont::DemiBold));
    header->addWidget(m_selectedName, 1);
    m_error = Ui::plainLabel(QString());
    m_error->setObjectName(QStringLiteral("lastError"));
    m_error->setFont(Ui::scaledFont(m_error->font(), 0.8));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(StateColors::orange().name()));
    header->addWidget(m_error);
    m_loading = new QProgressBar;
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setRange(0, 0);
    m_loading->setTextVisible(false);
    m_loading->setFixedSize(80, 8);
    column->addWidget(m_loading);

    QSYSControlRow::Actions actions;
    actions.toggle = [this](const QSYS::Control& control, bool on) { m_controller.setSwitch(control, on); };
    actions.slide = [this](const QSYS::Control& control, int position) { m_controller.slide(control, position); };
    actions.trigger = [this](const QSYS::Control& control) { m_controller.trigger(control); };
    m_rows = new QSYSControlRows(std::move(actions));
    m_rows->setObjectName(QStringLiteral("controlRows"));
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("controlsScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(m_rows);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { revealRows(); });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { revealRows(); });
    column->addWidget(m_scroll, 1);
    m_controlsPages->addWidget(m_controlsPane);
    return m_controlsPages;
}

void QSYSView::revealRows() {
    const int top = m_scroll->verticalScrollBar()->value();
    // Before the page is laid out the viewport has no height yet: one screenful is assumed.
    const int height = std::max(m_scroll->viewport()->height(), 600);
    m_rows->reveal(top, top + height);
}

void QSYSView::redraw() {
    const QSYSClient& client = m_controller.client();
    const auto& status = client.status();
    bar()->setTitle(QSYSPanelController::title(client.engine()),
                    QSYSPanelController::subtitle(status, client.engine(), client.host()));
    bar()->setConnected(QSYSPanelController::barConnected(status));
    const auto note = m_controller.loginNote();
    DetailWidgets::setMessage(m_loginNote, note.value_or(QString()), warningSymbol, DetailWidgets::tone("orange"));
    m_loginNote->setVisible(note.has_value());
    switch (QSYSPanelController::page(status)) {
    case Page::idle:
    case Page::connecting:
    case Page::failed:
        m_placeholder->setStatus(placeholderStatus(status), QSYSPanelController::idleText, QSYSPanelController::symbol);
        content()->setCurrentWidget(m_placeholder);
        break;
    case Page::login:
        content()->setCurrentWidget(m_login);
        break;
    case Page::components:
        content()->setCurrentWidget(m_components);
        break;
    }
}

void QSYSView::drawList() {
    const QSYSClient& client = m_controller.client();
    m_listHeader->setText(QSYSPanelController::listHeader(client.components().size()));
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const auto& component : m_controller.listed()) {
        auto* item = new QListWidgetItem(m_list);
        item->setData(Qt::UserRole, qs(component.name));
        QWidget* row = componentRow(component);
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
    syncSelection();
}

void QSYSView::syncSelection() {
    const auto& selected = m_controller.client().selected();
    const QSignalBlocker quiet(m_list);
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        item->setSelected(selected && item->data(Qt::UserRole).toString() == qs(*selected));
    }
}

void QSYSView::drawControls() {
    const QSYSClient& client = m_controller.client();
    if (!client.selected()) {
        m_controlsPages->setCurrentWidget(m_selectNote);
        m_rows->setControls({});
        return;
    }
    m_controlsPages->setCurrentWidget(m_controlsPane);
    m_selectedName->setFullText(qs(*client.selected()));
    Ui::setPlainText(m_error, client.lastError() ? qs(*client.lastError()) : QString());
    m_error->setVisible(client.lastError().has_value());
    m_loading->setVisible(client.controls().empty());
    m_rows->setControls(client.controls());
    revealRows();
}
