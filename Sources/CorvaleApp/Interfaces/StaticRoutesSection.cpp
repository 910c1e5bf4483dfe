#include "Interfaces/StaticRoutesSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "Platform/QtText.h"
#include "Ui/Icons.h"
#include "Ui/CollapsibleHeader.h"
#include "Ui/DetailWidgets.h"

namespace {

QLineEdit* field(const QString& name, const QString& prompt) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setPlaceholderText(prompt);
    edit->setAccessibleName(name);
    edit->setFont(DetailWidgets::monospacedFont(edit->font()));
    return edit;
}

void setFlag(QLineEdit* edit, bool flagged) {
    if (edit->property("flagged").toBool() == flagged && edit->property("flagged").isValid()) return;
    edit->setProperty("flagged", flagged);
    edit->setStyleSheet(flagged ? QStringLiteral("QLineEdit { border: 1px solid rgba(255, 59, 48, 178); border-radius: 5px; }")
                                : QString());
}

void setText(QLineEdit* edit, const std::string& text) {
    if (edit->text() != qs(text)) edit->setText(qs(text));
}

}  // namespace

RouteRow::RouteRow(const StaticRoute& route, QWidget* parent) : QWidget(parent), m_route(route) {
    setObjectName(QStringLiteral("routeRow"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_destination = field(QStringLiteral("Destination"), QStringLiteral("10.20.0.0"));
    m_mask = field(QStringLiteral("Mask"), QStringLiteral("255.255.0.0"));
    m_mask->setMaximumWidth(120);
    m_gateway = field(QStringLiteral("Gateway"), QStringLiteral("192.168.1.254"));
    layout->addWidget(m_destination, 1);
    layout->addWidget(Ui::secondaryLabel(QStringLiteral("/")));
    layout->addWidget(m_mask);
    layout->addWidget(Ui::secondaryLabel(QStringLiteral("via")));
    layout->addWidget(m_gateway, 1);
    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("remove"));
    remove->setAutoRaise(true);
    Icons::setButtonSymbol(remove, "minus.circle.fill", QStringLiteral("Remove this route"));
    connect(remove, &QToolButton::clicked, this, [this] { emit removeClicked(m_route.id); });
    layout->addWidget(remove);
    setRoute(route);
    // Every keystroke goes into the draft as typed, nothing trimmed.
    using Field = std::string StaticRoute::*;
    for (const auto& [edit, member] : {std::pair<QLineEdit*, Field>{m_destination, &StaticRoute::destination},
                                       std::pair<QLineEdit*, Field>{m_mask, &StaticRoute::mask},
                                       std::pair<QLineEdit*, Field>{m_gateway, &StaticRoute::gateway}})
        connect(edit, &QLineEdit::textEdited, this, [this, member = member](const QString& text) {
            m_route.*member = text.toStdString();
            mark();
            emit edited(m_route);
        });
}

void RouteRow::setRoute(const StaticRoute& route) {
    m_route = route;
    setText(m_destination, route.destination);
    setText(m_mask, route.mask);
    setText(m_gateway, route.gateway);
    mark();
}

void RouteRow::mark() {
    setFlag(m_destination, StaticRoutesRules::destinationFlagged(m_route.destination));
    setFlag(m_mask, StaticRoutesRules::maskFlagged(m_route.mask));
    setFlag(m_gateway, StaticRoutesRules::gatewayFlagged(m_route.gateway));
}

StaticRoutesSection::StaticRoutesSection(AppModel& model, std::string service, QWidget* parent)
    : QWidget(parent), m_model(model), m_service(std::move(service)) {
    setObjectName(QStringLiteral("staticRoutes"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_header = new CollapsibleHeader(QStringLiteral("Static routes"), QStringLiteral("collapsed.routes"));
    m_header->setObjectName(QStringLiteral("routesHeader"));
    connect(m_header, &CollapsibleHeader::toggled, this, [this] { refresh(); });
    layout->addWidget(m_header);

    m_content = new QWidget;
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(18, 0, 0, 0);
    m_empty = Ui::secondaryLabel(qs(StaticRoutesRules::emptyText));
    m_empty->setObjectName(QStringLiteral("noRoutes"));
    m_empty->setWordWrap(true);
    content->addWidget(m_empty);
    auto* rows = new QWidget;
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    content->addWidget(rows);
    auto* buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("+ Add Route"));
    m_add->setObjectName(QStringLiteral("addRoute"));
    connect(m_add, &QPushButton::clicked, this, [this] {
        const auto info = m_model.service(m_service);
        m_draft.routes.push_back(StaticRoutesRules::newRoute(info ? info->config : std::nullopt, Uuid::random()));
        refresh();
    });
    buttons->addWidget(m_add);
    buttons->addStretch(1);
    m_revert = new QPushButton(QStringLiteral("Revert"));
    m_revert->setObjectName(QStringLiteral("revertRoutes"));
    connect(m_revert, &QPushButton::clicked, this, [this] {
        m_draft.routes = saved();
        refresh();
    });
    buttons->addWidget(m_revert);
    m_save = new QPushButton(QStringLiteral("Save Routes"));
    m_save->setObjectName(QStringLiteral("saveRoutes"));
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (!m_draft.canSave(saved(), m_model.busy())) return;
        AppModel* model = &m_model;
        Ui::post(model, [model, routes = m_draft.routes, service = m_service] {
            if (!model->busy()) model->applyRoutes(routes, service);
        });
    });
    buttons->addWidget(m_save);
    content->addLayout(buttons);
    layout->addWidget(m_content);

    m_footer = new QWidget;
    auto* footer = new QVBoxLayout(m_footer);
    footer->setContentsMargins(18, 0, 0, 0);
    footer->setSpacing(3);
    auto* messages = new QWidget;
    messages->setObjectName(QStringLiteral("routeMessages"));
    m_messages = new QVBoxLayout(messages);
    m_messages->setContentsMargins(0, 0, 0, 0);
    m_messages->setSpacing(3);
    footer->addWidget(messages);
    QLabel* note = Ui::secondaryLabel(qs(StaticRoutesRules::note));
    note->setWordWrap(true);
    footer->addWidget(note);
    layout->addWidget(m_footer);

    // Every completed load of this service's routes counts, also one that read the same routes again.
    connect(&m_model, &AppModel::routesLoaded, this, [this](const std::string& loaded) {
        if (loaded != m_service || !m_shown) return;
        m_draft.loaded(saved());
        refresh();
    });
    connect(&m_model, &AppModel::busyChanged, this, [this] { refresh(); });
    refresh();
}

void StaticRoutesSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    m_shown = true;
    m_model.loadRoutes(m_service);
}

StaticRoutesSection::Entry StaticRoutesSection::entry() const {
    const auto& routes = m_model.routes();
    const auto found = routes.find(m_service);
    if (found == routes.end()) return std::nullopt;
    return found->second;
}

std::vector<StaticRoute> StaticRoutesSection::saved() const { return entry().value_or(std::vector<StaticRoute>{}); }

void StaticRoutesSection::syncRows() {
    bool same = m_rowWidgets.size() == m_draft.routes.size();
    for (size_t i = 0; same && i < m_rowWidgets.size(); ++i) same = m_rowWidgets[i]->route().id == m_draft.routes[i].id;
    if (same) {
        for (size_t i = 0; i < m_rowWidgets.size(); ++i) m_rowWidgets[i]->setRoute(m_draft.routes[i]);
        return;
    }
    for (auto* row : m_rowWidgets) delete row;
    m_rowWidgets.clear();
    for (const auto& route : m_draft.routes) {
        auto* row = new RouteRow(route);
        connect(row, &RouteRow::edited, this, [this](const StaticRoute& edited) {
            for (auto& route : m_draft.routes)
                if (route.id == edited.id) route = edited;
            refresh();
        });
        connect(row, &RouteRow::removeClicked, this, [this](const Uuid& id) {
            std::erase_if(m_draft.routes, [&](const StaticRoute& r) { return r.id == id; });
            // The row that asked goes at the end of this turn.
            QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
        });
        m_rows->addWidget(row);
        m_rowWidgets.push_back(row);
    }
}

void StaticRoutesSection::refresh() {
    const auto savedRoutes = saved();
    m_header->setSummary(qs(StaticRoutesRules::summary(savedRoutes)));
    const bool open = !m_header->collapsed();
    m_content->setVisible(open);
    m_footer->setVisible(open);
    m_empty->setVisible(m_draft.routes.empty());
    syncRows();
    const bool changed = m_draft.changed(savedRoutes);
    m_revert->setVisible(changed);
    m_save->setVisible(changed);
    m_save->setEnabled(m_draft.canSave(savedRoutes, m_model.busy()));

    QStringList texts;
    QList<bool> isError;
    for (const auto& e : StaticRoutesRules::footerErrors(m_draft.routes)) texts << qs(e), isError << true;
    for (const auto& w : StaticRoutesRules::footerWarnings(m_draft.routes)) texts << qs(w), isError << false;
    if (texts == m_messageTexts) return;
    while (auto* item = m_messages->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < texts.size(); ++i)
        m_messages->addWidget(isError[i] ? DetailWidgets::message(texts[i], "xmark.octagon.fill", DetailWidgets::tone("red"))
                                         : DetailWidgets::message(texts[i], "exclamationmark.triangle.fill",
                                                                  DetailWidgets::tone("orange")));
    m_messageTexts = texts;
}
