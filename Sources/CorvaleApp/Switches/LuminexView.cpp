#include "Switches/LuminexView.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "Platform/QtText.h"
#include "Switches/LuminexGroupSheet.h"
#include "Switches/LuminexLAGSheet.h"
#include "Switches/LuminexLogin.h"
#include "Switches/LuminexProfilesSheet.h"
#include "Switches/LuminexPortSettingsSheet.h"
#include "Ui/DetailWidgets.h"
#include "Ui/ElidedLabel.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Ui/SymbolText.h"

namespace {

constexpr int idRole = Qt::UserRole + 1;

QColor stateColor(bool hasState, SwitchState::Kind kind) {
    QColor grey = StateColors::grey();
    grey.setAlphaF(0.4);
    if (!hasState) return grey;
    switch (kind) {
    case SwitchState::Kind::needsLogin: return StateColors::orange();
    case SwitchState::Kind::failed: return StateColors::red();
    case SwitchState::Kind::idle: return grey;
    case SwitchState::Kind::loading: return StateColors::yellow();
    case SwitchState::Kind::ready: return StateColors::green();
    }
    return grey;
}

// Closes a sheet the view no longer wants, without its finished signal reaching the view.
template <typename Sheet>
void dropSheet(Sheet*& sheet, QObject* receiver) {
    if (!sheet) return;
    sheet->disconnect(receiver);
    sheet->close();
    sheet->deleteLater();
    sheet = nullptr;
}

QString saveAs(QWidget* parent, const QString& proposed) {
    return QFileDialog::getSaveFileName(parent, QString(), proposed, QStringLiteral("Comma-separated text (*.csv)"));
}

}  // namespace

LuminexView::LuminexView(AppModel& model, LuminexService& lx, QWidget* parent) : LuminexView(model, lx, Options(), parent) {}

LuminexView::LuminexView(AppModel& model, LuminexService& lx, Options options, QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_lx(lx),
      m_options(std::move(options)),
      m_controller(model, lx),
      m_redraw(this, [this] { redraw(); }) {
    setWindowTitle(QStringLiteral("Luminex GigaCore"));
    if (!m_options.chooseFile) m_options.chooseFile = saveAs;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* sidebar = buildSidebar();
    // The list gives way where the pane is narrow, so that a switch's detail keeps its least width.
    Ui::narrowingColumn(this, sidebar, 250, 180, 280);
    row->addWidget(sidebar);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    row->addWidget(divider);

    m_pages = new QStackedWidget(this);
    m_intro = buildIntroduction();
    m_pages->addWidget(m_intro);
    m_hint = new QWidget(m_pages);
    auto* hint = new QVBoxLayout(m_hint);
    auto* hintText = Ui::secondaryLabel(QStringLiteral("Select a switch."), m_hint);
    hintText->setAlignment(Qt::AlignCenter);
    hint->addWidget(hintText);
    m_pages->addWidget(m_hint);
    m_detail = new LuminexSwitchDetail(m_controller, m_options.chooseFile, m_pages);
    m_pages->addWidget(m_detail);
    row->addWidget(m_pages, 1);

    connect(&m_lx, &LuminexService::changed, this, [this] { m_redraw.request(); });
    connect(&m_controller, &LuminexViewController::changed, this, [this] { m_redraw.request(); });
    connect(&m_controller, &LuminexViewController::confirmChanged, this, [this] { showAlert(); });
    connect(&m_controller, &LuminexViewController::portEditChanged, this, [this] { showPortSheet(); });
    connect(&m_controller, &LuminexViewController::groupEditChanged, this, [this] { showGroupSheet(); });
    connect(&m_controller, &LuminexViewController::lagEditChanged, this, [this] { showLAGSheet(); });
    connect(&m_controller, &LuminexViewController::profilesChanged, this, [this] { showProfiles(); });
    redraw();
}

LuminexView::~LuminexView() { m_controller.disappear(); }

void LuminexView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_controller.appear();
    m_redraw.flush();
}

