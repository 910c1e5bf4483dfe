#include "Switches/NetgearView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "Platform/QtText.h"
#include "Switches/NetgearLoginForm.h"
#include "Switches/NetgearService.h"
#include "Switches/NetgearSwitchDetail.h"
#include "Switches/PortVLANSheet.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Ui/SymbolText.h"
#include "Ui/Ui.h"

namespace {

constexpr int switchRole = Qt::UserRole + 1;

QColor dotColor(NetgearRules::Dot dot) {
    switch (dot) {
        case NetgearRules::Dot::yellow: return StateColors::yellow();
        case NetgearRules::Dot::green: return StateColors::green();
        case NetgearRules::Dot::orange: return StateColors::orange();
        case NetgearRules::Dot::red: return StateColors::red();
        case NetgearRules::Dot::faint: break;
    }
    QColor faint = StateColors::grey();
    faint.setAlphaF(0.4);
    return faint;
}

class RowDot : public QWidget {
public:
    RowDot(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color) { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(rect());
    }

private:
    QColor m_color;
};

QLabel* smallSecondary(const QString& text, QWidget* parent) {
    auto* label = Ui::secondaryLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

QWidget* twoLines(const QString& first, const QString& second, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    auto* top = Ui::plainLabel(first, box);
    top->setObjectName(QStringLiteral("rowTitle"));
    lines->addWidget(top);
    auto* bottom = smallSecondary(second, box);
    bottom->setObjectName(QStringLiteral("rowSubtitle"));
    lines->addWidget(bottom);
    box->setMinimumWidth(0);
    top->setMinimumWidth(0);
    bottom->setMinimumWidth(0);
    return box;
}

}  // namespace

NetgearView::NetgearView(AppModel& model, NetgearService& netgear, QWidget* parent)
    : QWidget(parent), m_controller(model, netgear, this), m_redraw(this, [this] { redraw(); }) {
    setWindowTitle(tr("NETGEAR AV"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildSidebar());
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    layout->addWidget(divider);
    m_detailArea = new QScrollArea(this);
    m_detailArea->setWidgetResizable(true);
    m_detailArea->setFrameShape(QFrame::NoFrame);
    m_detailArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_detailArea, 1);

    connect(&netgear, &NetgearService::changed, this, [this] { m_redraw.request(); });
    connect(&m_controller, &NetgearController::viewChanged, this, [this] { m_redraw.request(); });
    connect(&m_controller, &NetgearController::confirmChanged, this, &NetgearView::showConfirm);
    connect(&m_controller, &NetgearController::vlanEditChanged, this, &NetgearView::showVLANEditor);
    redraw();
}

NetgearView::~NetgearView() { m_controller.hidden(); }

QWidget* NetgearView::buildSidebar() {
    auto* sidebar = new QWidget(this);
    // Where the pane is narrow the list gives way, so that the login form and the ports keep their room.
    Ui::narrowingColumn(this, sidebar, 260, 180, 280);
    auto* layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_list = new QListWidget(sidebar);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_list, 1);
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!item || !item->data(switchRole).isValid()) return;
        if (const auto id = Uuid::parse(item->data(switchRole).toString().toStdString())) m_controller.select(*id);
    });
    connect(m_list, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        auto* item = m_list->itemAt(at);
        if (!item || !item->data(switchRole).isValid()) return;
        const auto id = Uuid::parse(item->data(switchRole).toString().toStdString());
        if (!id) return;
        QMenu menu(this);
        menu.addAction(tr("Forget Login"), this, [this, id] { forgetLogin(*id); });
        menu.addAction(tr("Remove"), this, [this, id] { askRemove(*id); });
        menu.exec(m_list->viewport()->mapToGlobal(at));
    });
    auto* divider = new QFrame(sidebar);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    layout->addWidget(divider);
    auto* addRow = new QWidget(sidebar);
    auto* add = new QHBoxLayout(addRow);
    add->setContentsMargins(10, 10, 10, 10);
    m_addField = new QLineEdit(addRow);
    m_addField->setPlaceholderText(tr("Switch IP"));
    add->addWidget(m_addField, 1);
    m_addButton = new QPushButton(tr("Add"), addRow);
    add->addWidget(m_addButton);
    layout->addWidget(addRow);
    connect(m_addField, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller.setAddHost(text.toStdString()); });
    connect(m_addField, &QLineEdit::returnPressed, this, [this] { m_controller.addTyped(); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { m_controller.addTyped(); });
    return sidebar;
}

