#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "Platform/Defaults.h"
#include "Feedback/FeedbackClient.h"
#include "Feedback/FeedbackView.h"
#include "Support/EndlessReplyPeer.h"
#include "Support/TestHttpServer.h"
#include "Platform/ToolVisibility.h"

namespace {

using Response = TestHttpServer::Response;

const Feedback::Submission sample{"me@example.org", "Ana", "bug", "Subject", "It broke.", std::nullopt};

// Sends `submission` and waits for its outcome.
FeedbackClient::Outcome send(const Feedback::Submission& submission, FeedbackClient::Options options) {
    std::optional<FeedbackClient::Outcome> outcome;
    QObject context;
    FeedbackClient::submit(submission, &context, [&](FeedbackClient::Outcome o) { outcome = std::move(o); }, options);
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
    return outcome.value_or(FeedbackClient::SubmitError{"no outcome"});
}

FeedbackClient::Options at(const TestHttpServer& server) {
    FeedbackClient::Options options;
    options.endpoint = server.url("/api/submit");
    return options;
}

TEST(FeedbackClient, PostsTheFormAsJson) {
    TestHttpServer server([](const auto&) { return Response{200, "ignored"}; });
    Feedback::Submission s = sample;
    s.diagnostics = R"({"interfaces":3})";
    EXPECT_EQ(send(s, at(server)), std::nullopt);
    ASSERT_EQ(server.requests().size(), 1);
    const auto& request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/submit");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body.value("product").toString(), "Vantrel");
    EXPECT_EQ(body.value("from_email").toString(), "me@example.org");
    EXPECT_EQ(body.value("from_name").toString(), "Ana");
    EXPECT_EQ(body.value("category").toString(), "bug");
    EXPECT_EQ(body.value("subject").toString(), "Subject");
    EXPECT_EQ(body.value("body").toString(), "It broke.");
    EXPECT_EQ(body.value("diagnostics").toString(), R"({"interfaces":3})");
    EXPECT_EQ(body.value("app_version").toString(), FeedbackClient::appVersion());
    EXPECT_EQ(body.value("os_version").toString(), FeedbackClient::osVersion());
    EXPECT_FALSE(request.body.contains('\n'));
}

TEST(FeedbackClient, StatusDecidesTheOutcome) {
    const QString fixed = QString::fromUtf8(Feedback::rejectedMessage.data(), qsizetype(Feedback::rejectedMessage.size()));
    struct Case {
        int status;
        QByteArray body;
        FeedbackClient::Outcome outcome;
    };
    const QList<Case> cases = {
        {200, "", std::nullopt},
        {201, "{\"error\":\"no\"}", std::nullopt},
        {204, "", std::nullopt},
        {300, "", FeedbackClient::SubmitError{fixed}},
        {400, "", FeedbackClient::SubmitError{fixed}},
        {429, R"({"error":"Too many reports — try again in an hour."})",
         FeedbackClient::SubmitError{QStringLiteral("Too many reports — try again in an hour.")}},
        {500, "<html><b>Internal Server Error</b></html>", FeedbackClient::SubmitError{fixed}},
        {500, R"({"error":5})", FeedbackClient::SubmitError{fixed}},
        {503, R"({"error":{"text":"x"}})", FeedbackClient::SubmitError{fixed}},
    };
    for (const Case& c : cases) {
        TestHttpServer server([&](const auto&) { return Response{c.status, c.body}; });
        EXPECT_EQ(send(sample, at(server)), c.outcome) << c.status << " " << c.body.toStdString();
    }
}

TEST(FeedbackClient, NoNameMemberForAnEmptyName) {
    TestHttpServer server([](const auto&) { return Response{200, {}}; });
    Feedback::Submission s = sample;
    s.name = QString().toStdString();
    s.diagnostics = "";
    send(s, at(server));
    s.name = std::nullopt;
    s.diagnostics = std::nullopt;
    send(s, at(server));
    ASSERT_EQ(server.requests().size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(server.requests()[0].body).object();
    EXPECT_FALSE(first.contains("from_name"));
    EXPECT_TRUE(first.contains("diagnostics"));
    EXPECT_EQ(first.value("diagnostics").toString(), "");
    const QJsonObject second = QJsonDocument::fromJson(server.requests()[1].body).object();
    EXPECT_FALSE(second.contains("from_name"));
    EXPECT_FALSE(second.contains("diagnostics"));
}

TEST(FeedbackClient, ASilentServerEndsWithTheTimeout) {
    EXPECT_EQ(FeedbackClient::Options{}.timeout, std::chrono::seconds(12));
    TestHttpServer server([](const auto&) { return std::nullopt; });
    auto options = at(server);
    // Long enough for the request to reach the server on a busy machine before it runs out.
    options.timeout = std::chrono::milliseconds(2000);
    EXPECT_EQ(send(sample, options), FeedbackClient::SubmitError{FeedbackClient::timedOutMessage});
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(FeedbackClient, AnEndlessReplyEndsWithItsFirstPart) {
    const QString fixed = QString::fromUtf8(Feedback::rejectedMessage.data(), qsizetype(Feedback::rejectedMessage.size()));
    // The first 64 KB of an endless error body are read, and are no JSON with an "error".
    for (const auto& [status, outcome] : {std::pair{200, FeedbackClient::Outcome()},
                                          std::pair{500, FeedbackClient::Outcome(FeedbackClient::SubmitError{fixed})}}) {
        EndlessReplyPeer server(status);
        FeedbackClient::Options options;
        options.endpoint = server.url("/api/submit");
        EXPECT_EQ(send(sample, options), outcome) << status;
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.finished(); }, 10000));
        EXPECT_LT(server.bodyBytesSent(), 1024 * 1024) << status;
    }
}