void LuminexView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_controller.disappear();
}

QWidget* LuminexView::buildSidebar() {
    auto* sidebar = new QWidget(this);
    auto* layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* heading = Ui::sectionTitle(QStringLiteral("Switches"), sidebar);
    heading->setContentsMargins(12, 10, 10, 4);
    layout->addWidget(heading);
    m_list = new QListWidget(sidebar);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!item) return;
        if (const auto id = Uuid::parse(item->data(idRole).toString().toStdString())) m_controller.select(*id);
    });
    connect(m_list, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        auto* item = m_list->itemAt(at);
        if (!item) return;
        const auto id = Uuid::parse(item->data(idRole).toString().toStdString());
        if (!id) return;
        auto* menu = rowMenu(*id);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_list->viewport()->mapToGlobal(at));
    });
    layout->addWidget(m_list, 1);
    auto* line = new QFrame(sidebar);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto* add = new QHBoxLayout;
    add->setContentsMargins(10, 10, 10, 10);
    add->setSpacing(6);  // its own: the column's is none, which would set the field against Add
    m_addField = new QLineEdit(sidebar);
    m_addField->setPlaceholderText(QStringLiteral("Switch IP"));
    m_add = new QPushButton(QStringLiteral("Add"), sidebar);
    m_add->setEnabled(false);
    const auto addTyped = [this] {
        if (m_controller.addTyped(m_addField->text().toStdString())) m_addField->clear();
    };
    connect(m_addField, &QLineEdit::returnPressed, this, addTyped);
    connect(m_add, &QPushButton::clicked, this, addTyped);
    // A refused address says why under the field rather than leaving the button grey without a word.
    m_addNote = DetailWidgets::caption(QString());
    m_addNote->setObjectName(QStringLiteral("addNote"));
    m_addNote->setWordWrap(true);
    m_addNote->setContentsMargins(10, 0, 10, 10);
    m_addNote->hide();
    connect(m_addField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_add->setEnabled(LuminexViewController::addable(text.toStdString()));
        const auto refusal = LuminexViewController::addRefusal(text.toStdString());
        Ui::setPlainText(m_addNote, refusal ? qs(*refusal) : QString());
        m_addNote->setVisible(refusal.has_value());
    });
    add->addWidget(m_addField, 1);
    add->addWidget(m_add);
    layout->addLayout(add);
    layout->addWidget(m_addNote);
    return sidebar;
}

QMenu* LuminexView::rowMenu(const Uuid& id) {
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Forget Login"), this, [this, id] {
        for (const auto& record : m_lx.switches())
            if (record.id == id) {
                m_lx.forgetLogin(record);
                return;
            }
    });
    menu->addAction(QStringLiteral("Remove"), this, [this, id] { m_controller.raise(LuminexScreen::Pending::remove(id)); });
    return menu;
}

QWidget* LuminexView::buildIntroduction() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    auto* title = new SymbolText("point.3.filled.connected.trianglepath.dotted", QStringLiteral("Luminex GigaCore switches"),
                                 QColor(), page);
    QFont font = title->textLabel()->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setWeight(QFont::DemiBold);
    title->textLabel()->setFont(font);
    title->setWordWrap(true);  // beside the list of switches the pane is narrow
    layout->addWidget(title);
    const auto text = [&](const QString& body, bool small) {
        auto* label = Ui::secondaryLabel(body, page);
        label->setWordWrap(true);
        if (small) {
            QFont f = label->font();
            f.setPointSizeF(f.pointSizeF() * 0.95);
            label->setFont(f);
        }
        layout->addWidget(label);
    };
    text(QStringLiteral("Control GigaCore Gen2 switches (10t, 10i, 16t, 16i, 18t, 20t, 30i, O26-I, S30-I) over their "
                        "built-in API: port status and traffic, PoE with power-cycle, groups (VLANs) and IGMP, link "
                        "aggregation, RLinkX redundancy, and an event log."),
         false);
    text(QStringLiteral("Add a switch by IP. The default login (admin, no password) is tried first; if you've set a "
                        "password, it's saved in your Keychain against the switch's MAC address."),
         false);
    text(QStringLiteral("The Mac must reach the switch through a port in a group that allows configuration (the "
                        "Management group by default) or over an ISL. First-generation GigaCores (10, 12, 14R, 16Xt, "
                        "16RFO, 26i) don't have this API."),
         true);
    layout->addStretch(1);
    return page;
}

