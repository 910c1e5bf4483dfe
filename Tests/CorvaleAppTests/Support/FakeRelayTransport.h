#pragma once
// A Windows relay for tests: no network, scripted replies.
#include <QTimer>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "Relay/WindowsRelayService.h"

// Records every request and answers from scripted queues on the next turn of the event loop, or holds
// the answer until the test releases it.
class FakeRelayTransport : public RelayTransport {
public:
    struct Request {
        QString path;
        QString relayId;
        QByteArray body;
    };
    std::vector<Request> requests;
    std::deque<RelayTransport::Outcome> adapterReplies;
    std::deque<RelayTransport::Outcome> applyReplies;
    bool holdAdapterReplies = false;
    std::vector<std::pair<Completion, RelayTransport::Outcome>> held;

    void fetchAdapters(const WindowsRelayService::Relay& relay, Completion done) override {
        requests.push_back({"/adapters", relay.id, {}});
        answer(adapterReplies, std::move(done), holdAdapterReplies);
    }
    void apply(const WindowsRelayService::Relay& relay, const QByteArray& body, Completion done) override {
        requests.push_back({"/adapters/apply", relay.id, body});
        answer(applyReplies, std::move(done), false);
    }
    void release() {
        auto taken = std::move(held);
        held.clear();
        for (auto& [done, outcome] : taken) done(outcome);
    }
    std::size_t count(const QString& path) const {
        return std::count_if(requests.begin(), requests.end(), [&](const Request& r) { return r.path == path; });
    }

private:
    void answer(std::deque<RelayTransport::Outcome>& queue, Completion done, bool hold) {
        RelayTransport::Outcome outcome = RelayTransport::Outcome::failed("nothing scripted");
        if (!queue.empty()) {
            outcome = queue.front();
            queue.pop_front();
        }
        if (hold) {
            held.emplace_back(std::move(done), outcome);
            return;
        }
        QTimer::singleShot(0, [done = std::move(done), outcome] { done(outcome); });
    }
};

