#include "Displays/ProjectorCard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Displays/ProjectorCardRules.h"
#include "Platform/DevicePassword.h"
#include "Platform/QtText.h"
#include "Ui/ElidedLabel.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

using Tint = ProjectorCardRules::Tint;

QColor color(Tint tint, const QWidget* widget) {
    switch (tint) {
    case Tint::green: return StateColors::green();
    case Tint::orange: return StateColors::orange();
    case Tint::red: return StateColors::red();
    case Tint::secondary: break;
    }
    return CardStyle::secondary(widget);
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    CardStyle::caption(label);
    return label;
}

QWidget* busy(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(60, 8);
    return bar;
}

QWidget* row(QWidget* parent, QHBoxLayout** layout) {
    auto* widget = new QWidget(parent);
    *layout = new QHBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    return widget;
}

}  // namespace

ProjectorCard::ProjectorCard(ProjectorClient& client, std::function<void()> remove, QWidget* parent)
    : CardFrame(parent), m_client(&client), m_remove(std::move(remove)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto* menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("Remove")), &QAction::triggered, this, [this] { chooseRemove(); });
    const CardStyle::Header header = CardStyle::header(this, menu);
    m_dot = header.dot;
    m_title = header.title;
    m_subtitle = header.subtitle;
    layout->addLayout(header.row);

    m_connecting = busy(this);
    m_connecting->setObjectName(QStringLiteral("connecting"));
    layout->addWidget(m_connecting);

    m_passwordBox = new QWidget(this);
    m_passwordBox->setObjectName(QStringLiteral("passwordBox"));
    auto* passwordLayout = new QVBoxLayout(m_passwordBox);
    passwordLayout->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* passwordRow = nullptr;
    QWidget* passwordLine = row(m_passwordBox, &passwordRow);
    m_password = new QLineEdit(passwordLine);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("PJLink password"));
    auto* logInButton = new QPushButton(QStringLiteral("Log In"), passwordLine);
    logInButton->setObjectName(QStringLiteral("logIn"));
    connect(logInButton, &QPushButton::clicked, this, &ProjectorCard::logIn);
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(logInButton);
    passwordLayout->addWidget(passwordLine);
    m_savedNote = caption(QStringLiteral("This projector has a PJLink password. It's saved in your Keychain."), m_passwordBox);
    CardStyle::textColor(m_savedNote, CardStyle::secondary(this));
    passwordLayout->addWidget(m_savedNote);
    layout->addWidget(m_passwordBox);

    // Outside the password row: a Log In that works goes on to the controls, and this still has to be read.
    m_notKept = caption(DevicePassword::passwordNotKeptText, this);
    m_notKept->setObjectName(QStringLiteral("passwordNotKept"));
    CardStyle::textColor(m_notKept, StateColors::orange());
    layout->addWidget(m_notKept);

    m_failure = new LinesLabel(2, this);
    m_failure->setObjectName(QStringLiteral("failure"));
    CardStyle::caption(m_failure);
    CardStyle::textColor(m_failure, StateColors::orange());
    layout->addWidget(m_failure);

    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("controls"));
    auto* controls = new QVBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(10);

    QHBoxLayout* powerRow = nullptr;
    controls->addWidget(row(m_controls, &powerRow));
    m_power = new QLabel(m_controls);
    m_power->setObjectName(QStringLiteral("power"));
    m_power->setTextFormat(Qt::PlainText);
    CardStyle::semibold(m_power);
    m_on = new QPushButton(QStringLiteral("On"), m_controls);
    m_on->setObjectName(QStringLiteral("on"));
    m_off = new QPushButton(QStringLiteral("Off"), m_controls);
    m_off->setObjectName(QStringLiteral("off"));
    connect(m_on, &QPushButton::clicked, this, [this] { send("POWR 1"); });
    connect(m_off, &QPushButton::clicked, this, [this] { send("POWR 0"); });
    powerRow->addWidget(m_power);
    powerRow->addStretch(1);
    powerRow->addWidget(m_on);
    powerRow->addWidget(m_off);

    QHBoxLayout* inputLayout = nullptr;
    m_inputRow = row(m_controls, &inputLayout);
    inputLayout->addWidget(new QLabel(QStringLiteral("Input"), m_inputRow));
    m_input = new QComboBox(m_inputRow);
    m_input->setObjectName(QStringLiteral("input"));
    inputLayout->addWidget(m_input, 1);
    connect(m_input, &QComboBox::activated, this,
            [this](int index) { chooseInput(m_input->itemData(index).toString().toStdString()); });
    controls->addWidget(m_inputRow);

    QHBoxLayout* muteLayout = nullptr;
    m_muteRow = row(m_controls, &muteLayout);
    m_pictureMute = new QPushButton(QStringLiteral("Picture mute"), m_muteRow);
    m_pictureMute->setObjectName(QStringLiteral("pictureMute"));
    m_soundMute = new QPushButton(QStringLiteral("Sound mute"), m_muteRow);
    m_soundMute->setObjectName(QStringLiteral("soundMute"));
    for (QPushButton* toggle : {m_pictureMute, m_soundMute}) {
        toggle->setCheckable(true);
        muteLayout->addWidget(toggle);
    }
    muteLayout->addStretch(1);
    // The toggles show what the projector reports; a click sends the other state and waits for it.
    connect(m_pictureMute, &QPushButton::clicked, this, [this](bool on) {
        send(ProjectorCardRules::pictureMute(on));
        refresh();
    });
    connect(m_soundMute, &QPushButton::clicked, this, [this](bool on) {
        send(ProjectorCardRules::soundMute(on));
        refresh();
    });
    controls->addWidget(m_muteRow);

    QHBoxLayout* lampRow = nullptr;
    controls->addWidget(row(m_controls, &lampRow));
    lampRow->setSpacing(10);
    QHBoxLayout* lampLayout = nullptr;
    m_lamp = row(m_controls, &lampLayout);
    m_lamp->setObjectName(QStringLiteral("lamp"));
    lampLayout->setSpacing(4);
    lampLayout->addWidget(CardStyle::symbol("lightbulb", palette().color(QPalette::WindowText), 14, m_lamp));
    m_lampText = caption(QString(), m_lamp);
    m_lampText->setObjectName(QStringLiteral("lampText"));
    m_lampText->setWordWrap(false);
    lampLayout->addWidget(m_lampText);
    lampRow->addWidget(m_lamp);
    lampRow->addStretch(1);
    m_errors = row(m_controls, &m_errorsLayout);
    m_errors->setObjectName(QStringLiteral("errors"));
    m_errorsLayout->setSpacing(8);
    lampRow->addWidget(m_errors);

    m_lastError = caption(QString(), m_controls);
    m_lastError->setObjectName(QStringLiteral("lastError"));
    CardStyle::textColor(m_lastError, StateColors::orange());
    controls->addWidget(m_lastError);
    layout->addWidget(m_controls);

    connect(&client, &ProjectorClient::statusChanged, this, &ProjectorCard::refresh);
    connect(&client, &ProjectorClient::stateChanged, this, &ProjectorCard::refresh);
    connect(&client, &ProjectorClient::passwordNotKeptChanged, this, &ProjectorCard::refresh);
    refresh();
}

