#pragma once
// What the NETGEAR and Luminex services publish alike, whatever their switches' records: a connection state
// per switch, the last action's message, the switches' logins in the keychain and the one sentence of the
// first login the keychain would not keep, and `changed`, which follows any change of published state.
// All of it belongs to the main thread.
#include <QFutureWatcher>
#include <QObject>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Foundation/Uuid.h"
#include "Net/HttpClient.h"
#include "Switches/SwitchLogins.h"
#include "Switches/SwitchState.h"

class SwitchService : public QObject {
    Q_OBJECT
public:
    using Login = SwitchLogins::Login;
    using State = SwitchState;

    const std::map<Uuid, State>& states() const { return m_state; }
    std::optional<State> state(const Uuid& id) const;
    const std::optional<std::string>& lastAction() const { return m_lastAction; }
    // Set once, at the first login the keychain would not keep.
    const std::optional<std::string>& keychainProblem() const { return m_logins.problem(); }

signals:
    // Any published state changed.
    void changed();

protected:
    // Requests that may be called off together.
    struct Flight {
        std::vector<HttpClient::Call> calls;
        bool cancelled = false;
        void cancel() {
            cancelled = true;
            for (auto& call : calls) call.cancel();
        }
    };

    // Told when a switch's pinned certificate is not the one it shows now.
    static constexpr const char* certificateChanged =
        "This switch's HTTPS certificate changed since you first connected. If it was reset or replaced, choose "
        "\u201CTrust New Certificate\u201D.";

    // A request of the switch's JSON interface: `method` on `url`, with `body` as JSON when there is one,
    // no redirects, and a reply of up to 32 MiB (the tables of thousands of entries are a few megabytes).
    static HttpClient::Request jsonRequest(const QUrl& url, const std::string& method, const std::optional<std::string>& body,
                                           std::chrono::milliseconds idleTimeout);

    // `done(decode(body))` on the main thread, unless the service is gone by then; a large reply is decoded
    // on a worker thread.
    template <class Decode, class Done>
    void decodeReply(const QByteArray& body, Decode decode, Done done) {
        using Value = std::invoke_result_t<Decode&, const QByteArray&>;
        if (body.size() < offThreadReplyBytes) return done(decode(body));
        auto* watcher = new QFutureWatcher<Value>(this);
        QObject::connect(watcher, &QFutureWatcher<Value>::finished, this, [watcher, done] {
            watcher->deleteLater();
            done(watcher->result());
        });
        watcher->setFuture(QtConcurrent::run([decode, body] { return decode(body); }));
    }

    // The logins are items of `keychainService` whose labels start with `keychainLabel`.
    SwitchService(const char* keychainService, std::string keychainLabel, QObject* parent);

    void setState(const Uuid& id, State state);
    // A new message; the keychain's sentence no longer shows beside the switch whose login it refused.
    void setLastAction(std::string text);

    std::map<Uuid, State> m_state;
    std::optional<std::string> m_lastAction;
    std::optional<Uuid> m_loginProblemFor;  // the switch whose login the keychain refused first
    SwitchLogins m_logins;

private:
    static constexpr qsizetype offThreadReplyBytes = 64 * 1024;
};
