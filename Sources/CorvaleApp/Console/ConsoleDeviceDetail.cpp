#include "Console/ConsoleDeviceDetail.h"

#include <QEvent>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMetaObject>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QUrl>
#include <QTextDocument>
#include <QVBoxLayout>

#include <charconv>
#include <limits>

#include "Console/CommandEditorSheet.h"
#include "Console/CommandGridButton.h"
#include "Console/ConsoleLogModel.h"
#include "Console/ConsoleManager.h"
#include "Console/ConsoleSecrets.h"
#include "Console/ConsoleSession.h"
#include "Console/ConsoleTemplates.h"
#include "Platform/Defaults.h"
#include "Platform/QtText.h"
#include "Ui/ElidedLineEdit.h"
#include "Ui/FlowLayout.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"
#include "Ui/WidthWatcher.h"

namespace {

// Asks for the height of what it holds (the layout keeps it between its minimum and maximum), so the
// settings and the grid show whole when there is room, and the log takes the rest.
class FittingScrollArea : public QScrollArea {
public:
    // What it holds changes size without telling the outer layout (a scroll area stops the news): it
    // asks again whenever the held page's layout changes.
    void hold(QWidget* page) {
        setWidget(page);
        page->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
    QSize sizeHint() const override {
        QSize hint = QScrollArea::sizeHint();
        if (widget()) hint.setHeight(widget()->sizeHint().height() + 2 * frameWidth());
        return hint;
    }
};

}  // namespace

namespace {

using LogKind = ConsoleSession::LogEntry::Kind;

// The least heights of the upper area (header, settings and commands) and of the log; in a low pane the
// upper area gives way down to the floor.
constexpr int upperLeast = 220;
constexpr int upperFloor = 100;
constexpr int logLeast = 140;

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QColor secondary(const QWidget* w) { return w->palette().color(QPalette::Disabled, QPalette::WindowText); }

// Sets a field's text only when it differs, so a field being typed into keeps its cursor.
void syncText(QLineEdit* field, const QString& text) {
    if (field->text() == text) return;
    const int cursor = field->cursorPosition();
    field->setText(text);
    // Where the user is not typing, a text longer than the field shows its beginning, not its end.
    field->setCursorPosition(field->hasFocus() ? std::min(cursor, int(text.size())) : 0);
}

struct Marker {
    QString text;
    QColor marker;
    QColor message;
};

Marker markerOf(LogKind kind, const QWidget* w) {
    const QColor primary = w->palette().color(QPalette::Text);
    const QString text = ConsoleLogModel::marker(kind);
    switch (kind) {
    case LogKind::sent: return {text, QColor(0x1E, 0x6F, 0xE0), primary};
    case LogKind::received: return {text, StateColors::green(), primary};
    case LogKind::info: return {text, secondary(w), secondary(w)};
    case LogKind::error: return {text, StateColors::red(), StateColors::red()};
    }
    return {};
}

// One log line: the time in the tertiary colour, the kind's marker in bold and colour, then the message.
// The message opens as read-only text (double click, or a click on a chosen line) so that it can be
// selected and copied; the time and the marker cannot.
class LogLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const auto* widget = opt.widget;
        if (opt.state & QStyle::State_Selected) painter->fillRect(opt.rect, opt.palette.highlight());
        const auto marker = markerOf(LogKind(index.data(ConsoleLogModel::kindRole).toInt()), widget);
        QRect r = opt.rect.adjusted(10, 1, -10, -1);
        painter->save();
        painter->setFont(opt.font);
        QColor tertiary = secondary(widget);
        tertiary.setAlphaF(0.7f);
        const QString time = index.data(ConsoleLogModel::timeRole).toString();
        painter->setPen(tertiary);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignTop, time);
        r.setLeft(r.left() + opt.fontMetrics.horizontalAdvance(time) + 6);
        QFont bold = opt.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(marker.marker);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignTop, marker.text);
        r.setLeft(r.left() + QFontMetrics(bold).horizontalAdvance(marker.text) + 6);
        painter->setFont(opt.font);
        painter->setPen(marker.message);
        // A row shows the message's first line: of a long one (a flood's entry holds 64 KB) no more is laid out
        // than that line could hold if every character were half the average width.
        const qsizetype fits = r.width() / std::max(1, opt.fontMetrics.averageCharWidth() / 2) + 1;
        const QString message = index.data(Qt::DisplayRole).toString();
        painter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, message.left(fits));
        painter->restore();
    }
    // One line as wide as the list: the message's own width neither widens the rows nor is measured.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {0, option.fontMetrics.lineSpacing() + 2};
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        auto* field = new QLineEdit(parent);
        field->setReadOnly(true);
        field->setMaxLength(std::numeric_limits<int>::max());  // a field keeps 32767 characters unless told
        field->setFrame(false);
        field->setFont(option.font);
        field->setTextMargins(0, 0, 0, 0);
        field->setContentsMargins(0, 0, 0, 0);
        QPalette palette = field->palette();
        palette.setColor(QPalette::Text, markerOf(LogKind(index.data(ConsoleLogModel::kindRole).toInt()), option.widget).message);
        field->setPalette(palette);
        return field;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* field = static_cast<QLineEdit*>(editor);
        field->setText(index.data(Qt::DisplayRole).toString());
        field->selectAll();
    }
    // Read-only: nothing goes back into the log.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QFont bold = option.font;
        bold.setBold(true);
        const QFontMetrics metrics(option.font);
        const int left = 10 + metrics.horizontalAdvance(index.data(ConsoleLogModel::timeRole).toString()) + 6 +
                         QFontMetrics(bold).horizontalAdvance(ConsoleLogModel::marker(LogKind(index.data(ConsoleLogModel::kindRole).toInt()))) + 6;
        editor->setGeometry(option.rect.adjusted(left, 0, -10, 0));
    }
};