TEST(FeedbackClient, TransportFailureGivesItsDescription) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();  // nothing listens there now
    FeedbackClient::Options options;
    options.endpoint = QUrl(QStringLiteral("http://127.0.0.1:%1/api/submit").arg(port));
    const auto outcome = send(sample, options);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->message.isEmpty());
    EXPECT_NE(outcome->message, QString::fromUtf8(Feedback::rejectedMessage.data()));
}

TEST(FeedbackClient, MissingOrUnsafeEndpointSendsNothing) {
    QTemporaryDir dir;
    Defaults::setFolder(dir.path());
    FeedbackClient::Options options;
    options.endpoint = QUrl();
    EXPECT_EQ(send(sample, options), FeedbackClient::SubmitError{FeedbackClient::noEndpointMessage});

    // The setting wins over the build's address.
    Defaults::set(FeedbackClient::endpointKey, QStringLiteral(" https://feedback.example/api/submit "));
    EXPECT_EQ(FeedbackClient::configuredEndpoint(), QUrl("https://feedback.example/api/submit"));
}

TEST(FeedbackClient, RedirectsAreNotFollowed) {
    TestHttpServer other([](const auto&) { return Response{200, {}}; });
    TestHttpServer server([&](const auto&) {
        return Response{307, {}, {{"Location", other.url("/api/submit").toEncoded()}}};
    });
    EXPECT_EQ(send(sample, at(server)),
              FeedbackClient::SubmitError{QString::fromUtf8(Feedback::rejectedMessage.data())});
    EXPECT_TRUE(other.requests().isEmpty());
}

// The form.
class FeedbackForm : public ::testing::Test {
protected:
    void SetUp() override {
        Defaults::setFolder(dir.path());
        server = std::make_unique<TestHttpServer>([this](const auto&) { return reply; });
        options = at(*server);
    }
    std::unique_ptr<FeedbackView> makeView() {
        auto view = std::make_unique<FeedbackView>([this] {
            ++countsRead;
            return Feedback::ModelCounts{4, 2, 9, 1, 0};
        }, tools, nullptr, options);
        return view;
    }
    void fill(FeedbackView& v, const QString& email, const QString& message) {
        v.emailField()->setText(email);
        v.messageEditor()->setPlainText(message);
    }
    bool waitIdle(FeedbackView& v) { return QTest::qWaitFor([&] { return !v.isSubmitting(); }, 10000); }
    QJsonObject lastBody() const { return QJsonDocument::fromJson(server->requests().last().body).object(); }

    QTemporaryDir dir;
    ToolVisibility tools;
    std::unique_ptr<TestHttpServer> server;
    std::optional<Response> reply = Response{200, {}};
    FeedbackClient::Options options;
    int countsRead = 0;
};

