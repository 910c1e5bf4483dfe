#include "Feedback/FeedbackView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <set>

#include "Platform/Defaults.h"
#include "Shell/ToolVisibility.h"

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Every text here is shown as it is, never read as markup.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

void makeSecondary(QLabel* label, int pixelSize) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
}

}  // namespace

FeedbackView::FeedbackView(CountsSource counts, ToolVisibility& tools, QWidget* parent, FeedbackClient::Options options)
    : QDialog(parent), counts_(std::move(counts)), tools_(tools), options_(std::move(options)) {
    setWindowTitle(QStringLiteral("Send Feedback"));

    auto* root = new QVBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize);  // the window takes the content's size
    auto* column = new QWidget(this);
    column->setFixedWidth(480);
    root->addWidget(column);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* title = plainLabel(QStringLiteral("Send Feedback"), column);
    QFont titleFont = title->font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);

    auto* intro = plainLabel(QStringLiteral("Goes straight to the Brenmoor team — bugs, feature ideas, a device "
                                            "you'd like Vantrel to control, or anything that isn't working the "
                                            "way you'd expect."),
                             column);
    makeSecondary(intro, 13);
    layout->addWidget(intro);

    pages_ = new QStackedWidget(column);
    layout->addWidget(pages_);

    // The form.
    auto* editing = new QWidget(pages_);
    auto* editLayout = new QVBoxLayout(editing);
    editLayout->setContentsMargins(0, 8, 0, 0);
    auto* form = new QFormLayout();
    email_ = new QLineEdit(editing);
    email_->setText(Defaults::stringValue(emailKey).value_or(QString()));
    name_ = new QLineEdit(editing);
    name_->setText(Defaults::stringValue(nameKey).value_or(QString()));
    type_ = new QComboBox(editing);
    for (const Feedback::Category& c : Feedback::categories()) type_->addItem(qs(c.label), qs(c.value));
    type_->setCurrentIndex(type_->findData(qs(Feedback::defaultCategory)));
    subject_ = new QLineEdit(editing);
    form->addRow(QStringLiteral("Email"), email_);
    form->addRow(QStringLiteral("Name (optional)"), name_);
    form->addRow(QStringLiteral("Type"), type_);
    form->addRow(QStringLiteral("Subject"), subject_);
    editLayout->addLayout(form);

    messageLabel_ = plainLabel(qs(Feedback::messageLabel(Feedback::defaultCategory)), editing);
    makeSecondary(messageLabel_, 11);
    editLayout->addWidget(messageLabel_);
    message_ = new QPlainTextEdit(editing);
    message_->setFixedHeight(140);
    message_->setTabChangesFocus(true);
    message_->setFrameShape(QFrame::NoFrame);
    message_->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid palette(mid); border-radius: 6px; }"));
    editLayout->addWidget(message_);

    includeDiagnostics_ = new QCheckBox(QStringLiteral("Include app diagnostics"), editing);
    includeDiagnostics_->setChecked(true);
    editLayout->addWidget(includeDiagnostics_);
    auto* note = plainLabel(QStringLiteral("Your app and macOS version are always sent. Diagnostics add counts only "
                                           "— interfaces, presets, console devices and which tools are turned on. "
                                           "No IP addresses, names or passwords."),
                            editing);
    makeSecondary(note, 10);
    editLayout->addWidget(note);

    errorLabel_ = plainLabel(QString(), editing);  // the service's own words, shown as plain text
    QPalette red = errorLabel_->palette();
    red.setColor(QPalette::WindowText, QColor(0xD7, 0x26, 0x1E));
    errorLabel_->setPalette(red);
    QFont caption = errorLabel_->font();
    caption.setPixelSize(11);
    errorLabel_->setFont(caption);
    errorLabel_->hide();
    editLayout->addWidget(errorLabel_);

    auto* divider = new QFrame(editing);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    editLayout->addWidget(divider);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), editing);
    cancel_->setAutoDefault(false);
    send_ = new QPushButton(QStringLiteral("Send"), editing);
    send_->setAutoDefault(false);
    send_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(send_);
    editLayout->addLayout(buttons);
    pages_->addWidget(editing);

    // The confirmation.
    auto* done = new QWidget(pages_);
    auto* doneLayout = new QVBoxLayout(done);
    auto* check = new QLabel(QStringLiteral("✓"), done);
    check->setTextFormat(Qt::PlainText);
    check->setAlignment(Qt::AlignCenter);
    QFont checkFont = check->font();
    checkFont.setPixelSize(44);
    checkFont.setBold(true);
    check->setFont(checkFont);
    QPalette green = check->palette();
    green.setColor(QPalette::WindowText, QColor(0x2E, 0xA0, 0x43));
    check->setPalette(green);
    doneLayout->addWidget(check);
    confirmation_ = plainLabel(QStringLiteral("Thanks — it's with the team. You'll get a confirmation email."), done);
    confirmation_->setAlignment(Qt::AlignCenter);
    doneLayout->addWidget(confirmation_);
    close_ = new QPushButton(QStringLiteral("Close"), done);
    close_->setAutoDefault(false);
    doneLayout->addWidget(close_, 0, Qt::AlignCenter);
    pages_->addWidget(done);

    connect(email_, &QLineEdit::textChanged, this, [this](const QString& text) {
        Defaults::set(emailKey, text);  // kept as typed, untrimmed
        refresh();
    });
    connect(name_, &QLineEdit::textChanged, this, [](const QString& text) { Defaults::set(nameKey, text); });
    connect(type_, &QComboBox::currentIndexChanged, this,
            [this] { messageLabel_->setText(qs(Feedback::messageLabel(category().toStdString()))); });
    connect(message_, &QPlainTextEdit::textChanged, this, &FeedbackView::refresh);
    connect(send_, &QPushButton::clicked, this, &FeedbackView::submit);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