QString pillStyle(const QColor& colour) {
    QColor fill = colour;
    fill.setAlphaF(0.15f);
    return QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; padding: 3px 8px; font-weight: 500; }")
        .arg(colour.name(QColor::HexArgb), fill.name(QColor::HexArgb));
}

QToolButton* segment(const QString& title) {
    auto* button = new QToolButton;
    button->setText(title);
    button->setCheckable(true);
    return button;
}

}  // namespace

ConsoleDeviceDetail::ConsoleDeviceDetail(AppModel& model, Binding<ConsoleDevice> device, ConsoleSession* session,
                                         MacLearner::Ports learning, QWidget* parent)
    : QWidget(parent), m_model(model), m_device(std::move(device)), m_session(session) {
    const ConsoleDevice start = m_device.get();
    m_lastHost = start.host;

    MacLearner::Hooks hooks;
    QPointer<ConsoleSession> weakSession(session);
    hooks.device = [binding = m_device]() -> std::optional<ConsoleDevice> { return binding.get(); };
    hooks.writeDevice = [binding = m_device](const ConsoleDevice& d) { binding.set(d); };
    hooks.password = [this] { return m_password; };
    hooks.setPassword = [this](const std::string& p) { setPassword(p, false); };
    hooks.savePassword = [this](const std::string& p, const ConsoleDevice& d) { m_model.console()->savePassword(p, d); };
    hooks.log = [weakSession](const QString& text) {
        if (weakSession) weakSession->append(ConsoleSession::LogEntry::Kind::info, {}, text);
    };
    m_learner = new MacLearner(std::move(learning), std::move(hooks), this);

    auto* upper = new QWidget;
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(16, 16, 16, 16);
    upperLayout->setSpacing(14);
    upperLayout->addWidget(buildHeader());
    upperLayout->addWidget(buildSettings());
    upperLayout->addWidget(buildGrid());
    upperLayout->addStretch();
    auto* scroll = new FittingScrollArea;
    m_upper = scroll;
    scroll->setObjectName(QStringLiteral("upperScroll"));
    scroll->hold(upper);
    // The grid's columns follow the width the page is given, which is the viewport's (see layOutGrid).
    new WidthWatcher(scroll->viewport(), [this] { layOutGrid(); });
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(upperLeast);
    scroll->setMaximumHeight(420);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll);
    layout->addWidget(divider());
    layout->addWidget(buildLog(), 1);
    layout->addWidget(divider());
    m_bar = buildSendBar();
    layout->addWidget(m_bar);

    connect(&m_model, &AppModel::consoleDevicesChanged, this, [this] {
        const auto now = m_device.get();
        if (now.host != m_lastHost) {
            m_lastHost = now.host;
            m_learner->hostChanged();
        }
        refresh();
    });
    connect(m_session, &ConsoleSession::stateChanged, this, &ConsoleDeviceDetail::refreshState);

    // On appearing: the password, a learning run (once these steps are done), and the send bar's format
    // and ending taken from the first command. The password is the one known this run (typed before, even
    // when the keychain did not keep it), else it is read on the keychain's thread (its keyring may first
    // want to be unlocked) and fills the field when it comes, unless one was typed meanwhile; the learning
    // run's own keychain reads are queued behind it.
    m_model.console()->passwords()->fetch(start, this, [this](std::string saved) {
        // Being filled counts as a change of the password, which files it under the id and the MAC again.
        if (m_password.empty()) setPassword(saved, false);
    });
    if (!start.commands.empty()) {
        m_draft.ending = start.commands.front().ending;
        m_draft.format = start.commands.front().format;
    }
    m_learner->startSoon();

    refresh();
}