TEST_F(FeedbackForm, StartsEmptyWithTheRememberedSender) {
    Defaults::set(FeedbackView::emailKey, QStringLiteral(" me@example.org "));
    Defaults::set(FeedbackView::nameKey, QStringLiteral("Ana"));
    auto v = makeView();
    EXPECT_EQ(v->windowTitle(), "Send Feedback");
    EXPECT_EQ(v->emailField()->text(), " me@example.org ");
    EXPECT_EQ(v->nameField()->text(), "Ana");
    EXPECT_EQ(v->category(), "bug");
    EXPECT_EQ(v->typePicker()->currentText(), "Bug");
    QStringList labels;
    for (int i = 0; i < v->typePicker()->count(); ++i) labels << v->typePicker()->itemText(i);
    EXPECT_EQ(labels, (QStringList{"Bug", "Feature request", "Device request", "Question", "Praise"}));
    EXPECT_TRUE(v->subjectField()->text().isEmpty());
    EXPECT_TRUE(v->messageEditor()->toPlainText().isEmpty());
    EXPECT_TRUE(v->diagnosticsToggle()->isChecked());
    EXPECT_EQ(v->diagnosticsToggle()->text(), "Include app diagnostics");
    EXPECT_FALSE(v->errorMessage());
    EXPECT_FALSE(v->sent());
    EXPECT_FALSE(v->sendButton()->isEnabled());
    EXPECT_EQ(v->sendButton()->text(), "Send");
    EXPECT_EQ(v->messageEditor()->height(), 140);
}

TEST_F(FeedbackForm, SendIsEnabledOnlyForAValidForm) {
    auto v = makeView();
    struct Case {
        QString email, message;
        bool enabled;
    };
    const QList<Case> cases = {
        {"me@example", "hi", false},    {"me.example.org", "hi", false}, {"@.", "hi", true},
        {"a.b@c", "hi", true},          {"me@example.org", " \n \n\t", false},
        {"me@example.org", "\nhi\n", true},
    };
    for (const Case& c : cases) {
        fill(*v, c.email, c.message);
        EXPECT_EQ(v->isValid(), c.enabled) << c.email.toStdString();
        EXPECT_EQ(v->sendButton()->isEnabled(), c.enabled) << c.email.toStdString();
    }
}

TEST_F(FeedbackForm, MessageLabelFollowsTheType) {
    auto v = makeView();
    v->messageEditor()->setPlainText("kept");
    EXPECT_EQ(v->messageLabel()->text(), "What's going on?");
    v->typePicker()->setCurrentIndex(2);
    EXPECT_EQ(v->category(), "device");
    EXPECT_EQ(v->messageLabel()->text(), "Which device (make + model), and what would you like to control?");
    v->typePicker()->setCurrentIndex(4);
    EXPECT_EQ(v->category(), "praise");
    EXPECT_EQ(v->messageLabel()->text(), "What's going on?");
    EXPECT_EQ(v->messageEditor()->toPlainText(), "kept");
}

TEST_F(FeedbackForm, SendsTrimmedSenderAndTheTextsAsTyped) {
    auto v = makeView();
    fill(*v, "  me@example.org\t", "\n\nIt broke.\n\n");
    v->nameField()->setText("   ");
    v->typePicker()->setCurrentIndex(1);
    v->submit();
    EXPECT_TRUE(v->isSubmitting());
    EXPECT_EQ(v->sendButton()->text(), "Sending…");
    EXPECT_FALSE(v->sendButton()->isEnabled());
    ASSERT_TRUE(waitIdle(*v));
    EXPECT_TRUE(v->sent());

    const QJsonObject body = lastBody();
    EXPECT_EQ(body.value("from_email").toString(), "me@example.org");
    EXPECT_FALSE(body.contains("from_name"));
    EXPECT_EQ(body.value("subject").toString(), "");
    EXPECT_EQ(body.value("body").toString(), "\n\nIt broke.\n\n");
    EXPECT_EQ(body.value("category").toString(), "feature");
    // The settings keep what was typed.
    EXPECT_EQ(Defaults::stringValue(FeedbackView::emailKey), "  me@example.org\t");
    EXPECT_EQ(Defaults::stringValue(FeedbackView::nameKey), "   ");

    // Diagnostics: counts and the shown tools, read when Send was pressed.
    EXPECT_EQ(countsRead, 1);
    const QJsonObject d = QJsonDocument::fromJson(body.value("diagnostics").toString().toUtf8()).object();
    EXPECT_EQ(d.value("interfaces").toInt(), 4);
    EXPECT_EQ(d.value("interfacesConnected").toInt(), 2);
    EXPECT_EQ(d.value("presets").toInt(), 9);
    EXPECT_EQ(d.value("globalPresets").toInt(), 1);
    EXPECT_EQ(d.value("consoleDevices").toInt(), 0);
    EXPECT_EQ(d.value("toolsShown").toArray().size(), 10);

    // The confirmation replaces the form.
    EXPECT_EQ(v->confirmationLabel()->text(), "Thanks — it's with the team. You'll get a confirmation email.");
    EXPECT_TRUE(v->closeButton()->isDefault());
}

