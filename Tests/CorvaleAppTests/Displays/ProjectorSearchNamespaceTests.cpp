// The PJLink class 2 search on real sockets, inside a network namespace this test makes and removes:
// fake projectors answer on addresses of the namespace's loopback link, the search's broadcasts stay in
// it. Skipped where namespaces cannot be made (not root).
#include <gtest/gtest.h>

#include "Support/TestNamespaces.h"
#include "Displays/DisplaysTestSupport.h"
#include "Displays/ProjectorSearch.h"
#include "Displays/ProjectorsManager.h"
#include "FakeSearchResponder.h"
#include "Platform/CancelToken.h"

namespace {

// The answers go back to the search's own port; the projectors listen on another, so that no socket
// shares a port with the search (Linux would hand the unicast answers to either).
constexpr ProjectorSearch::Ports ports{43520, 43521};

class ProjectorSearchNamespace : public DisplaysTest {
protected:
    void SetUp() override {
        DisplaysTest::SetUp();
        if (const auto why = namespaces.unavailable()) GTEST_SKIP() << *why << "; projector search test skipped";
        ns = TestNamespaces::name("vtlpj", "s");
        if (!namespaces.make(ns)) GTEST_SKIP() << "network namespaces cannot be made here (" << namespaces.lastError() << ")";
        for (const char* address : {"10.0.0.1/24", "10.0.0.9/32", "10.0.0.10/32", "10.0.0.11/32"})
            ASSERT_TRUE(namespaces.ip({"-n", ns, "addr", "add", address, "dev", "lo"})) << namespaces.lastError();
    }

    TestNamespaces namespaces;
    QString ns;
};

TEST_F(ProjectorSearchNamespace, AnswersAreListedOncePerAddressInAddressOrder) {
    // 10.0.0.9 answers twice, one projector answers from 10.0.0.10 and 10.0.0.11.
    std::vector<std::unique_ptr<FakeSearchResponder>> projectors;
    std::vector<std::string> found;
    const auto ran = TestNamespaces::in(ns, [&] {
        projectors.push_back(std::make_unique<FakeSearchResponder>("10.0.0.10", ports.target, "00:11:22:33:44:10"));
        projectors.push_back(std::make_unique<FakeSearchResponder>("10.0.0.9", ports.target, "00:11:22:33:44:09", 2));
        projectors.push_back(std::make_unique<FakeSearchResponder>("10.0.0.11", ports.target, "00:11:22:33:44:10"));
        for (const auto& p : projectors)
            if (!p->ready()) return false;
        CancelToken cancel;
        // The search listens until every answer has gone out, then stops and reads what arrived.
        std::thread watcher([&] {
            for (const auto& p : projectors) p->waitForAnswers(1, std::chrono::seconds(30));
            projectors[1]->waitForAnswers(2, std::chrono::seconds(30));
            cancel.cancel();
        });
        found = ProjectorSearch::run({"10.0.0.255", "10.0.0.255"}, std::chrono::minutes(1), ports, &cancel);
        watcher.join();
        return true;
    });
    ASSERT_TRUE(ran && *ran) << "could not run inside the namespace";
    ProjectorsManager::Options options;
    options.search = [&](const std::vector<std::string>&, std::chrono::milliseconds, const CancelToken&) { return found; };
    ProjectorsManager manager(options);
    manager.search({});
    ASSERT_TRUE(eventually([&] { return !manager.searching(); }));
    EXPECT_EQ(manager.found(), (std::vector<std::string>{"10.0.0.9", "10.0.0.10", "10.0.0.11"}));
    for (const auto& p : projectors) EXPECT_GE(p->answered(), 1);
}

TEST_F(ProjectorSearchNamespace, TheManagersSearchRunsOffTheMainThread) {
    std::unique_ptr<FakeSearchResponder> projector;
    ProjectorsManager::Options options;
    options.searchDuration = std::chrono::minutes(1);
    options.search = [&](const std::vector<std::string>& broadcasts, std::chrono::milliseconds duration,
                         const CancelToken&) {
        std::vector<std::string> found;
        TestNamespaces::in(ns, [&] {
            projector = std::make_unique<FakeSearchResponder>("10.0.0.9", ports.target, "00:11:22:33:44:09");
            CancelToken answered;
            std::thread watcher([&] {
                projector->waitForAnswers(1, std::chrono::seconds(30));
                answered.cancel();
            });
            found = ProjectorSearch::run(broadcasts, duration, ports, &answered);
            watcher.join();
            return true;
        });
        return found;
    };
    ProjectorsManager manager(options);
    manager.search({"10.0.0.255"});
    // The main thread goes on while the search listens.
    EXPECT_TRUE(manager.searching());
    ASSERT_TRUE(eventually([&] { return !manager.searching(); }));
    EXPECT_EQ(manager.found(), std::vector<std::string>{"10.0.0.9"});
}

}  // namespace
