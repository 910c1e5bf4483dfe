#include "Audio/TesiraView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Audio/TesiraChannelRows.h"
#include "Audio/TesiraClient.h"
#include "Model/AppModel.h"
#include "Ui/ElidedLabel.h"
#include "Ui/FlowLayout.h"
#include "Ui/SearchListPage.h"
#include "Ui/Ui.h"

namespace {

using Panel = TesiraPanelController;

// A secondary note, centred line by line, with room around it.
QLabel* note(const char* name) {
    QLabel* label = Ui::secondaryLabel(QString());
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(30, 30, 30, 30);
    return label;
}

QFont caption(QFont font) {
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

}  // namespace

TesiraView::TesiraView(AppModel& model, TesiraClient& client, QWidget* parent)
    : ConnectPanel(model, SidebarItem::Kind::tesira, parent), m_controller(model, client) {
    setWindowTitle(QStringLiteral("Tesira"));
    addBar({.icon = Panel::icon.toStdString(), .title = Panel::title, .subtitle = Panel::idleSubtitle,
            .recentKey = Panel::recentKey},
           m_controller);
    bar()->setContentsMargins(14, 14, 14, 14);
    m_note = note("note");
    content()->addWidget(m_note);
    m_connecting = progress(Panel::connectingText);
    m_connecting->setObjectName(QStringLiteral("connecting"));
    content()->addWidget(m_connecting);
    m_blocks = buildBlocks();
    content()->addWidget(m_blocks);

    for (auto signal : {&TesiraClient::statusChanged, &TesiraClient::aliasesChanged, &TesiraClient::blocksChanged,
                        &TesiraClient::probingChanged, &TesiraClient::selectedChanged, &TesiraClient::lastResultChanged})
        connect(&client, signal, this, [this] { requestRedraw(); });
    redraw();
}

QWidget* TesiraView::progress(const QString& text) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);
    bar->setMaximumWidth(160);
    layout->addWidget(bar, 0, Qt::AlignHCenter);
    QLabel* label = Ui::secondaryLabel(text);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

QWidget* TesiraView::buildBlocks() {
    // A channel's row needs room for a usable slider beside its level and Mute.
    auto* page = new SearchListPage(260, QStringLiteral("Search blocks"), 320);
    page->setObjectName(QStringLiteral("blocks"));
    m_search = page->search();
    m_search->setClearButtonEnabled(false);
    QVBoxLayout* left = page->column();
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { m_controller.setSearch(text); });
    connect(&m_controller, &TesiraPanelController::searchChanged, this, [this] {
        if (m_search->text() != m_controller.search()) m_search->setText(m_controller.search());
        requestRedraw();
    });
    m_header = Ui::secondaryLabel(QString());
    m_header->setObjectName(QStringLiteral("listHeader"));
    m_header->setContentsMargins(10, 4, 10, 4);
    left->addWidget(m_header);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("blockList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        if (m_drawingList || !current) return;
        m_controller.select(current->data(Qt::UserRole).toString().toStdString());
    });
    left->addWidget(m_list, 1);
    left->addWidget(Ui::divider(QFrame::HLine));
    // "Recall Preset" goes under the field where the column is narrow.
    auto* presetBox = new QWidget;
    auto* presetRow = new FlowLayout(presetBox, 6);
    presetRow->setContentsMargins(8, 8, 8, 8);
    m_preset = new QLineEdit;
    m_preset->setObjectName(QStringLiteral("preset"));
    m_preset->setPlaceholderText(QStringLiteral("Preset ID"));
    m_preset->setFixedWidth(90);
    connect(m_preset, &QLineEdit::textEdited, this, [this](const QString& text) { m_controller.setPreset(text); });
    connect(&m_controller, &TesiraPanelController::presetChanged, this, [this] {
        if (m_preset->text() != m_controller.preset()) m_preset->setText(m_controller.preset());
        m_recall->setEnabled(m_controller.canRecall());
    });
    presetRow->addWidget(m_preset);
    m_recall = new QPushButton(QStringLiteral("Recall Preset"));
    m_recall->setObjectName(QStringLiteral("recall"));
    m_recall->setEnabled(false);
    connect(m_recall, &QPushButton::clicked, this, [this] { m_controller.recall(); });
    presetRow->addWidget(m_recall);
    left->addWidget(presetBox);

    m_detail = new QStackedWidget;
    m_detail->setObjectName(QStringLiteral("detail"));
    m_blockPage = new QWidget;
    m_blockPage->setObjectName(QStringLiteral("blockPage"));
    const SearchListPage::DetailLayout blockLayout = SearchListPage::detailLayout(m_blockPage, 10);
    QHBoxLayout* header = blockLayout.header;
    // A long alias is cut with "…", whole in its tooltip.
    m_alias = new ElidedLabel;
    m_alias->setObjectName(QStringLiteral("alias"));
    m_alias->setFont(Ui::scaledFont(m_alias->font(), 1.0, QFont::Bold));
    header->addWidget(m_alias, 1);
    m_result = Ui::secondaryLabel(QString());
    m_result->setObjectName(QStringLiteral("result"));
    m_result->setFont(caption(m_result->font()));
    header->addWidget(m_result);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("channels"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_rows = new TesiraChannelRows(m_controller, *m_scroll);
    m_scroll->setWidget(m_rows);
    blockLayout.column->addWidget(m_scroll, 1);
    m_detail->addWidget(m_blockPage);
    m_finding = progress(Panel::findingText);
    m_finding->setObjectName(QStringLiteral("finding"));
    m_detail->addWidget(m_finding);
    m_detailNote = note("detailNote");
    m_detail->addWidget(m_detailNote);
    page->setDetail(m_detail);
    return page;
}

