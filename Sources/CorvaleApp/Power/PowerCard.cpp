#include "Power/PowerCard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "Platform/DevicePassword.h"
#include "Platform/QtText.h"
#include "Power/PowerCardRules.h"
#include "Power/PowerClient.h"
#include "Ui/AdaptiveGrid.h"
#include "Ui/ElidedLabel.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

// An outlet's tile: a rounded rectangle in the control background colour.
class OutletTile : public QWidget {
public:
    using QWidget::QWidget;
    CardDot* dot = nullptr;
    ElidedLabel* label = nullptr;
    QPushButton* on = nullptr;
    QPushButton* off = nullptr;
    QPushButton* reboot = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(path, palette().color(QPalette::Base));
    }
};

QColor dotColor(PowerCardRules::Dot dot, const QWidget* widget) {
    switch (dot) {
    case PowerCardRules::Dot::on: return StateColors::green();
    case PowerCardRules::Dot::off: {
        QColor faded = CardStyle::secondary(widget);
        faded.setAlphaF(0.4);
        return faded;
    }
    case PowerCardRules::Dot::unknown: {
        QColor faded = StateColors::yellow();
        faded.setAlphaF(0.6);
        return faded;
    }
    }
    return {};
}

ElidedLabel* captionLine(const QColor& color, QWidget* parent) {
    auto* label = new ElidedLabel(QString(), parent);
    CardStyle::caption(label);
    CardStyle::textColor(label, color);
    return label;
}

}  // namespace