QWidget* LuminexView::shownPage() const { return m_pages->currentWidget(); }

void LuminexView::redraw() {
    drawList();
    drawDetail();
}

void LuminexView::drawList() {
    std::vector<Row> rows;
    for (const auto& record : m_lx.switches()) {
        Row row;
        row.id = record.id;
        const auto live = m_lx.live().find(record.id);
        row.title = qs(record.name.value_or(record.host));
        row.subtitle = qs(LuminexScreen::subtitle(record, live == m_lx.live().end() ? nullptr : &live->second));
        if (const auto state = m_lx.state(record.id)) {
            row.hasState = true;
            row.state = state->kind;
        }
        row.login = m_lx.loginKept(record);
        rows.push_back(std::move(row));
    }
    if (rows != m_rows) {
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (const auto& row : rows) {
            auto* item = new QListWidgetItem(m_list);
            item->setData(idRole, qs(row.id.string()));
            auto* widget = new QWidget;
            auto* layout = new QHBoxLayout(widget);
            layout->setContentsMargins(8, 4, 8, 4);
            layout->setSpacing(8);
            auto* dot = new QLabel(widget);
            QPixmap pixmap(8, 8);
            pixmap.fill(Qt::transparent);
            {
                QPainter painter(&pixmap);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(stateColor(row.hasState, row.state));
                painter.drawEllipse(QRectF(0, 0, 8, 8));
            }
            dot->setPixmap(pixmap);
            dot->setObjectName(QStringLiteral("stateDot"));
            dot->setProperty("stateColor", stateColor(row.hasState, row.state).name(QColor::HexArgb));
            layout->addWidget(dot);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(1);
            auto* title = new ElidedLabel(row.title, widget);
            auto* subtitle = new ElidedLabel(row.subtitle, widget);
            QFont small = subtitle->font();
            small.setPointSizeF(small.pointSizeF() * 0.85);
            subtitle->setFont(small);
            QPalette palette = subtitle->palette();
            palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
            subtitle->setPalette(palette);
            texts->addWidget(title);
            texts->addWidget(subtitle);
            layout->addLayout(texts, 1);
            if (row.login) {
                auto* key = Icons::symbolLabel("key.fill", palette.color(QPalette::PlaceholderText), 11);
                key->setToolTip(QStringLiteral("Login saved for this switch's MAC address"));
                key->setObjectName(QStringLiteral("loginKey"));
                layout->addWidget(key);
            }
            item->setSizeHint(widget->sizeHint());
            m_list->setItemWidget(item, widget);
        }
        m_rows = std::move(rows);
    }
    const QSignalBlocker block(m_list);
    const auto& selected = m_controller.selected();
    for (int i = 0; i < m_list->count(); ++i) {
        auto* item = m_list->item(i);
        if (selected && item->data(idRole).toString() == qs(selected->string())) {
            m_list->setCurrentItem(item);
            return;
        }
    }
    m_list->setCurrentItem(nullptr);
    m_list->clearSelection();
}

