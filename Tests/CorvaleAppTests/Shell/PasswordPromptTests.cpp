#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Platform/PasswordPrompt.h"
#include "Shell/PasswordPromptDialog.h"

namespace {

using PasswordPrompt::Response;

const PrivilegedTask officeTask{{}, "apply “Office” to Wi-Fi", std::nullopt};

TEST(PasswordPromptDialog, FirstTryShowsTheTextsAndFields) {
    PasswordPromptDialog dialog(QString::fromStdString(officeTask.verb), false);
    EXPECT_EQ(dialog.messageLabel()->text(), QStringLiteral("Administrator password"));
    EXPECT_EQ(dialog.informativeLabel()->text(),
              QStringLiteral("Vantrel needs an administrator password to apply “Office” to Wi-Fi."));
    EXPECT_EQ(dialog.userField()->text(), PasswordPrompt::loginName());
    EXPECT_FALSE(PasswordPrompt::loginName().isEmpty());
    EXPECT_EQ(dialog.userField()->placeholderText(), QStringLiteral("User name"));
    EXPECT_TRUE(dialog.passwordField()->text().isEmpty());
    EXPECT_EQ(dialog.passwordField()->placeholderText(), QStringLiteral("Password"));
    EXPECT_EQ(dialog.passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.rememberBox()->text(), QStringLiteral("Remember in Keychain"));
    EXPECT_TRUE(dialog.rememberBox()->isChecked());
    EXPECT_EQ(dialog.userField()->minimumWidth(), 260);
    EXPECT_EQ(dialog.userField()->maximumWidth(), 260);
    EXPECT_EQ(dialog.passwordField()->minimumWidth(), 260);
    EXPECT_EQ(dialog.passwordField()->maximumWidth(), 260);
    EXPECT_EQ(dialog.applyButton()->text(), QStringLiteral("Apply"));
    EXPECT_TRUE(dialog.applyButton()->isDefault());
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.focusWidget(), dialog.passwordField());
}

TEST(PasswordPromptDialog, RetryChangesOnlyTheMessage) {
    PasswordPromptDialog dialog(QString::fromStdString(officeTask.verb), true);
    EXPECT_EQ(dialog.messageLabel()->text(), QStringLiteral("Password incorrect — try again"));
    EXPECT_EQ(dialog.informativeLabel()->text(),
              QStringLiteral("Vantrel needs an administrator password to apply “Office” to Wi-Fi."));
}

TEST(PasswordPromptDialog, NamesFromOutsideAreShownAsPlainText) {
    PasswordPromptDialog dialog(QStringLiteral("apply “<b>x</b>” to Wi-Fi"), false);
    EXPECT_EQ(dialog.informativeLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.messageLabel()->textFormat(), Qt::PlainText);
}

struct ResponseCase {
    bool applied;
    QString user, password;
    bool remember;
    std::optional<Response> expected;
};

TEST(PasswordPromptResponse, Rules) {
    const ResponseCase cases[] = {
        {true, "admin", "pw", true, Response{"admin", "pw", true}},
        {true, "admin", "pw", false, Response{"admin", "pw", false}},
        {false, "admin", "pw", true, std::nullopt},  // Cancel
        {true, "admin", "", true, std::nullopt},     // Apply with an empty password
        {true, "", "pw", true, Response{"", "pw", true}},  // an empty user is not refused here
        {true, " \t admin\t ", "pw", true, Response{"admin", "pw", true}},
        {true, "admin\n", "pw", true, Response{"admin\n", "pw", true}},  // line breaks are not blanks
        {true, "admin", "  spaced pw\t", true, Response{"admin", "  spaced pw\t", true}},
        {true, "jürgen", "pässwörd“”", true, Response{"jürgen", "pässwörd“”", true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.toStdString() + "/" + c.password.toStdString());
        EXPECT_EQ(PasswordPrompt::response(c.applied, c.user, c.password, c.remember), c.expected);
    }
}

TEST(PasswordPrompt, TheProviderCanBeReplaced) {
    std::vector<std::pair<std::string, bool>> asked;
    PasswordPrompt::setProvider([&](const PrivilegedTask& task, bool retry) -> std::optional<Response> {
        asked.emplace_back(task.verb, retry);
        return Response{"me", "secret", false};
    });
    EXPECT_EQ(PasswordPrompt::ask(officeTask, true), (Response{"me", "secret", false}));
    PasswordPrompt::setProvider({});
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, bool>>{{officeTask.verb, true}}));
}

// Drives the real modal dialog: `act` runs once the dialog is up.
std::optional<Response> askAndThen(const std::function<void(PasswordPromptDialog&)>& act) {
    bool acted = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<PasswordPromptDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        acted = true;
        act(*dialog);
    });
    auto answer = PasswordPromptDialog::ask(officeTask, false);
    EXPECT_TRUE(acted) << "the dialog did not come up";
    return answer;
}

TEST(PasswordPromptWidget, TypedAnswerComesBackWithTheUserTrimmed) {
    const auto answer = askAndThen([](PasswordPromptDialog& d) {
        d.userField()->clear();
        QTest::keyClicks(d.userField(), "  operator\t");
        QTest::keyClicks(d.passwordField(), "hunter 2 ");
        QTest::mouseClick(d.rememberBox(), Qt::LeftButton);
        QTest::mouseClick(d.applyButton(), Qt::LeftButton);
    });
    EXPECT_EQ(answer, (Response{"operator", "hunter 2 ", false}));
}

TEST(PasswordPromptWidget, ReturnKeyAppliesWithThePrefilledUser) {
    const auto answer = askAndThen([](PasswordPromptDialog& d) {
        QTest::keyClicks(d.passwordField(), "pw");
        QTest::keyClick(d.passwordField(), Qt::Key_Return);
    });
    EXPECT_EQ(answer, (Response{PasswordPrompt::loginName().toStdString(), "pw", true}));
}

TEST(PasswordPromptWidget, EmptyPasswordOrCancelGivesNothing) {
    EXPECT_EQ(askAndThen([](PasswordPromptDialog& d) { QTest::mouseClick(d.applyButton(), Qt::LeftButton); }),
              std::nullopt);
    EXPECT_EQ(askAndThen([](PasswordPromptDialog& d) {
                  QTest::keyClicks(d.passwordField(), "pw");
                  QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
              }),
              std::nullopt);
    EXPECT_EQ(askAndThen([](PasswordPromptDialog& d) {
                  QTest::keyClicks(d.passwordField(), "pw");
                  QTest::keyClick(&d, Qt::Key_Escape);
              }),
              std::nullopt);
}

}  // namespace