QWidget* ConsoleDeviceDetail::buildHeader() {
    // The name takes what the row leaves; the address, the pill and the buttons go on a second row, against
    // the right edge, where the pane is too narrow for all of them beside it.
    auto* header = new QWidget;
    auto* row = new FlowLayout(header, 10);
    row->setContentsMargins(0, 0, 0, 0);
    // A long name shows its start, cut with "…" and whole in the tooltip, until it is edited.
    m_name = new ElidedLineEdit;
    m_name->setPlaceholderText(QStringLiteral("Name"));
    m_name->setFrame(false);
    QFont title = m_name->font();
    title.setPointSizeF(title.pointSizeF() * 1.4);
    title.setWeight(QFont::DemiBold);
    m_name->setFont(title);
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        modify([&](ConsoleDevice& d) { d.name = text.toStdString(); });
    });
    row->addWidget(m_name, FlowLayout::Placement::fill);
    m_pill = new QLabel;
    m_pill->setTextFormat(Qt::PlainText);
    QFont caption = m_pill->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_pill->setFont(caption);
    m_address = Ui::secondaryLabel(QString());
    m_address->setObjectName(QStringLiteral("connectionAddress"));
    m_address->setFont(caption);
    row->addWidget(m_address, FlowLayout::Placement::trailing);
    row->addWidget(m_pill, FlowLayout::Placement::trailing);
    m_connect = new QPushButton;
    connect(m_connect, &QPushButton::clicked, this, [this] {
        const auto active = m_session->state().kind == ConsoleSession::State::Kind::connected ||
                            m_session->state().kind == ConsoleSession::State::Kind::connecting;
        if (active)
            m_session->disconnect(false);
        else
            m_session->connect(m_device.get());
    });
    row->addWidget(m_connect, FlowLayout::Placement::trailing);
    m_collapse = new QToolButton;
    m_collapse->setAutoRaise(true);
    connect(m_collapse, &QToolButton::clicked, this, [this] {
        const bool collapsed = !Defaults::boolValue(collapsedKey).value_or(false);
        Defaults::set(collapsedKey, collapsed);
        refresh();
    });
    row->addWidget(m_collapse, FlowLayout::Placement::trailing);
    return header;
}

