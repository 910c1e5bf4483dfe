#pragma once
// The feedback window: the form, its checks, the diagnostics summary and the outcome of sending it.
// The e-mail address and name are kept in the user defaults as typed; everything else belongs to one form.
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

#include "Feedback/Feedback.h"
#include "Feedback/FeedbackClient.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class ToolVisibility;

class FeedbackView : public QDialog {
    Q_OBJECT
public:
    // The model's counts for the diagnostics, read when Send is pressed.
    using CountsSource = std::function<Feedback::ModelCounts()>;

    static inline const QString emailKey = QStringLiteral("vantrel.feedback.email");
    static inline const QString nameKey = QStringLiteral("vantrel.feedback.name");

    FeedbackView(CountsSource counts, ToolVisibility& tools, QWidget* parent = nullptr,
                 FeedbackClient::Options options = {});

    // Shows the one feedback window, making a new form when none is open.
    static FeedbackView* openWindow(CountsSource counts, ToolVisibility& tools);

    bool isValid() const;
    void submit();
    std::optional<QString> diagnostics() const;

    QString category() const;
    bool isSubmitting() const { return isSubmitting_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    bool sent() const { return sent_; }

    QLineEdit* emailField() const { return email_; }
    QLineEdit* nameField() const { return name_; }
    QComboBox* typePicker() const { return type_; }
    QLineEdit* subjectField() const { return subject_; }
    QPlainTextEdit* messageEditor() const { return message_; }
    QLabel* messageLabel() const { return messageLabel_; }
    QCheckBox* diagnosticsToggle() const { return includeDiagnostics_; }
    QLabel* errorLabel() const { return errorLabel_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* closeButton() const { return close_; }
    QLabel* confirmationLabel() const { return confirmation_; }

signals:
    // After each change of the form's state (submitting, error, sent).
    void stateChanged();

private:
    void finish(const FeedbackClient::Outcome& outcome);
    void refresh();

    CountsSource counts_;
    ToolVisibility& tools_;
    FeedbackClient::Options options_;

    bool isSubmitting_ = false;
    std::optional<QString> errorMessage_;
    bool sent_ = false;

    QStackedWidget* pages_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* type_ = nullptr;
    QLineEdit* subject_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    QPlainTextEdit* message_ = nullptr;
    QCheckBox* includeDiagnostics_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* close_ = nullptr;
    QLabel* confirmation_ = nullptr;
};

// The menu command "Send Feedback…": one action that opens the feedback window.
namespace FeedbackMenuButton {
QAction* create(QObject* parent, std::function<void()> openFeedbackWindow);
}