TEST_F(FeedbackForm, WithoutDiagnosticsNothingIsCounted) {
    auto v = makeView();
    fill(*v, "me@example.org", "hi");
    v->diagnosticsToggle()->setChecked(false);
    tools.showAll();
    v->submit();
    ASSERT_TRUE(waitIdle(*v));
    EXPECT_EQ(countsRead, 0);
    EXPECT_FALSE(lastBody().contains("diagnostics"));
}

TEST_F(FeedbackForm, EveryToolHiddenGivesAnEmptyList) {
    auto v = makeView();
    for (Tool t : Tool::allCases()) tools.set(t, false);
    const QJsonObject d = QJsonDocument::fromJson(v->diagnostics()->toUtf8()).object();
    EXPECT_TRUE(d.value("toolsShown").toArray().isEmpty());
}

TEST_F(FeedbackForm, AFailureShowsTheServiceTextAsPlainTextAndASecondSendClearsIt) {
    reply = Response{429, R"({"error":"<b>Slow down</b>"})"};
    auto v = makeView();
    fill(*v, "me@example.org", "hi");
    v->subjectField()->setText("Kept");
    v->submit();
    ASSERT_TRUE(waitIdle(*v));
    EXPECT_FALSE(v->sent());
    EXPECT_EQ(v->errorMessage(), QStringLiteral("<b>Slow down</b>"));
    EXPECT_EQ(v->errorLabel()->text(), "<b>Slow down</b>");
    EXPECT_EQ(v->errorLabel()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(v->errorLabel()->isHidden());
    EXPECT_EQ(v->subjectField()->text(), "Kept");
    EXPECT_TRUE(v->sendButton()->isEnabled());

    reply = std::nullopt;  // the next request stays unanswered
    v->submit();
    EXPECT_FALSE(v->errorMessage());  // cleared at once
    EXPECT_TRUE(v->errorLabel()->isHidden());
    EXPECT_TRUE(v->isSubmitting());
}

TEST_F(FeedbackForm, ReturnSendsOnlyWhileSendIsEnabled) {
    auto v = makeView();
    v->show();
    fill(*v, "me@example", "hi");  // invalid: no dot
    QTest::keyClick(v->emailField(), Qt::Key_Return);
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_FALSE(v->isSubmitting());

    v->emailField()->setText("me@example.org");
    QSignalSpy received(server.get(), &TestHttpServer::received);
    QTest::keyClick(v->emailField(), Qt::Key_Return);
    EXPECT_TRUE(v->isSubmitting());
    ASSERT_TRUE(waitIdle(*v));
    EXPECT_EQ(server->requests().size(), 1);
    ASSERT_TRUE(v->sent());

    // In the confirmation, Return closes the window.
    QTest::keyClick(v.get(), Qt::Key_Return);
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(v->result(), QDialog::Accepted);
}

TEST_F(FeedbackForm, EscapeClosesDuringARequestAndTheLateOutcomeIsHarmless) {
    reply = std::nullopt;
    QNetworkAccessManager network;
    options.network = &network;
    // Long enough for the request to reach the server on a busy machine before it runs out.
    options.timeout = std::chrono::milliseconds(2000);
    auto* v = new FeedbackView([] { return Feedback::ModelCounts{}; }, tools, nullptr, options);
    v->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<FeedbackView> guard(v);
    v->show();
    fill(*v, "me@example.org", "hi");
    QSignalSpy finished(&network, &QNetworkAccessManager::finished);
    v->submit();
    ASSERT_TRUE(v->isSubmitting());
    EXPECT_TRUE(v->cancelButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->requests().size() == 1; }, 60000));
    ASSERT_TRUE(finished.isEmpty());
    QTest::keyClick(v, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 60000));  // closed and gone
    // The request was not cancelled: it ends by its time-out after the window is gone.
    EXPECT_TRUE(finished.count() == 1 || finished.wait(60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(server->requests().size(), 1);
}

TEST_F(FeedbackForm, OpenWindowKeepsOneWindowAndANewOneStartsAfresh) {
    FeedbackView* first = FeedbackView::openWindow({}, tools);
    EXPECT_EQ(FeedbackView::openWindow({}, tools), first);
    first->subjectField()->setText("draft");
    QPointer<FeedbackView> guard(first);
    first->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    FeedbackView* second = FeedbackView::openWindow({}, tools);
    EXPECT_TRUE(second->subjectField()->text().isEmpty());
    second->close();
}

TEST(FeedbackMenuButton, OpensTheFeedbackWindow) {
    int opened = 0;
    QObject owner;
    QAction* action = FeedbackMenuButton::create(&owner, [&] { ++opened; });
    EXPECT_EQ(action->text(), "Send Feedback…");
    action->trigger();
    EXPECT_EQ(opened, 1);
}

}  // namespace