QWidget* ConsoleDeviceDetail::buildSettings() {
    m_settings = new QWidget;
    auto* column = new QVBoxLayout(m_settings);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    // Host with its field fills the row; Port with its field, the transport and HTTPS follow it, or go on a
    // second row where the pane is narrow.
    auto* row1Box = new QWidget;
    auto* row1 = new FlowLayout(row1Box, 8);
    row1->setContentsMargins(0, 0, 0, 0);
    auto* hostBox = new QWidget;
    auto* hostRow = new QHBoxLayout(hostBox);
    hostRow->setContentsMargins(0, 0, 0, 0);
    hostRow->setSpacing(8);
    hostRow->addWidget(new QLabel(QStringLiteral("Host")));
    m_host = new QLineEdit;
    m_host->setPlaceholderText(QStringLiteral("IP or host name"));
    m_host->setMinimumWidth(110);
    m_host->setFont(mono);
    connect(m_host, &QLineEdit::textEdited, this,
            [this](const QString& text) { modify([&](ConsoleDevice& d) { d.host = text.toStdString(); }); });
    hostRow->addWidget(m_host, 1);
    row1->addWidget(hostBox, FlowLayout::Placement::fill);
    auto* portBox = new QWidget;
    auto* portRow = new QHBoxLayout(portBox);
    portRow->setContentsMargins(0, 0, 0, 0);
    portRow->setSpacing(8);
    portRow->addWidget(new QLabel(QStringLiteral("Port")));
    m_port = new QLineEdit;
    m_port->setFixedWidth(64);
    connect(m_port, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Text that is no whole number keeps the last port that was one.
        const std::string digits = text.trimmed().toStdString();
        std::int64_t port = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return;
        modify([&](ConsoleDevice& d) { d.port = port; });
    });
    portRow->addWidget(m_port);
    row1->addWidget(portBox, FlowLayout::Placement::trailing);
    m_transport = new QComboBox;
    for (const auto transport : allCases<ConsoleDevice::Transport>()) m_transport->addItem(qs(toRaw(transport)));
    m_transport->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_transport, &QComboBox::activated, this,
            [this](int index) { modify([&](ConsoleDevice& d) { d.transport = ConsoleDevice::Transport(index); }); });
    row1->addWidget(m_transport, FlowLayout::Placement::trailing);
    m_tls = new QCheckBox(QStringLiteral("HTTPS"));
    m_tls->setToolTip(QStringLiteral("Use https:// (self-signed certificates are accepted)"));
    connect(m_tls, &QCheckBox::clicked, this, [this](bool on) { modify([&](ConsoleDevice& d) { d.tls = on; }); });
    row1->addWidget(m_tls, FlowLayout::Placement::trailing);
    column->addWidget(row1Box);

    // The picker goes under its title where the pane is narrow.
    auto* row2Box = new QWidget;
    auto* row2 = new FlowLayout(row2Box, 8);
    row2->addWidget(new QLabel(QStringLiteral("Login")));
    m_auth = new QComboBox;
    for (const auto auth : allCases<ConsoleDevice::Auth>()) m_auth->addItem(qs(label(auth)));
    m_auth->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_auth, &QComboBox::activated, this,
            [this](int index) { modify([&](ConsoleDevice& d) { d.auth = ConsoleDevice::Auth(index); }); });
    row2->addWidget(m_auth);
    column->addWidget(row2Box);

    m_loginRow = new QWidget;
    auto* row3 = new QHBoxLayout(m_loginRow);
    row3->setContentsMargins(0, 0, 0, 0);
    row3->setSpacing(8);
    m_user = new QLineEdit;
    m_user->setPlaceholderText(QStringLiteral("User"));
    m_user->setMinimumWidth(80);
    m_user->setMaximumWidth(150);
    connect(m_user, &QLineEdit::textEdited, this, [this](const QString& text) {
        const std::string user = text.toStdString();
        modify([&](ConsoleDevice& d) { d.user = user; });
        if (const auto mac = m_device.get().mac) ConsoleSecrets::saveUser(user, *mac);
    });
    row3->addWidget(m_user);
    m_passwordField = new QLineEdit;
    m_passwordField->setEchoMode(QLineEdit::Password);
    m_passwordField->setPlaceholderText(QStringLiteral("Password (stored in Keychain)"));
    m_passwordField->setToolTip(QStringLiteral("Login is automatic from the device\u2019s greeting."));
    m_passwordField->setMinimumWidth(120);
    m_passwordField->setMaximumWidth(240);
    connect(m_passwordField, &QLineEdit::textEdited, this,
            [this](const QString& text) { setPassword(text.toStdString(), true); });
    row3->addWidget(m_passwordField);
    row3->addStretch();
    column->addWidget(m_loginRow);

    // Wake goes under the field, against the right edge, where the pane is narrow.
    auto* row4Box = new QWidget;
    auto* row4 = new FlowLayout(row4Box, 8);
    row4->setContentsMargins(0, 0, 0, 0);
    row4->addWidget(new QLabel(QStringLiteral("MAC for Wake-on-LAN")));
    m_mac = new QLineEdit;
    m_mac->setPlaceholderText(QStringLiteral("MAC for Wake-on-LAN (optional)"));
    m_mac->setMinimumWidth(120);
    m_mac->setMaximumWidth(240);
    m_mac->setFont(mono);
    connect(m_mac, &QLineEdit::textEdited, this, [this](const QString& text) {
        modify([&](ConsoleDevice& d) {
            if (text.isEmpty())
                d.mac.reset();
            else
                d.mac = text.toStdString();
        });
    });
    row4->addWidget(m_mac, FlowLayout::Placement::fill);
    m_wake = new QPushButton(QStringLiteral("Wake (WOL)"));
    connect(m_wake, &QPushButton::clicked, this, [this] { m_model.sendWakeOnLAN(m_device.get().mac.value_or(std::string())); });
    row4->addWidget(m_wake, FlowLayout::Placement::trailing);
    column->addWidget(row4Box);

    m_templateRow = new QWidget;
    auto* row5 = new QHBoxLayout(m_templateRow);
    row5->setContentsMargins(0, 0, 0, 0);
    row5->setSpacing(6);
    auto* info = new QLabel;
    info->setPixmap(Icons::icon("info.circle").pixmap(14, 14));
    row5->addWidget(info, 0, Qt::AlignTop);
    auto* notes = new QVBoxLayout;
    notes->setSpacing(3);
    m_templateNotes = Ui::secondaryLabel(QString());
    m_templateNotes->setWordWrap(true);
    QFont caption = m_templateNotes->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_templateNotes->setFont(caption);
    notes->addWidget(m_templateNotes);
    m_templateLink = new QLabel;
    m_templateLink->setFont(caption);
    connect(m_templateLink, &QLabel::linkActivated, this,
            [this](const QString& address) { Ui::openAddress(QUrl(address), this); });
    notes->addWidget(m_templateLink);
    row5->addLayout(notes, 1);
    column->addWidget(m_templateRow);
    return m_settings;
}

