#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "Platform/AppleScriptHost.h"
#include "Platform/CancelToken.h"
#include "Platform/PrivilegedRunner.h"
#include "Support/TestSupport.h"
#include "Platform/ToolPaths.h"

namespace {

using Keychain::Credentials;

// A tool root of its own holding a fake administrator-rights facility.
class FakeFacility : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void answer(const std::string& shellBody) {
        ASSERT_TRUE(writeExecutable(root + ToolPaths::appleScriptHost, "#!/bin/sh\n" + shellBody + "\n"));
    }
    // Answers with an error whose message is the hex of what the facility saw: its standard input, then
    // (after a 0x01 byte) its arguments and its environment.
    void answerWithWhatItSaw() {
        answer("seen=$({ cat; printf '\\001'; printf '%s\\n' \"$@\"; env; } | od -An -v -tx1 | tr -d ' \\n')\n"
               "printf '{\"errorNumber\":1,\"errorMessage\":\"%s\"}' \"$seen\"");
    }
    static std::pair<std::string, std::string> decodeSeen(const ApplyResult& r) {
        const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(r.message));
        const qsizetype cut = bytes.indexOf('\x01');
        return {bytes.left(cut).toStdString(), bytes.mid(cut + 1).toStdString()};
    }

    QTemporaryDir dir;
    std::string root = dir.path().toStdString();
    ScopedEnv env{"VANTREL_TOOL_ROOT", root};
};

TEST_F(FakeFacility, TheSourceWithThePasswordArrivesOnStandardInputOnly) {
    answerWithWhatItSaw();
    const PrivilegedTask task{{{"/usr/sbin/networksetup", "-setdhcp", "Wi-Fi"}, {"/bin/echo", "it's"}},
                              "apply “Office” to Wi-Fi", std::nullopt};
    const std::string password = "pa\"ss\\w0rd-4711";
    const ApplyResult r = PrivilegedRunner::run(task, Credentials{"admin", password});
    ASSERT_EQ(r.kind, ApplyResult::Kind::failed);
    const auto [input, argumentsAndEnvironment] = decodeSeen(r);
    EXPECT_EQ(input, "do shell script \"'" + root + "/usr/sbin/networksetup' '-setdhcp' 'Wi-Fi' && '/bin/echo' "
                     "'it'\\\\''s' 2>&1\" user name \"admin\" password \"pa\\\"ss\\\\w0rd-4711\" "
                     "with administrator privileges");
    EXPECT_EQ(argumentsAndEnvironment.find("w0rd-4711"), std::string::npos);
    EXPECT_NE(argumentsAndEnvironment.find("VANTREL_TOOL_ROOT="), std::string::npos);  // the environment is inherited
}

TEST_F(FakeFacility, WithoutCredentialsTheSystemPromptIsAskedFor) {
    answerWithWhatItSaw();
    const ApplyResult r = PrivilegedRunner::run({{}, "change the \"order\"", std::string("'/sbin/route' 'flush'")},
                                                std::nullopt);
    EXPECT_EQ(decodeSeen(r).first, "do shell script \"'" + root + "/sbin/route' 'flush'\" with prompt "
                                   "\"Vantrel wants to change the \\\"order\\\".\" with administrator privileges");
}

TEST_F(FakeFacility, ReadyMadeScriptsRunWithTheirToolPathsResolvedAndNothingAppended) {
    answerWithWhatItSaw();
    const PrivilegedTask task{{{"/usr/sbin/networksetup", "-setdhcp", "Wi-Fi"}},
                              "start a capture",
                              std::string("'/sbin/ifconfig' 'en0' 'alias' '10.0.0.9' && /usr/sbin/tcpdump -i en0 &")};
    EXPECT_EQ(decodeSeen(PrivilegedRunner::run(task, Credentials{"a", "b"})).first,
              "do shell script \"'" + root + "/sbin/ifconfig' 'en0' 'alias' '10.0.0.9' && /usr/sbin/tcpdump -i en0 &\" "
              "user name \"a\" password \"b\" with administrator privileges");
}

struct ReplyCase {
    const char* reply;  // what the facility prints
    bool withCredentials;
    ApplyResult expected;
};

TEST_F(FakeFacility, RepliesMapToResults) {
    const ReplyCase cases[] = {
        {R"({"result":""})", true, ApplyResult::ok()},
        {R"({"result":"done\n"})", false, ApplyResult::ok()},
        {R"({})", true, ApplyResult::ok()},
        {R"({"result":5})", true, ApplyResult::ok()},
        {R"({"result":"\nError: The parameters were not valid.\n"})", true,
         ApplyResult::failed("Error: The parameters were not valid.")},
        {R"({"errorNumber":-128,"errorMessage":"User canceled."})", true, ApplyResult::cancelled()},
        {R"({"errorNumber":-128,"errorMessage":"User canceled."})", false, ApplyResult::cancelled()},
        {R"({"errorNumber":-60006,"errorMessage":"Canceled."})", true, ApplyResult::cancelled()},
        {R"({"errorNumber":-60005,"errorMessage":"The administrator user name or password was incorrect."})", true,
         ApplyResult::badPassword()},
        {R"({"errorNumber":-60005,"errorMessage":"The administrator user name or password was incorrect."})", false,
         ApplyResult::failed("The administrator user name or password was incorrect.")},
        {R"({"errorNumber":-60007,"errorMessage":"Not allowed."})", true, ApplyResult::badPassword()},
        {R"({"errorNumber":1,"errorMessage":"passwd: password database is locked"})", true,
         ApplyResult::failed("passwd: password database is locked")},
        {R"({"errorNumber":"12","errorMessage":"Wrong password"})", true, ApplyResult::badPassword()},
        {R"({"errorNumber":2.5})", true, ApplyResult::failed("Unknown error")},
        {R"({"errorNumber":99999999999,"errorMessage":["x"]})", true, ApplyResult::failed("Unknown error")},
        {R"({"errorMessage":"Something broke"})", true, ApplyResult::failed("Something broke")},
        {"not json", true, ApplyResult::failed(AppleScriptHost::noAnswer)},
        {"[1,2]", true, ApplyResult::failed(AppleScriptHost::noAnswer)},
        {"", true, ApplyResult::failed(AppleScriptHost::noAnswer)},
        {R"({"result":"ok")", true, ApplyResult::failed(AppleScriptHost::noAnswer)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reply) + (c.withCredentials ? " (credentials)" : ""));
        answer("cat >/dev/null\nprintf '%s' '" + std::string(c.reply) + "'");
        const auto credentials = c.withCredentials ? std::optional(Credentials{"admin", "pw"}) : std::nullopt;
        EXPECT_EQ(PrivilegedRunner::run({{{"/usr/bin/true"}}, "test", std::nullopt}, credentials), c.expected);
    }
}