void LuminexView::drawDetail() {
    using Detail = LuminexViewController::Detail;
    const auto mode = m_controller.detail();
    const auto* record = m_controller.selectedSwitch();
    if (mode == Detail::login && record) {
        const auto message = m_lx.state(record->id)->message;
        // Another switch, a return to the login state or a new reason: a fresh form.
        if (!m_login || m_login->switchId() != record->id || m_shown != Detail::login || m_loginMessage != message) {
            if (m_login) m_login->deleteLater();
            m_login = new LuminexLogin(m_lx, *record, message, m_pages);
            m_loginMessage = message;
            m_pages->addWidget(m_login);
        }
        m_pages->setCurrentWidget(m_login);
    } else {
        if (m_login) {
            m_login->deleteLater();
            m_login = nullptr;
        }
        if (mode == Detail::switchDetail && record) {
            m_detail->draw(*record);
            m_pages->setCurrentWidget(m_detail);
        } else {
            m_pages->setCurrentWidget(mode == Detail::introduction ? m_intro : m_hint);
        }
    }
    m_shown = mode;
}

void LuminexView::showAlert() {
    if (m_alert) {
        m_alert->disconnect(this);
        m_alert->close();
        m_alert->deleteLater();
        m_alert = nullptr;
    }
    if (!m_controller.confirm()) return;
    const auto alert = m_controller.alert();
    m_alert = Ui::messageBox(QMessageBox::Warning, qs(alert.title), qs(alert.message), this);
    m_alert->setObjectName(QStringLiteral("luminexConfirm"));
    auto* confirm = m_alert->addButton(qs(alert.confirm), QMessageBox::DestructiveRole);
    m_alert->addButton(QMessageBox::Cancel);
    m_alert->setDefaultButton(QMessageBox::Cancel);
    connect(m_alert, &QMessageBox::finished, this, [this, confirm] {
        auto* box = m_alert;
        m_alert = nullptr;
        const bool confirmed = box && box->clickedButton() == confirm;
        if (box) box->deleteLater();
        if (confirmed)
            m_controller.confirmPending();
        else
            m_controller.cancelPending();
    });
    m_alert->open();
}

void LuminexView::showPortSheet() {
    dropSheet(m_portSheet, this);
    const auto& ref = m_controller.portEdit();
    if (!ref) return;
    m_portSheet = new LuminexPortSettingsSheet(m_controller, *ref, this);
    connect(m_portSheet, &QDialog::finished, this, [this] {
        if (m_portSheet) m_portSheet->deleteLater();
        m_portSheet = nullptr;
        if (m_controller.portEdit()) m_controller.editPort(std::nullopt);
    });
    m_portSheet->open();
}

void LuminexView::showGroupSheet() {
    dropSheet(m_groupSheet, this);
    const auto& ref = m_controller.groupEdit();
    if (!ref) return;
    m_groupSheet = new LuminexGroupSheet(m_controller, *ref, m_options.chooseColor, this);
    connect(m_groupSheet, &QDialog::finished, this, [this] {
        if (m_groupSheet) m_groupSheet->deleteLater();
        m_groupSheet = nullptr;
        if (m_controller.groupEdit()) m_controller.editGroup(std::nullopt);
    });
    m_groupSheet->open();
}

void LuminexView::showLAGSheet() {
    dropSheet(m_lagSheet, this);
    const auto& ref = m_controller.lagEdit();
    if (!ref) return;
    m_lagSheet = new LuminexLAGSheet(m_controller, *ref, this);
    connect(m_lagSheet, &QDialog::finished, this, [this] {
        if (m_lagSheet) m_lagSheet->deleteLater();
        m_lagSheet = nullptr;
        if (m_controller.lagEdit()) m_controller.editLAG(std::nullopt);
    });
    m_lagSheet->open();
}

void LuminexView::showProfiles() {
    dropSheet(m_profilesSheet, this);
    const auto* record = m_controller.selectedSwitch();
    if (!m_controller.showProfiles() || !record) return;
    m_profilesSheet = new LuminexProfilesSheet(m_lx, record->id, this);
    connect(m_profilesSheet, &QDialog::finished, this, [this] {
        if (m_profilesSheet) m_profilesSheet->deleteLater();
        m_profilesSheet = nullptr;
        m_controller.setShowProfiles(false);
    });
    m_profilesSheet->open();
}