QWidget* ConsoleDeviceDetail::buildGrid() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The search field and "Add Command" go under the title where the pane is narrow.
    auto* headerBox = new QWidget;
    auto* header = new FlowLayout(headerBox, 8);
    auto* title = new QLabel(QStringLiteral("Commands"));
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    header->addWidget(title);
    m_filterBox = new QWidget;
    auto* filterRow = new QHBoxLayout(m_filterBox);
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->setSpacing(4);
    auto* glass = new QLabel;
    glass->setPixmap(Icons::icon("magnifyingglass").pixmap(14, 14));
    filterRow->addWidget(glass);
    m_filter = new QLineEdit;
    m_filter->setAccessibleName(QStringLiteral("Filter"));
    m_filter->setPlaceholderText(QStringLiteral("Search commands"));
    m_filter->setMaximumWidth(220);
    connect(m_filter, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_commandFilter = text;
        refreshGrid();
    });
    filterRow->addWidget(m_filter);
    header->addWidget(m_filterBox);
    auto* add = new QToolButton;
    add->setText(QStringLiteral("Add Command"));
    add->setIcon(Icons::icon("plus"));
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add->setAutoRaise(true);
    connect(add, &QToolButton::clicked, this,
            [this] { edit(DeviceDetailRules::newCommand(m_draft.format, m_draft.ending)); });
    header->addWidget(add, FlowLayout::Placement::trailing);
    column->addWidget(headerBox);
    m_noCommands = Ui::secondaryLabel(QStringLiteral("No saved commands yet \u2014 type one below, then save it."));
    // Whole on one line it would hold the page wider than a narrow pane, every row beside it cut at the right.
    m_noCommands->setWordWrap(true);
    column->addWidget(m_noCommands);
    m_gridBox = new QWidget;
    m_grid = new QGridLayout(m_gridBox);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(DeviceDetailRules::gridSpacing);
    m_grid->setVerticalSpacing(DeviceDetailRules::gridSpacing);
    column->addWidget(m_gridBox);
    return box;
}

QWidget* ConsoleDeviceDetail::buildLog() {
    auto* box = new QWidget;
    box->setMinimumHeight(logLeast);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    box->setPalette(palette);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(10, 4, 10, 4);
    auto* title = Ui::secondaryLabel(QStringLiteral("Log"));
    QFont caption = title->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    QFont captionBold = caption;
    captionBold.setWeight(QFont::DemiBold);
    title->setFont(captionBold);
    header->addWidget(title);
    header->addStretch();
    m_hex = new QCheckBox(QStringLiteral("Hex"));
    m_hex->setFont(caption);
    connect(m_hex, &QCheckBox::toggled, this, [this](bool on) { m_logModel->setShowHex(on); });
    header->addWidget(m_hex);
    auto* clear = new QToolButton;
    clear->setText(QStringLiteral("Clear"));
    clear->setFont(caption);
    clear->setAutoRaise(true);
    connect(clear, &QToolButton::clicked, this, [this] { m_session->clearLog(); });
    header->addWidget(clear);
    column->addLayout(header);
    m_log = new QListView;
    m_logModel = new ConsoleLogModel(m_session, m_log);
    m_log->setModel(m_logModel);
    m_log->setFrameShape(QFrame::NoFrame);
    m_log->setItemDelegate(new LogLineDelegate(m_log));
    m_log->setUniformItemSizes(true);
    m_log->setSpacing(1);
    m_log->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_log->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    // Follows the newest entry: each new line scrolls the list to its end.
    connect(m_logModel, &QAbstractItemModel::rowsInserted, m_log, [log = m_log] { log->scrollToBottom(); });
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(mono.pointSizeF() * 0.95);
    m_log->setFont(mono);
    column->addWidget(m_log, 1);
    return box;
}