QWidget* NetgearView::buildIntroduction() {
    auto* intro = new QWidget;
    auto* layout = new QVBoxLayout(intro);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    auto* title = new SymbolText("rectangle.connected.to.line.below", tr("NETGEAR AV Line switches"), QColor(), intro);
    QFont font = title->textLabel()->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setWeight(QFont::DemiBold);
    title->textLabel()->setFont(font);
    title->setWordWrap(true);  // beside the list of switches the pane is narrow
    layout->addWidget(title);
    for (const QString& text :
         {tr("Control M4250, M4300 and M4350 switches directly over their built-in REST API (HTTPS port 8443): ports, PoE "
             "with power-cycle, which device is on which port, save and reboot."),
          tr("Add a switch by IP, or pick one found on this network. Each switch has its own admin login, saved in your "
             "Keychain against the switch's MAC address \u2014 so it reconnects by itself if its IP changes or you add it "
             "again.")}) {
        auto* label = Ui::secondaryLabel(text, intro);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* firmware = smallSecondary(tr("Needs firmware with the REST agent: M4300 12.0.11.18+, M4250 13.0.5.24+, M4350 "
                                       "14.0.6.17+ recommended."),
                                    intro);
    firmware->setWordWrap(true);
    layout->addWidget(firmware);
    layout->addStretch();
    return intro;
}

void NetgearView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_controller.shown();
    m_redraw.request();
}

void NetgearView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_controller.hidden();
}

void NetgearView::redraw() {
    if (m_addField->text().toStdString() != m_controller.addHost()) {
        const QSignalBlocker block(m_addField);
        m_addField->setText(qs(m_controller.addHost()));
    }
    m_addButton->setEnabled(m_controller.canAdd());
    drawList();
    drawDetail();
}

void NetgearView::drawList() {
    auto& netgear = m_controller.netgear();
    const QSignalBlocker block(m_list);
    const int scroll = m_list->verticalScrollBar() ? m_list->verticalScrollBar()->value() : 0;
    m_list->clear();
    auto addHeader = [this](const QString& text) {
        auto* item = new QListWidgetItem(m_list);
        item->setFlags(Qt::NoItemFlags);
        auto* label = Ui::sectionTitle(text);
        label->setContentsMargins(6, 8, 6, 2);
        item->setSizeHint(label->sizeHint());
        m_list->setItemWidget(item, label);
    };
    addHeader(tr("Switches"));
    for (const auto& record : netgear.switches()) {
        auto* item = new QListWidgetItem(m_list);
        item->setData(switchRole, qs(record.id.string()));
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 4, 8, 4);
        line->setSpacing(8);
        line->addWidget(new RowDot(dotColor(NetgearRules::dot(netgear.state(record.id))), row));
        const auto live = netgear.live().find(record.id);
        auto* lines = twoLines(qs(NetgearRules::rowTitle(record)),
                               qs(NetgearRules::rowSubtitle(record, live == netgear.live().end() ? nullptr : &live->second)), row);
        line->addWidget(lines, 1);
        if (netgear.loginKept(record)) {
            auto* key = Icons::symbolLabel("key.fill", palette().color(QPalette::PlaceholderText), 11);
            key->setObjectName(QStringLiteral("keyMark"));
            key->setToolTip(tr("Login saved for this switch's MAC address"));
            line->addWidget(key);
        }
        // Long names are cut to the row's width, whole in the tooltip.
        for (auto* label : lines->findChildren<QLabel*>()) {
            label->setProperty("fullText", label->text());
            label->setToolTip(QStringLiteral("<span>") + label->text().toHtmlEscaped() + QStringLiteral("</span>"));
            label->setText(label->fontMetrics().elidedText(label->text(), Qt::ElideRight, 200));
        }
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
        if (m_controller.selected() == record.id) m_list->setCurrentItem(item);
    }
    const auto found = NetgearRules::found(netgear.discovered(), netgear.switches());
    if (!found.empty()) {
        addHeader(tr("Found on this network"));
        for (const auto& [name, host] : found) {
            auto* item = new QListWidgetItem(m_list);
            item->setFlags(Qt::ItemIsEnabled);
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(8, 4, 8, 4);
            auto* lines = twoLines(qs(name), qs(host), row);
            line->addWidget(lines, 1);
            auto* add = new QPushButton(tr("Add"), row);
            add->setObjectName(QStringLiteral("addFound"));
            connect(add, &QPushButton::clicked, this, [this, host = host] { m_controller.addFound(host); });
            line->addWidget(add);
            for (auto* label : lines->findChildren<QLabel*>())
                label->setText(label->fontMetrics().elidedText(label->text(), Qt::ElideRight, 150));
            item->setSizeHint(row->sizeHint());
            m_list->setItemWidget(item, row);
        }
    }
    if (m_list->verticalScrollBar()) m_list->verticalScrollBar()->setValue(scroll);
}

