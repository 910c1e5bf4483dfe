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
#include "Platform/QtText.h"
#include "Platform/ToolVisibility.h"
#include "Ui/Icons.h"

namespace {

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
    : QDialog(parent), m_counts(std::move(counts)), m_tools(tools), m_options(std::move(options)) {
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

    m_pages = new QStackedWidget(column);
    layout->addWidget(m_pages);

    // The form.
    auto* editing = new QWidget(m_pages);
    auto* editLayout = new QVBoxLayout(editing);
    editLayout->setContentsMargins(0, 8, 0, 0);
    auto* form = new QFormLayout();
    m_email = new QLineEdit(editing);
    m_email->setText(Defaults::stringValue(emailKey).value_or(QString()));
    m_name = new QLineEdit(editing);
    m_name->setText(Defaults::stringValue(nameKey).value_or(QString()));
    m_type = new QComboBox(editing);
    for (const Feedback::Category& c : Feedback::categories()) m_type->addItem(qs(c.label), qs(c.value));
    m_type->setCurrentIndex(m_type->findData(qs(Feedback::defaultCategory)));
    m_subject = new QLineEdit(editing);
    form->addRow(QStringLiteral("Email"), m_email);
    form->addRow(QStringLiteral("Name (optional)"), m_name);
    form->addRow(QStringLiteral("Type"), m_type);
    form->addRow(QStringLiteral("Subject"), m_subject);
    editLayout->addLayout(form);

    m_messageLabel = plainLabel(qs(Feedback::messageLabel(Feedback::defaultCategory)), editing);
    makeSecondary(m_messageLabel, 11);
    editLayout->addWidget(m_messageLabel);
    m_message = new QPlainTextEdit(editing);
    m_message->setFixedHeight(140);
    m_message->setTabChangesFocus(true);
    m_message->setFrameShape(QFrame::NoFrame);
    m_message->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid palette(mid); border-radius: 6px; }"));
    editLayout->addWidget(m_message);

    m_includeDiagnostics = new QCheckBox(QStringLiteral("Include app diagnostics"), editing);
    m_includeDiagnostics->setChecked(true);
    editLayout->addWidget(m_includeDiagnostics);
    auto* note = plainLabel(QStringLiteral("Your app and macOS version are always sent. Diagnostics add counts only "
                                           "— interfaces, presets, console devices and which tools are turned on. "
                                           "No IP addresses, names or passwords."),
                            editing);
    makeSecondary(note, 10);
    editLayout->addWidget(note);

    m_errorLabel = plainLabel(QString(), editing);  // the service's own words, shown as plain text
    QPalette red = m_errorLabel->palette();
    red.setColor(QPalette::WindowText, QColor(0xD7, 0x26, 0x1E));
    m_errorLabel->setPalette(red);
    QFont caption = m_errorLabel->font();
    caption.setPixelSize(11);
    m_errorLabel->setFont(caption);
    m_errorLabel->hide();
    editLayout->addWidget(m_errorLabel);

    auto* divider = new QFrame(editing);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    editLayout->addWidget(divider);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), editing);
    m_cancel->setAutoDefault(false);
    m_send = new QPushButton(QStringLiteral("Send"), editing);
    m_send->setAutoDefault(false);
    m_send->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_send);
    editLayout->addLayout(buttons);
    m_pages->addWidget(editing);

    // The confirmation.
    auto* done = new QWidget(m_pages);
    auto* doneLayout = new QVBoxLayout(done);
    auto* check = Icons::symbolLabel("checkmark.circle.fill", QColor(0x2E, 0xA0, 0x43), 44);
    check->setParent(done);
    doneLayout->addWidget(check, 0, Qt::AlignHCenter);
    m_confirmation = plainLabel(QStringLiteral("Thanks — it's with the team. You'll get a confirmation email."), done);
    m_confirmation->setAlignment(Qt::AlignCenter);
    doneLayout->addWidget(m_confirmation);
    m_close = new QPushButton(QStringLiteral("Close"), done);
    m_close->setAutoDefault(false);
    doneLayout->addWidget(m_close, 0, Qt::AlignCenter);
    m_pages->addWidget(done);

    connect(m_email, &QLineEdit::textChanged, this, [this](const QString& text) {
        Defaults::set(emailKey, text);  // kept as typed, untrimmed
        refresh();
    });
    connect(m_name, &QLineEdit::textChanged, this, [](const QString& text) { Defaults::set(nameKey, text); });
    connect(m_type, &QComboBox::currentIndexChanged, this,
            [this] { m_messageLabel->setText(qs(Feedback::messageLabel(category().toStdString()))); });
    connect(m_message, &QPlainTextEdit::textChanged, this, &FeedbackView::refresh);
    connect(m_send, &QPushButton::clicked, this, &FeedbackView::submit);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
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

QString FeedbackView::category() const { return m_type->currentData().toString(); }

bool FeedbackView::isValid() const {
    return Feedback::isValid(m_email->text().toStdString(), m_message->toPlainText().toStdString());
}

std::optional<QString> FeedbackView::diagnostics() const {
    const Feedback::ModelCounts counts = m_counts ? m_counts() : Feedback::ModelCounts{};
    std::set<std::string> hidden;
    for (const QString& raw : m_tools.hidden()) hidden.insert(raw.toStdString());
    const auto text = Feedback::diagnostics(counts, hidden);
    if (!text) return std::nullopt;
    return QString::fromStdString(*text);
}

void FeedbackView::submit() {
    if (!isValid() || m_isSubmitting || m_sent) return;
    m_errorMessage.reset();
    m_isSubmitting = true;
    refresh();
    std::optional<std::string> diagnosticsText;
    if (m_includeDiagnostics->isChecked())
        if (const auto d = diagnostics()) diagnosticsText = d->toStdString();
    const Feedback::Submission submission =
        Feedback::prepare(m_email->text().toStdString(), m_name->text().toStdString(), category().toStdString(),
                          m_subject->text().toStdString(), m_message->toPlainText().toStdString(), diagnosticsText);
    FeedbackClient::submit(submission, this, [this](const FeedbackClient::Outcome& outcome) { finish(outcome); },
                           m_options);
}

void FeedbackView::finish(const FeedbackClient::Outcome& outcome) {
    m_isSubmitting = false;
    if (outcome)
        m_errorMessage = outcome->message;
    else
        m_sent = true;
    refresh();
}

void FeedbackView::refresh() {
    m_send->setText(m_isSubmitting ? QStringLiteral("Sending…") : QStringLiteral("Send"));
    m_send->setEnabled(isValid() && !m_isSubmitting);
    m_errorLabel->setText(m_errorMessage.value_or(QString()));
    m_errorLabel->setVisible(m_errorMessage.has_value());
    if (m_sent && m_pages->currentIndex() != 1) {
        m_pages->setCurrentIndex(1);
        m_close->setDefault(true);
        m_close->setFocus();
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
