#include "NDI/NDIRouterSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "NDI/NDIRouter.h"
#include "NDI/NDISources.h"
#include "NDI/RouterOutputRow.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Ui/SymbolText.h"
#include "Ui/Ui.h"

NDIRouterSection::NDIRouterSection(NDIRouter& router, std::function<std::vector<std::string>()> sourceNames,
                                   std::function<std::optional<std::string>()> computerName, QWidget* parent)
    : QWidget(parent), m_router(router), m_sourceNames(std::move(sourceNames)), m_computerName(std::move(computerName)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 12);
    layout->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* title = new SymbolText("arrow.triangle.branch", QStringLiteral("Router outputs"), QColor(), this);
    title->setObjectName(QStringLiteral("title"));
    QFont headline = title->textLabel()->font();
    headline.setBold(true);
    title->textLabel()->setFont(headline);
    header->addWidget(title);
    m_runtime = Ui::secondaryLabel(QString(), this);
    m_runtime->setObjectName(QStringLiteral("runtime"));
    header->addWidget(m_runtime);
    header->addStretch(1);
    m_add = new QPushButton(QStringLiteral("Add Output"), this);
    m_add->setObjectName(QStringLiteral("addOutput"));
    m_add->setIcon(Icons::icon("plus"));
    connect(m_add, &QPushButton::clicked, this, [this] { m_router.addOutput(); });
    header->addWidget(m_add);
    layout->addLayout(header);

    m_message = new SymbolText({}, QString(), QColor(), this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    layout->addWidget(m_message);

    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(8);
    layout->addLayout(m_rowsLayout);

    connect(&m_router, &NDIRouter::outputsChanged, this, &NDIRouterSection::redraw);
    connect(&m_router, &NDIRouter::connectionsChanged, this, &NDIRouterSection::redraw);
    redraw();
}

std::vector<std::string> NDIRouterSection::routableSources() const {
    std::vector<std::string> outputNames;
    for (const auto& output : m_router.outputs()) outputNames.push_back(output.name);
    return NDISources::routableSources(outputNames, m_sourceNames ? m_sourceNames() : std::vector<std::string>{});
}

RouterOutputRow* NDIRouterSection::row(const Uuid& id) const {
    const auto found = m_rows.find(id);
    return found == m_rows.end() ? nullptr : found->second;
}

std::vector<RouterOutputRow*> NDIRouterSection::rows() const {
    std::vector<RouterOutputRow*> out;
    for (const auto& output : m_router.outputs())
        if (auto* r = row(output.id)) out.push_back(r);
    return out;
}

void NDIRouterSection::redraw() {
    const auto& runtime = m_router.runtime();
    m_runtime->setVisible(runtime.has_value());
    Ui::setPlainText(m_runtime, runtime.value_or(QString()));
    m_add->setEnabled(m_router.api() != nullptr);

    const auto& outputs = m_router.outputs();
    if (const auto& problem = m_router.runtimeProblem()) {
        m_message->set("exclamationmark.triangle.fill", *problem, StateColors::orange());
        m_message->show();
    } else if (outputs.empty()) {
        m_message->set({}, QString::fromUtf8(helpText), palette().color(QPalette::PlaceholderText));
        m_message->show();
    } else {
        m_message->hide();
    }

    // Rows of outputs that are gone go; the others are laid out again in the router's order.
    std::map<Uuid, RouterOutputRow*> kept;
    for (const auto& output : outputs)
        if (const auto found = m_rows.find(output.id); found != m_rows.end()) {
            kept.insert(*found);
            m_rows.erase(found);
        }
    for (auto& [id, gone] : m_rows) gone->deleteLater();
    m_rows = std::move(kept);
    while (m_rowsLayout->count() > 0) delete m_rowsLayout->takeAt(0);

    const auto sources = routableSources();
    const auto& connections = m_router.connections();
    for (const auto& output : outputs) {
        RouterOutputRow*& row = m_rows[output.id];
        if (!row) {
            const Uuid id = output.id;
            row = new RouterOutputRow(
                output,
                [this, id](const RouterOutputRow::Action& action) {
                    switch (action.kind) {
                    case RouterOutputRow::Action::Kind::rename: m_router.rename(id, action.name); break;
                    case RouterOutputRow::Action::Kind::route: m_router.route(id, action.source); break;
                    case RouterOutputRow::Action::Kind::remove: m_router.remove(id); break;
                    }
                },
                m_computerName, this);
            row->setObjectName(QStringLiteral("outputRow"));
        }
        const auto count = connections.find(output.id);
        row->set(output, sources, count == connections.end() ? 0 : count->second);
        m_rowsLayout->addWidget(row);
    }
}