PowerCard::PowerCard(PowerClient& client, Actions actions, QWidget* parent)
    : CardFrame(parent), m_client(&client), m_actions(std::move(actions)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto* menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("Change Login\u2026")), &QAction::triggered, this, [this] { chooseChangeLogin(); });
    if (PowerCardRules::offersHTTPS(client.config().brand)) {
        m_https = menu->addAction(QStringLiteral("Use HTTPS"));
        m_https->setCheckable(true);
        connect(m_https, &QAction::triggered, this, [this](bool on) { chooseHTTPS(on); });
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Remove")), &QAction::triggered, this, [this] { chooseRemove(); });
    const CardStyle::Header header = CardStyle::header(this, menu);
    m_dot = header.dot;
    m_title = header.title;
    m_host = header.subtitle;
    m_failure = captionLine(StateColors::orange(), this);
    m_failure->setObjectName(QStringLiteral("failure"));
    m_lastAction = captionLine(CardStyle::secondary(this), this);
    m_lastAction->setObjectName(QStringLiteral("lastAction"));
    header.lines->addWidget(m_failure);
    header.lines->addWidget(m_lastAction);
    layout->addLayout(header.row);

    m_notKept = new LinesLabel(2, this);
    m_notKept->setObjectName(QStringLiteral("loginNotKept"));
    CardStyle::caption(m_notKept);
    CardStyle::textColor(m_notKept, StateColors::orange());
    layout->addWidget(m_notKept);

    m_loginRow = new QWidget(this);
    m_loginRow->setObjectName(QStringLiteral("loginRow"));
    auto* login = new QHBoxLayout(m_loginRow);
    login->setContentsMargins(0, 0, 0, 0);
    m_user = new QLineEdit(m_loginRow);
    m_user->setObjectName(QStringLiteral("user"));
    m_user->setPlaceholderText(QStringLiteral("User"));
    m_user->setFixedWidth(140);
    m_password = new QLineEdit(m_loginRow);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setPlaceholderText(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setFixedWidth(160);
    auto* logIn = new QPushButton(QStringLiteral("Log In"), m_loginRow);
    logIn->setObjectName(QStringLiteral("logIn"));
    logIn->setAutoDefault(false);
    connect(logIn, &QPushButton::clicked, this, [this] { pressLogIn(); });
    m_loginMessage = Ui::secondaryLabel(QString(), m_loginRow);
    CardStyle::caption(m_loginMessage);
    m_loginMessage->setWordWrap(true);
    login->addWidget(m_user);
    login->addWidget(m_password);
    login->addWidget(logIn);
    login->addWidget(m_loginMessage, 1);
    layout->addWidget(m_loginRow);

    m_note = Ui::secondaryLabel(QString(), this);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setWordWrap(true);
    CardStyle::caption(m_note);
    const auto note = PowerCardRules::note(client.config().brand);
    m_note->setText(qs(note.value_or(std::string())));
    m_note->setVisible(note.has_value());
    layout->addWidget(m_note);

    m_grid = new AdaptiveGrid(170, 8, this);
    m_grid->setObjectName(QStringLiteral("outlets"));
    layout->addWidget(m_grid);

    connect(&client, &PowerClient::changed, this, [this] { refresh(); });
    refresh();
}

void PowerCard::showEvent(QShowEvent* event) {
    CardFrame::showEvent(event);
    if (m_client) m_client->start();
}

void PowerCard::refresh() {
    if (!m_client) return;
    using Kind = PowerClient::Status::Kind;
    const auto& status = m_client->status();
    const auto& config = m_client->config();
    m_dot->setColor(status.kind == Kind::needsLogin ? StateColors::orange()
                    : status.kind == Kind::failed   ? StateColors::red()
                    : status.kind == Kind::connecting ? StateColors::yellow()
                                                      : StateColors::green());
    m_title->setFullText(qs(PowerCardRules::title(config.brand, m_client->model())));
    m_host->setFullText(qs(config.host));
    m_failure->setVisible(status.kind == Kind::failed);
    m_failure->setFullText(status.kind == Kind::failed ? status.message : QString());
    m_lastAction->setVisible(m_client->lastAction().has_value());
    m_lastAction->setFullText(qs(m_client->lastAction().value_or(std::string())));
    if (m_https) m_https->setChecked(config.https);
    m_notKept->setVisible(m_client->loginNotKept());
    m_notKept->setFullText(m_client->loginNotKept() ? DevicePassword::loginNotKeptText : QString());

    const bool wantsLogin = status.kind == Kind::needsLogin;
    if (wantsLogin && !m_loginRow->isVisibleTo(this) && m_user->text().isEmpty()) m_user->setText(qs(config.user));
    m_loginRow->setVisible(wantsLogin);
    m_loginMessage->setText(wantsLogin ? status.message : QString());
    refreshOutlets();
}

QWidget* PowerCard::tile(int number) const {
    for (std::size_t i = 0; i < m_tileNumbers.size(); ++i)
        if (m_tileNumbers[i] == number) return m_grid->cells()[i];
    return nullptr;
}

void PowerCard::refreshOutlets() {
    const auto& outlets = m_client->outlets();
    std::vector<int> numbers;
    for (const auto& outlet : outlets) numbers.push_back(outlet.number);
    if (numbers != m_tileNumbers) {
        std::vector<QWidget*> cells;
        for (const auto& outlet : outlets) cells.push_back(makeTile(outlet));
        m_tileNumbers = numbers;
        m_grid->setCells(std::move(cells));
    }
    for (std::size_t i = 0; i < outlets.size(); ++i) {
        auto* tile = static_cast<OutletTile*>(m_grid->cells()[i]);
        const auto& outlet = outlets[i];
        tile->dot->setColor(dotColor(PowerCardRules::outletDot(outlet), this));
        tile->label->setFullText(qs(PowerCardRules::outletLabel(outlet)));
        tile->on->setEnabled(PowerCardRules::onEnabled(outlet));
        tile->off->setEnabled(PowerCardRules::offEnabled(outlet));
    }
}

QWidget* PowerCard::makeTile(const Power::Outlet& outlet) {
    auto* tile = new OutletTile;
    tile->setObjectName(QStringLiteral("outlet%1").arg(outlet.number));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    tile->dot = new CardDot(tile);
    top->addWidget(tile->dot, 0, Qt::AlignVCenter);
    tile->label = new ElidedLabel(QString(), tile);
    tile->label->setObjectName(QStringLiteral("label"));
    top->addWidget(tile->label, 1);
    QLabel* number = Ui::secondaryLabel(QString::number(outlet.number), tile);
    CardStyle::caption(number);
    QFont digits = number->font();
    digits.setStyleHint(QFont::Monospace);
    digits.setFamily(QStringLiteral("monospace"));
    number->setFont(digits);
    top->addWidget(number);
    column->addLayout(top);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    const int n = outlet.number;
    const auto button = [&](const QString& text, const char* name) {
        auto* b = new QPushButton(text, tile);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        QFont small = b->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        b->setFont(small);
        buttons->addWidget(b);
        return b;
    };
    tile->on = button(QStringLiteral("On"), "on");
    connect(tile->on, &QPushButton::clicked, this, [this, n] {
        if (m_client) m_client->act(Power::Action::on, n);
    });
    const auto outletNow = [this, n]() -> std::optional<Power::Outlet> {
        if (!m_client) return std::nullopt;
        for (const auto& o : m_client->outlets())
            if (o.number == n) return o;
        return std::nullopt;
    };
    tile->off = button(QStringLiteral("Off"), "off");
    connect(tile->off, &QPushButton::clicked, this, [this, outletNow] {
        if (const auto o = outletNow()) ask(Power::Action::off, *o);
    });
    if (m_client && PowerCardRules::showsReboot(m_client->config().brand)) {
        tile->reboot = button(QStringLiteral("Reboot"), "reboot");
        connect(tile->reboot, &QPushButton::clicked, this, [this, outletNow] {
            if (const auto o = outletNow()) ask(Power::Action::reboot, *o);
        });
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    return tile;
}

void PowerCard::ask(Power::Action action, const Power::Outlet& outlet) {
    const auto texts = PowerCardRules::confirmation(action, outlet);
    if (!texts) return;
    if (m_alert) m_alert->close();
    m_confirm = std::pair{action, outlet};
    auto* alert = new QMessageBox(QMessageBox::Warning, qs(texts->title), qs(texts->title), QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("confirmation"));
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(qs(texts->message));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* confirm = alert->addButton(qs(texts->button), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirm"));
    QPushButton* cancel = alert->addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel"));
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    connect(alert, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton* clicked) { answer(clicked == confirm); });
    // Any other way of closing it (Escape, the window) cancels too.
    connect(alert, &QDialog::finished, this, [this] {
        if (m_confirm) answer(false);
    });
    m_alert = alert;
    alert->open();
}

void PowerCard::answer(bool confirmed) {
    const auto pending = std::exchange(m_confirm, std::nullopt);
    if (confirmed && pending && m_client) m_client->act(pending->first, pending->second.number);
}

void PowerCard::chooseChangeLogin() {
    if (!m_client) return;
    const std::string user = m_client->config().user;
    m_user->setText(qs(user));
    m_password->clear();
    m_client->setLogin(user, std::string());
}

void PowerCard::chooseHTTPS(bool on) {
    if (!m_client) return;
    m_client->setHTTPS(on);
    if (m_actions.save) m_actions.save();
}

void PowerCard::chooseRemove() {
    if (m_actions.remove) m_actions.remove();
}

void PowerCard::pressLogIn() {
    if (!m_client) return;
    m_client->setLogin(m_user->text().toStdString(), m_password->text().toStdString());
    if (m_actions.save) m_actions.save();
}