QWidget* ConsoleDeviceDetail::buildSendBar() {
    // One row where the pane is wide enough; where it is not, the menus and buttons go on a second row,
    // against the right edge, and the command field keeps at least its minimum width.
    auto* bar = new QWidget;
    auto* row = new FlowLayout(bar, 8);
    row->setContentsMargins(10, 10, 10, 10);
    auto* formats = new QWidget;
    auto* formatRow = new QHBoxLayout(formats);
    formatRow->setContentsMargins(0, 0, 0, 0);
    formatRow->setSpacing(0);
    m_draftFormat = new QButtonGroup(this);
    const char* titles[] = {"Text", "Hex", "OSC"};
    for (const auto format : allCases<ConsolePayload::Format>()) {
        auto* button = segment(QString::fromLatin1(titles[int(format)]));
        m_draftFormat->addButton(button, int(format));
        formatRow->addWidget(button);
    }
    connect(m_draftFormat, &QButtonGroup::idClicked, this, [this](int id) { chooseDraftFormat(ConsolePayload::Format(id)); });
    row->addWidget(formats);
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_path = new QLineEdit(qs(m_draft.path));
    m_path->setAccessibleName(QStringLiteral("Path"));
    m_path->setPlaceholderText(QStringLiteral("/sony/audio"));
    m_path->setFont(mono);
    m_path->setFixedWidth(120);
    connect(m_path, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.path = text.toStdString();
        refreshSendBar();
    });
    row->addWidget(m_path);
    m_draftField = new QLineEdit;
    m_draftField->setAccessibleName(QStringLiteral("Command"));
    m_draftField->setFont(mono);
    m_draftField->setMinimumWidth(100);
    connect(m_draftField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.payload = text.toStdString();
        refreshSendBar();
    });
    connect(m_draftField, &QLineEdit::returnPressed, this, &ConsoleDeviceDetail::sendDraft);
    row->addWidget(m_draftField, FlowLayout::Placement::fill);
    m_ending = new QComboBox;
    m_ending->setToolTip(QStringLiteral("Line ending"));
    for (const auto ending : allCases<ConsolePayload::LineEnding>()) m_ending->addItem(qs(ConsolePayload::label(ending)));
    connect(m_ending, &QComboBox::activated, this, [this](int index) {
        m_draft.ending = ConsolePayload::LineEnding(index);
        refreshSendBar();
    });
    row->addWidget(m_ending, FlowLayout::Placement::trailing);
    m_checksum = new QComboBox;
    m_checksum->setToolTip(QStringLiteral("Checksum"));
    for (const auto checksum : allCases<ConsolePayload::Checksum>()) m_checksum->addItem(qs(ConsolePayload::label(checksum)));
    connect(m_checksum, &QComboBox::activated, this, [this](int index) {
        m_draft.checksum = ConsolePayload::Checksum(index);
        refreshSendBar();
    });
    row->addWidget(m_checksum, FlowLayout::Placement::trailing);
    m_send = new QPushButton(QStringLiteral("Send"));
    connect(m_send, &QPushButton::clicked, this, &ConsoleDeviceDetail::sendDraft);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), bar);
    connect(shortcut, &QShortcut::activated, this, [this] {
        if (m_send->isEnabled()) sendDraft();
    });
    row->addWidget(m_send, FlowLayout::Placement::trailing);
    m_saveDraft = new QToolButton;
    Icons::setButtonSymbol(m_saveDraft, "square.and.arrow.down", QStringLiteral("Save as a command button"));
    connect(m_saveDraft, &QToolButton::clicked, this,
            [this] { edit(DeviceDetailRules::savedDraft(m_draft, m_device.get().transport)); });
    row->addWidget(m_saveDraft, FlowLayout::Placement::trailing);
    return bar;
}

void ConsoleDeviceDetail::modify(const std::function<void(ConsoleDevice&)>& change) {
    ConsoleDevice device = m_device.get();
    change(device);
    m_device.set(device);
}

void ConsoleDeviceDetail::setPassword(const std::string& password, bool typed) {
    if (password == m_password) return;
    m_password = password;
    syncText(m_passwordField, qs(password));
    m_model.console()->savePassword(password, m_device.get(), typed);
}

void ConsoleDeviceDetail::refresh() {
    const ConsoleDevice d = m_device.get();
    syncText(m_name, qs(d.name));
    const bool collapsed = Defaults::boolValue(collapsedKey).value_or(false);
    Icons::setButtonSymbol(m_collapse, collapsed ? "chevron.down" : "chevron.up",
                           collapsed ? QStringLiteral("Show connection settings") : QStringLiteral("Hide connection settings"));
    m_settings->setVisible(!collapsed);

    syncText(m_host, qs(d.host));
    syncText(m_port, QString::number(d.port));
    m_transport->setCurrentIndex(int(d.transport));
    m_tls->setVisible(d.transport == ConsoleDevice::Transport::http);
    m_tls->setChecked(d.tls.value_or(false));
    m_auth->setCurrentIndex(int(d.auth.value_or(ConsoleDevice::Auth::none)));
    m_loginRow->setVisible(DeviceDetailRules::showsLoginRow(d.auth));
    m_user->setVisible(DeviceDetailRules::showsUserField(d.auth));
    if (!m_user->hasFocus()) {
        const std::string user = d.user ? *d.user : (d.mac ? ConsoleSecrets::user(d).value_or(std::string()) : std::string());
        syncText(m_user, qs(user));
    }
    syncText(m_passwordField, qs(m_password));
    syncText(m_mac, qs(d.mac.value_or(std::string())));
    m_wake->setEnabled(DeviceDetailRules::canWake(d.mac));

    const auto t = ConsoleTemplates::find(d.templateID);
    m_templateRow->setVisible(t.has_value());
    if (t) {
        Ui::setPlainText(m_templateNotes, qs(t->notes));
        const QUrl url(qs(t->source), QUrl::StrictMode);
        const bool link = !t->source.empty() && url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty();
        m_templateLink->setVisible(link);
        if (link)
            m_templateLink->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                        .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                             (qs(t->name) + QStringLiteral(" protocol document")).toHtmlEscaped()));
    }
    refreshState();
    refreshGrid();
    refreshSendBar();
}

