#include "Switches/LuminexLAGTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Platform/QtText.h"
#include "Switches/LuminexViewController.h"
#include "Switches/LuminexWidgets.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

QColor dotColor(LuminexScreen::Dot dot) {
    switch (dot) {
    case LuminexScreen::Dot::green: return StateColors::green();
    case LuminexScreen::Dot::red: return StateColors::red();
    case LuminexScreen::Dot::grey: break;
    }
    QColor grey = StateColors::grey();
    grey.setAlphaF(0.4);
    return grey;
}

}  // namespace

LuminexLAGTab::LuminexLAGTab(LuminexViewController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->addWidget(LuminexWidgets::small(QStringLiteral("Bundle ports into one logical link. Both ends must agree \u2014 LACP "
                                                           "negotiates it, static doesn't."),
                                            this),
                      1);
    auto* add = new QPushButton(QStringLiteral("New Aggregation\u2026"), this);
    add->setObjectName(QStringLiteral("newLAG"));
    add->setFlat(true);
    connect(add, &QPushButton::clicked, this, [this] {
        if (m_shown) m_controller.editLAG(LuminexViewController::LAGRef{m_shown->sw, std::nullopt});
    });
    header->addWidget(add);
    layout->addLayout(header);
    m_empty = Ui::secondaryLabel(QStringLiteral("No link aggregations configured."), this);
    layout->addWidget(m_empty);
    m_cards = new QVBoxLayout;
    m_cards->setSpacing(10);
    layout->addLayout(m_cards);
    layout->addStretch(1);
}

QWidget* LuminexLAGTab::lagCard(std::int64_t lag) const { return findChild<QWidget*>(QStringLiteral("lag-%1").arg(lag)); }

void LuminexLAGTab::draw(const Uuid& sw, const LuminexService::Live& live) {
    using namespace LuminexWidgets;
    Shown shown;
    shown.sw = sw;
    for (const auto& config : live.lagConfig) shown.cards.emplace_back(config.id, LuminexScreen::lagCard(config, live));
    if (m_shown == shown) return;
    m_shown = shown;
    while (auto* item = m_cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_empty->setVisible(shown.cards.empty());
    for (const auto& [id, data] : shown.cards) {
        auto* card = LuminexWidgets::card(this);
        const QString name = QStringLiteral("lag-%1").arg(id);
        card->setObjectName(name);
        card->setStyleSheet(card->styleSheet().replace(QStringLiteral("#luminexCard"), QLatin1Char('#') + name));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(8, 8, 8, 8);
        auto* dot = new LuminexSwatch(8, card);
        dot->setObjectName(QStringLiteral("dot"));
        dot->setColor(dotColor(data.dot));
        row->addWidget(dot, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = Ui::plainLabel(qs(data.title), card);
        title->setObjectName(QStringLiteral("title"));
        QFont font = title->font();
        font.setWeight(QFont::Medium);
        title->setFont(font);
        texts->addWidget(title);
        texts->addWidget(small(qs(data.detail), card));
        if (data.status) {
            auto* status = small(qs(data.status->text), card, !data.status->warning);
            status->setObjectName(QStringLiteral("status"));
            status->setProperty("warning", data.status->warning);
            if (data.status->warning) tint(status, StateColors::orange());
            texts->addWidget(status);
        }
        if (data.in) texts->addWidget(small(qs(*data.in), card, true, 0.75));
        row->addLayout(texts);
        row->addStretch(1);
        const std::int64_t lag = id;
        auto* edit = new QPushButton(QStringLiteral("Edit\u2026"), card);
        edit->setObjectName(QStringLiteral("edit"));
        connect(edit, &QPushButton::clicked, this, [this, sw, lag] { m_controller.editLAG(LuminexViewController::LAGRef{sw, lag}); });
        row->addWidget(edit, 0, Qt::AlignTop);
        auto* remove = new QPushButton(QStringLiteral("Remove\u2026"), card);
        remove->setObjectName(QStringLiteral("remove"));
        connect(remove, &QPushButton::clicked, this, [this, sw, lag] { m_controller.raise(LuminexScreen::Pending::deleteLAG(sw, lag)); });
        row->addWidget(remove, 0, Qt::AlignTop);
        m_cards->addWidget(card);
    }
}