void TesiraView::redraw() {
    const TesiraClient& client = m_controller.client();
    const auto& status = client.status();
    bar()->setTitle(Panel::title, Panel::subtitle(status, client.host(), client.aliases().size()));
    bar()->setConnected(Panel::barConnected(status));
    switch (Panel::content(status)) {
    case Panel::Content::idleNote:
        Ui::setPlainText(m_note, Panel::idleNote);
        content()->setCurrentWidget(m_note);
        return;
    case Panel::Content::failedNote:
        Ui::setPlainText(m_note, status.message);
        content()->setCurrentWidget(m_note);
        return;
    case Panel::Content::connecting:
        content()->setCurrentWidget(m_connecting);
        return;
    case Panel::Content::blocks:
        content()->setCurrentWidget(m_blocks);
        break;
    }
    Ui::setPlainText(m_header, Panel::listHeader(client.probing(), client.blocks().size()));
    drawList();
    m_recall->setEnabled(m_controller.canRecall());

    switch (Panel::detail(client.selected(), client.blocks(), client.probing())) {
    case Panel::Detail::block: {
        const Tesira::Block& block = *client.block(*client.selected());
        m_alias->setFullText(QString::fromStdString(block.alias));
        Ui::setPlainText(m_result, client.lastResult().value_or(QString()));
        m_result->setVisible(client.lastResult().has_value());
        m_detail->setCurrentWidget(m_blockPage);
        m_rows->setBlock(block);
        break;
    }
    case Panel::Detail::finding:
        m_detail->setCurrentWidget(m_finding);
        break;
    case Panel::Detail::noBlocks:
        Ui::setPlainText(m_detailNote, Panel::noBlocksNote);
        m_detail->setCurrentWidget(m_detailNote);
        break;
    case Panel::Detail::selectBlock:
        Ui::setPlainText(m_detailNote, Panel::selectNote);
        m_detail->setCurrentWidget(m_detailNote);
        break;
    }
}

void TesiraView::drawList() {
    const TesiraClient& client = m_controller.client();
    std::vector<std::pair<std::string, QString>> listed;
    for (const Tesira::Block* block : Panel::filtered(client.blocks(), m_controller.search()))
        listed.emplace_back(block->alias, Panel::rowSubtitle(*block));
    m_drawingList = true;
    if (listed != m_listed) {
        // Rebuilt only when what it lists changes, not when a level does.
        m_listed = listed;
        m_list->clear();
        for (const auto& [alias, subtitle] : m_listed) {
            auto* item = new QListWidgetItem(m_list);
            item->setData(Qt::UserRole, QString::fromStdString(alias));
            auto* cell = new QWidget;
            auto* lines = new QVBoxLayout(cell);
            lines->setContentsMargins(6, 3, 6, 3);
            lines->setSpacing(1);
            auto* name = new ElidedLabel(QString::fromStdString(alias));
            lines->addWidget(name);
            QLabel* detail = Ui::secondaryLabel(subtitle);
            detail->setFont(caption(detail->font()));
            lines->addWidget(detail);
            item->setSizeHint(cell->sizeHint());
            m_list->setItemWidget(item, cell);
        }
    }
    QListWidgetItem* current = nullptr;
    for (int i = 0; i < m_list->count(); ++i)
        if (client.selected() && m_list->item(i)->data(Qt::UserRole).toString().toStdString() == *client.selected())
            current = m_list->item(i);
    if (current != m_list->currentItem()) {
        if (current)
            m_list->setCurrentItem(current);
        else
            m_list->clearSelection();
    }
    m_drawingList = false;
}