void ProjectorCard::showEvent(QShowEvent* event) {
    CardFrame::showEvent(event);
    if (m_client) m_client->start();
}

void ProjectorCard::send(const std::string& body) {
    if (m_client) m_client->send(body);
}

void ProjectorCard::logIn() {
    // As typed, not trimmed; an empty password is sent too (it removes the stored one).
    if (m_client) m_client->setPassword(m_password->text().toStdString());
}

void ProjectorCard::chooseInput(const std::string& code) {
    if (!code.empty()) send("INPT " + code);
    // The picker follows the reported input, not the choice.
    refresh();
}

void ProjectorCard::chooseRemove() {
    // On the next turn: the card goes with its client, and the menu that asked is still open now.
    if (m_remove) Ui::post(this, m_remove);
}

void ProjectorCard::refresh() {
    if (!m_client) return;
    const auto& state = m_client->state();
    const auto& status = m_client->status();
    const std::string host = m_client->host().toStdString();
    using Kind = ProjectorClient::Status::Kind;

    m_dot->setColor(status.kind == Kind::connected       ? StateColors::green()
                    : status.kind == Kind::needsPassword ? StateColors::orange()
                    : status.kind == Kind::failed        ? StateColors::red()
                                                         : StateColors::yellow());
    m_title->setFullText(qs(ProjectorCardRules::title(state, host)));
    m_subtitle->setFullText(qs(ProjectorCardRules::subtitle(state, host)));

    m_connecting->setVisible(status.kind == Kind::connecting);
    m_passwordBox->setVisible(status.kind == Kind::needsPassword);
    // Nothing claims the Keychain has a password it would not keep.
    m_savedNote->setVisible(!m_client->passwordNotKept());
    m_notKept->setVisible(m_client->passwordNotKept());
    m_failure->setVisible(status.kind == Kind::failed);
    m_failure->setFullText(status.message);
    m_controls->setVisible(status.kind == Kind::connected);

    m_power->setText(qs(ProjectorCardRules::powerText(state)));
    CardStyle::textColor(m_power, color(ProjectorCardRules::powerTint(state), this));
    m_on->setEnabled(ProjectorCardRules::onEnabled(state));
    m_off->setEnabled(ProjectorCardRules::offEnabled(state));
    const bool controlsOn = ProjectorCardRules::controlsEnabled(state);
    m_inputRow->setEnabled(controlsOn);
    m_muteRow->setEnabled(controlsOn);
    {
        const QSignalBlocker quiet(m_input);
        m_input->clear();
        for (const auto& item : ProjectorCardRules::inputItems(state)) m_input->addItem(qs(item.label), qs(item.code));
        m_input->setCurrentIndex(m_input->findData(qs(ProjectorCardRules::selectedInput(state))));
    }
    m_pictureMute->setChecked(state.videoMuted == true);
    m_soundMute->setChecked(state.audioMuted == true);

    const auto lamps = ProjectorCardRules::lampText(state);
    m_lamp->setVisible(lamps.has_value());
    m_lampText->setText(qs(lamps.value_or("")));

    while (QLayoutItem* item = m_errorsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& label : ProjectorCardRules::errorLabels(state)) {
        QHBoxLayout* labelLayout = nullptr;
        QWidget* widget = row(m_errors, &labelLayout);
        widget->setObjectName(QStringLiteral("error"));
        labelLayout->setSpacing(3);
        const QColor tint = color(label.tint, this);
        labelLayout->addWidget(CardStyle::symbol(label.symbol, tint, 12, widget));
        QLabel* text = caption(qs(label.text), widget);
        text->setWordWrap(false);
        if (label.tint == Tint::green) CardStyle::textColor(text, tint);
        labelLayout->addWidget(text);
        m_errorsLayout->addWidget(widget);
    }
    m_errors->setVisible(state.errors.has_value());

    m_lastError->setVisible(state.lastError.has_value());
    m_lastError->setText(qs(state.lastError.value_or("")));
}