void ConsoleDeviceDetail::refreshState() {
    using Kind = ConsoleSession::State::Kind;
    const auto& state = m_session->state();
    QString text;
    QColor colour;
    switch (state.kind) {
    case Kind::disconnected: text = QStringLiteral("Not connected"), colour = secondary(this); break;
    case Kind::connecting: text = QStringLiteral("Connecting\u2026"), colour = StateColors::yellow(); break;
    case Kind::connected: text = QStringLiteral("Connected"), colour = StateColors::green(); break;
    case Kind::failed: text = state.message, colour = StateColors::red(); break;
    }
    m_pill->setText(text);
    m_pill->setStyleSheet(pillStyle(colour));
    const ConsoleDevice d = m_device.get();
    const auto address = DeviceDetailRules::connectionAddress(
        m_session->device(), state.kind == Kind::connected || state.kind == Kind::connecting, d);
    m_address->setVisible(address.has_value());
    Ui::setPlainText(m_address, address ? qs(address->text) : QString());
    m_address->setToolTip(address ? qs(address->help) : QString());
    m_address->setStyleSheet(address && address->edited ? QStringLiteral("color: %1;").arg(StateColors::orange().name())
                                                        : QString());
    const auto control =
        DeviceDetailRules::connectControl(d.transport, state.kind == Kind::connected || state.kind == Kind::connecting);
    m_connect->setVisible(control != DeviceDetailRules::ConnectControl::none);
    const bool disconnect = control == DeviceDetailRules::ConnectControl::disconnect;
    m_connect->setText(disconnect ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    m_connect->setDefault(!disconnect);
    m_connect->setEnabled(disconnect || DeviceDetailRules::hasHost(d));
}

void ConsoleDeviceDetail::refreshGrid() {
    const ConsoleDevice d = m_device.get();
    m_filterBox->setVisible(DeviceDetailRules::showsFilter(d.commands.size()));
    m_noCommands->setVisible(d.commands.empty());
    auto shown = DeviceDetailRules::shownCommands(d.commands, m_commandFilter.toStdString());
    if (shown == m_gridCommands && d.host == m_gridDevice.host && !m_cells.isEmpty() == !shown.empty()) return;
    m_gridCommands = std::move(shown);
    m_gridDevice = d;
    qDeleteAll(m_cells);
    m_cells.clear();
    for (const auto& command : m_gridCommands) {
        auto* cell = new CommandGridButton(qs(command.name));
        cell->setMinimumWidth(DeviceDetailRules::gridMinimumWidth);
        const auto shownCell = DeviceDetailRules::commandCell(command, d);
        cell->setEnabled(shownCell.enabled);
        cell->setToolTip(qs(shownCell.tooltip));
        cell->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(cell, &QPushButton::clicked, this, [this, command] { send(command); });
        connect(cell, &QPushButton::customContextMenuRequested, this,
                [this, cell, command](const QPoint& at) { showCommandMenu(command, cell->mapToGlobal(at)); });
        m_cells.push_back(cell);
    }
    m_gridColumns = 0;
    layOutGrid();
}

void ConsoleDeviceDetail::layOutGrid() {
    // Counted from the room the scroll area's viewport gives the page, not from the grid's own width: columns
    // once laid out keep the page at least as wide as they need, wider than the pane when it narrows.
    auto* scroll = findChild<QScrollArea*>(QStringLiteral("upperScroll"), Qt::FindDirectChildrenOnly);
    if (!scroll || !scroll->widget()) return;
    const QMargins margins = scroll->widget()->layout()->contentsMargins();
    const int columns = DeviceDetailRules::gridColumns(scroll->viewport()->width() - margins.left() - margins.right());
    if (columns == m_gridColumns) return;
    m_gridColumns = columns;
    for (auto* cell : m_cells) m_grid->removeWidget(cell);
    for (int i = 0; i < m_cells.size(); ++i) m_grid->addWidget(m_cells[i], i / columns, i % columns);
    for (int c = 0; c < 12; ++c) m_grid->setColumnStretch(c, c < columns ? 1 : 0);
}

void ConsoleDeviceDetail::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutGrid();
    holdUpperHeight();
}

