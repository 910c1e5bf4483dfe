#pragma once
// A Windows relay for tests: no network, scripted replies.
#include <QTimer>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "Relay/RelayTransport.h"

// Records every request and answers from scripted queues on the next turn of the event loop (a request
// with nothing scripted fails), or holds the answer until the test releases it. "/unpair" is always
// answered. Probes answer on the next turn with `probeEntries`.
class FakeRelayTransport : public RelayTransport {
public:
    struct Request {
        QString path;
        QString relayId;
        QByteArray body;
        QByteArray method;
        QString host;  // plain requests: the address asked
    };
    std::vector<Request> requests;
    std::deque<Outcome> adapterReplies;
    std::deque<Outcome> applyReplies;
    std::deque<Outcome> plainReplies;  // in order, for any plain request
    std::vector<RelayDiscovery::Entry> probeEntries;
    int probes = 0;
    bool holdAdapterReplies = false;
    std::vector<std::pair<Completion, Outcome>> held;

    void plain(const QString& host, qint64, const QString& path, const QByteArray& method,
               const std::optional<QByteArray>& body, Completion done) override {
        requests.push_back({path, QString(), body.value_or(QByteArray()), method, host});
        answer(plainReplies, std::move(done), false);
    }
    void signedRequest(const Peer& peer, const QString&, const QString& path, const QByteArray& method,
                       const QByteArray& body, Completion done) override {
        requests.push_back({path, peer.id, body, method, peer.host});
        if (path == "/adapters") return answer(adapterReplies, std::move(done), holdAdapterReplies);
        if (path == "/adapters/apply") return answer(applyReplies, std::move(done), false);
        later(std::move(done), Outcome::answered(200, "{}"));
    }
    void probe(const std::optional<QString>&, double, ProbeCompletion done) override {
        ++probes;
        QTimer::singleShot(0, [done = std::move(done), entries = probeEntries] { done(entries); });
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
    static void later(Completion done, Outcome outcome) {
        QTimer::singleShot(0, [done = std::move(done), outcome] { done(outcome); });
    }
    void answer(std::deque<Outcome>& queue, Completion done, bool hold) {
        Outcome outcome = Outcome::failed("nothing scripted");
        if (!queue.empty()) {
            outcome = queue.front();
            queue.pop_front();
        }
        if (hold) {
            held.emplace_back(std::move(done), outcome);
            return;
        }
        later(std::move(done), outcome);
    }
};