void NetgearView::drawDetail() {
    auto& netgear = m_controller.netgear();
    Shown now{m_controller.content(), std::nullopt, std::nullopt};
    const auto* record = m_controller.selectedSwitch();
    if (record) now.id = record->id;
    if (now.content == NetgearRules::Content::loginForm && record)
        if (const auto state = netgear.state(record->id)) now.message = state->message;
    if (m_shown == now) {
        if (m_detail) m_detail->redraw();
        return;
    }
    m_shown = now;
    m_intro = m_prompt = nullptr;
    m_form = nullptr;
    m_detail = nullptr;
    QWidget* content = nullptr;
    switch (now.content) {
        case NetgearRules::Content::introduction: content = m_intro = buildIntroduction(); break;
        case NetgearRules::Content::selectPrompt: {
            auto* label = Ui::secondaryLabel(tr("Select a switch."));
            label->setAlignment(Qt::AlignCenter);
            content = m_prompt = label;
            break;
        }
        case NetgearRules::Content::loginForm: content = m_form = new NetgearLoginForm(netgear, *record, now.message); break;
        case NetgearRules::Content::switchDetail: content = m_detail = new NetgearSwitchDetail(m_controller, record->id); break;
    }
    // Later: the old content may be the sender of what led here (a menu of its own, a button).
    if (QWidget* old = m_detailArea->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_detailArea->setWidget(content);
}

void NetgearView::askRemove(const Uuid& id) { m_controller.ask(NetgearRules::Pending::remove(id)); }

void NetgearView::showConfirm() {
    const auto& pending = m_controller.confirm();
    if (!pending) return;
    if (m_alert) {
        m_alert->disconnect(this);
        m_alert->close();
    }
    const auto texts = NetgearRules::alert(*pending);
    auto* box = Ui::messageBox(QMessageBox::Warning, qs(texts.title), qs(texts.message), this);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    auto* destructive = box->addButton(qs(texts.button), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    m_alert = box;
    connect(box, &QMessageBox::finished, this, [this, box, destructive] {
        if (m_alert == box) m_alert = nullptr;
        if (box->clickedButton() == destructive)
            m_controller.confirmed();
        else
            m_controller.cancelled();
    });
    box->open();
}

void NetgearView::showVLANEditor() {
    const auto& edit = m_controller.vlanEdit();
    if (!edit || m_sheet) return;
    m_sheet = new PortVLANSheet(m_controller.netgear(), *edit, this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_sheet, &QDialog::finished, this, [this] {
        m_sheet = nullptr;
        m_controller.closeVLANEditor();
    });
    m_sheet->open();
}
