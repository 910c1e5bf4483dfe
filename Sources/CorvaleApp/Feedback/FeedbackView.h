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
    bool isSubmitting() const { return m_isSubmitting; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    bool sent() const { return m_sent; }

    QLineEdit* emailField() const { return m_email; }
    QLineEdit* nameField() const { return m_name; }
    QComboBox* typePicker() const { return m_type; }
    QLineEdit* subjectField() const { return m_subject; }
    QPlainTextEdit* messageEditor() const { return m_message; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QCheckBox* diagnosticsToggle() const { return m_includeDiagnostics; }
    QLabel* errorLabel() const { return m_errorLabel; }
    QPushButton* sendButton() const { return m_send; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* closeButton() const { return m_close; }
    QLabel* confirmationLabel() const { return m_confirmation; }

signals:
    // After each change of the form's state (submitting, error, sent).
    void stateChanged();

private:
    void finish(const FeedbackClient::Outcome& outcome);
    void refresh();

    CountsSource m_counts;
    ToolVisibility& m_tools;
    FeedbackClient::Options m_options;

    bool m_isSubmitting = false;
    std::optional<QString> m_errorMessage;
    bool m_sent = false;

    QStackedWidget* m_pages = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_subject = nullptr;
    QLabel* m_messageLabel = nullptr;
    QPlainTextEdit* m_message = nullptr;
    QCheckBox* m_includeDiagnostics = nullptr;
    QLabel* m_errorLabel = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_confirmation = nullptr;
};

// The menu command "Send Feedback…": one action that opens the feedback window.
namespace FeedbackMenuButton {
QAction* create(QObject* parent, std::function<void()> openFeedbackWindow);
}