TEST_F(FakeFacility, InvalidUtf8InTheAnswerIsReplacedNotRefused) {
    answer("cat >/dev/null\nprintf '{\"errorNumber\":3,\"errorMessage\":\"bad \\377 byte\"}'");
    EXPECT_EQ(PrivilegedRunner::run({{{"/usr/bin/true"}}, "test", std::nullopt}, Credentials{"a", "b"}),
              ApplyResult::failed("bad \uFFFD byte"));
}

TEST_F(FakeFacility, AFacilityThatCannotRunIsAFailureWithAClearMessage) {
    EXPECT_EQ(PrivilegedRunner::run({{{"/usr/bin/true"}}, "test", std::nullopt}, Credentials{"a", "b"}),
              ApplyResult::failed(AppleScriptHost::notStarted));
    answer("exit 3");  // runs, says nothing
    EXPECT_EQ(PrivilegedRunner::run({{{"/usr/bin/true"}}, "test", std::nullopt}, Credentials{"a", "b"}),
              ApplyResult::failed(AppleScriptHost::noAnswer));
}

TEST_F(FakeFacility, AFacilityThatIgnoresItsInputStillAnswers) {
    // Closing the input early must neither kill this process (SIGPIPE) nor lose the answer.
    answer("exec 0<&-\nprintf '{\"result\":\"\"}'");
    const std::string longScript(1 << 20, 'x');
    EXPECT_EQ(PrivilegedRunner::run({{}, "test", longScript}, Credentials{"a", "b"}), ApplyResult::ok());
}

TEST_F(FakeFacility, RunsOnAWorkerThreadWithoutAnEventLoop) {
    answer("cat >/dev/null\nprintf '{\"result\":\"\"}'");
    ApplyResult r = ApplyResult::failed("not run");
    std::thread worker([&] { r = PrivilegedRunner::run({{{"/usr/bin/true"}}, "test", std::nullopt}, Credentials{"a", "b"}); });
    worker.join();
    EXPECT_EQ(r, ApplyResult::ok());
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

// Waits for a condition without tying the test to the machine's speed: a generous ceiling only.
bool within60s(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 60000); }

// A facility that never ends, nor lets the tool it started end: the time limit ends both, and a cancel
// from another thread ends them at once, whatever the limit.
TEST_F(FakeFacility, AHungRunEndsAtItsLimitOrWhenCancelled) {
    const std::string pidFile = root + "/tool.pid";
    answer("cat >/dev/null\nsleep 600 &\necho $! > '" + pidFile + "'\nwait");
    const PrivilegedTask task{{{"/usr/bin/true"}}, "test", std::nullopt};
    auto toolGone = [&] {
        const std::string pid = fileText(pidFile);
        return !pid.empty() && ::kill(std::stoi(pid), 0) != 0;
    };

    AppleScriptHost::Limits limits;
    limits.timeLimit = std::chrono::milliseconds(300);
    const ApplyResult timedOut = PrivilegedRunner::run(task, Credentials{"a", "b"}, limits);
    EXPECT_EQ(timedOut, ApplyResult::failed(PrivilegedRunner::tookTooLong(limits.timeLimit)));
    // On a busy machine the limit can pass before the facility got as far as starting its tool: then there is
    // no tool to end, and the cancelled run below still checks the ending.
    if (!fileText(pidFile).empty()) {
        EXPECT_TRUE(within60s(toolGone)) << "the tool the facility started is ended with it";
    }
    std::remove(pidFile.c_str());

    CancelToken cancel;
    limits.timeLimit = std::chrono::hours(1);
    limits.cancel = &cancel;
    ApplyResult cancelled = ApplyResult::failed("not run");
    std::thread worker([&] { cancelled = PrivilegedRunner::run(task, Credentials{"a", "b"}, limits); });
    ASSERT_TRUE(within60s([&] { return !fileText(pidFile).empty() && !toolGone(); }));
    cancel.cancel();
    worker.join();
    EXPECT_EQ(cancelled, ApplyResult::cancelled());
    EXPECT_TRUE(within60s(toolGone));
}

TEST(PrivilegedRunner, TookTooLongNamesTheLimit) {
    EXPECT_EQ(PrivilegedRunner::tookTooLong(std::chrono::seconds(90)),
              "The change took too long \u2014 it was still running after 90 seconds and was stopped.");
}

}  // namespace