FeedbackView* FeedbackView::openWindow(CountsSource counts, ToolVisibility& tools) {
    static QPointer<FeedbackView> window;
    if (!window) {
        window = new FeedbackView(std::move(counts), tools);
        window->setAttribute(Qt::WA_DeleteOnClose);  // a new form next time
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QString FeedbackView::category() const { return type_->currentData().toString(); }

bool FeedbackView::isValid() const {
    return Feedback::isValid(email_->text().toStdString(), message_->toPlainText().toStdString());
}

std::optional<QString> FeedbackView::diagnostics() const {
    const Feedback::ModelCounts counts = counts_ ? counts_() : Feedback::ModelCounts{};
    std::set<std::string> hidden;
    for (const QString& raw : tools_.hidden()) hidden.insert(raw.toStdString());
    const auto text = Feedback::diagnostics(counts, hidden);
    if (!text) return std::nullopt;
    return QString::fromStdString(*text);
}

void FeedbackView::submit() {
    if (!isValid() || isSubmitting_ || sent_) return;
    errorMessage_.reset();
    isSubmitting_ = true;
    refresh();
    std::optional<std::string> diagnosticsText;
    if (includeDiagnostics_->isChecked())
        if (const auto d = diagnostics()) diagnosticsText = d->toStdString();
    const Feedback::Submission submission =
        Feedback::prepare(email_->text().toStdString(), name_->text().toStdString(), category().toStdString(),
                          subject_->text().toStdString(), message_->toPlainText().toStdString(), diagnosticsText);
    FeedbackClient::submit(submission, this, [this](const FeedbackClient::Outcome& outcome) { finish(outcome); },
                           options_);
}

void FeedbackView::finish(const FeedbackClient::Outcome& outcome) {
    isSubmitting_ = false;
    if (outcome)
        errorMessage_ = outcome->message;
    else
        sent_ = true;
    refresh();
}

void FeedbackView::refresh() {
    send_->setText(isSubmitting_ ? QStringLiteral("Sending…") : QStringLiteral("Send"));
    send_->setEnabled(isValid() && !isSubmitting_);
    errorLabel_->setText(errorMessage_.value_or(QString()));
    errorLabel_->setVisible(errorMessage_.has_value());
    if (sent_ && pages_->currentIndex() != 1) {
        pages_->setCurrentIndex(1);
        close_->setDefault(true);
        close_->setFocus();
    }
    emit stateChanged();
}

QAction* FeedbackMenuButton::create(QObject* parent, std::function<void()> openFeedbackWindow) {
    auto* action = new QAction(QStringLiteral("Send Feedback…"), parent);
    QObject::connect(action, &QAction::triggered, action, [open = std::move(openFeedbackWindow)] {
        if (open) open();
    });
    return action;
}