// The upper area keeps its least height where the pane has room for it beside the log's and the send bar's;
// in a lower pane it gives way (it scrolls) so that the log and every row of the send bar stay whole.
void ConsoleDeviceDetail::holdUpperHeight() {
    int besides = 0;
    for (int i = 0; i < layout()->count(); ++i) {
        QLayoutItem* item = layout()->itemAt(i);
        if (item->widget() == m_bar)
            besides += m_bar->heightForWidth(width());
        else if (item->widget() != m_upper)
            besides += item->minimumSize().height();
    }
    m_upper->setMinimumHeight(std::clamp(height() - besides, upperFloor, upperLeast));
}

void ConsoleDeviceDetail::refreshSendBar() {
    const ConsoleDevice d = m_device.get();
    if (auto* button = m_draftFormat->button(int(m_draft.format))) button->setChecked(true);
    m_path->setVisible(d.transport == ConsoleDevice::Transport::http);
    syncText(m_path, qs(m_draft.path));
    syncText(m_draftField, qs(m_draft.payload));
    m_draftField->setPlaceholderText(qs(DeviceDetailRules::placeholder(m_draft.format)));
    m_ending->setCurrentIndex(int(m_draft.ending));
    m_checksum->setCurrentIndex(int(m_draft.checksum));
    // Hidden for OSC, but the kind chosen still frames what is sent.
    m_checksum->setVisible(m_draft.format != ConsolePayload::Format::osc);
    m_send->setEnabled(DeviceDetailRules::canSend(m_draft, d));
    m_saveDraft->setEnabled(DeviceDetailRules::canSave(m_draft));
    holdUpperHeight();  // the bar may now take another number of rows
}

void ConsoleDeviceDetail::chooseDraftFormat(ConsolePayload::Format format) {
    m_draft.format = format;
    refreshSendBar();
}

QList<QPushButton*> ConsoleDeviceDetail::commandButtons() const { return m_cells; }

void ConsoleDeviceDetail::send(const ConsoleCommand& command) {
    const auto bytes = command.bytes();
    if (!bytes) return;
    const ConsoleDevice device = m_device.get();
    QPointer<ConsoleSession> session(m_session);
    const bool isText = command.format == ConsolePayload::Format::text;
    const bool viscaIP = command.checksum == ConsolePayload::Checksum::viscaIP;
    QMetaObject::invokeMethod(
        m_session,
        [session, device, command, bytes = *bytes, isText, viscaIP] {
            if (!session) return;
            if (device.transport == ConsoleDevice::Transport::http)
                session->sendHTTP(bytes, command.path, command.httpMethod, device);
            else
                session->send(bytes, isText, viscaIP, device);
        },
        Qt::QueuedConnection);
}

void ConsoleDeviceDetail::sendDraft() {
    const auto bytes = DeviceDetailRules::encode(m_draft);
    if (!bytes) return;
    const ConsoleDevice device = m_device.get();
    QPointer<ConsoleSession> session(m_session);
    const auto draft = m_draft;
    QMetaObject::invokeMethod(
        m_session,
        [session, device, draft, bytes = *bytes] {
            if (!session) return;
            if (device.transport == ConsoleDevice::Transport::http)
                session->sendHTTP(bytes, draft.path, std::nullopt, device);
            else
                session->send(bytes, draft.format == ConsolePayload::Format::text,
                              draft.checksum == ConsolePayload::Checksum::viscaIP, device);
        },
        Qt::QueuedConnection);
}

void ConsoleDeviceDetail::edit(const ConsoleCommand& command) {
    if (m_editor) m_editor->close();
    QPointer<ConsoleDeviceDetail> self(this);
    auto* sheet = new CommandEditorSheet(command, [self](const ConsoleCommand& saved) {
        if (!self) return;
        self->modify([&](ConsoleDevice& d) { d.commands = DeviceDetailRules::applied(d.commands, saved); });
    }, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    m_editor = sheet;
    sheet->open();
}

void ConsoleDeviceDetail::showCommandMenu(const ConsoleCommand& command, const QPoint& at) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Edit\u2026"), this, [this, command] { edit(command); });
    menu.addAction(QStringLiteral("Load into Send Box"), this, [this, command] {
        m_draft = DeviceDetailRules::loaded(command);
        refreshSendBar();
    });
    menu.addAction(QStringLiteral("Duplicate"), this, [this, command] {
        modify([&](ConsoleDevice& d) { d.commands = DeviceDetailRules::duplicated(d.commands, command); });
    });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Delete"), this, [this, command] {
        modify([&](ConsoleDevice& d) { d.commands = DeviceDetailRules::deleted(d.commands, command.id); });
    });
    menu.exec(at);
}
