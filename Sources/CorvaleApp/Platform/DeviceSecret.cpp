#include "Platform/DeviceSecret.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "Foundation/Text.h"
#include "Platform/Keychain.h"

namespace DeviceSecret {

namespace {

// One thread, so calls keep their order.
QThreadPool& worker() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(30000);
        return p;
    }();
    return *pool;
}

// Runs `call` on the worker and hands its result to `done` on the context's thread. The watcher belongs to
// the context, so an answer for a context that is gone by then is dropped safely.
template <class T>
void onWorker(QObject* context, std::function<T()> call, std::function<void(T)> done) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcher<T>::finished, watcher, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        if (done) done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&worker(), std::move(call)));
}

}  // namespace

std::string label(const std::string& account) { return "Vantrel \u2014 " + account; }

std::optional<std::string> get(const std::string& service, const std::string& account) {
    auto secret = Keychain::password(service, account);
    if (!secret || Text::validUtf8(*secret) != *secret) {
        if (secret) Keychain::wipeSecret(*secret);
        return std::nullopt;
    }
    return secret;
}

void set(const std::string& service, const std::string& account, const std::optional<std::string>& password) {
    // The new item is written over the old one, so a failed write keeps the password saved before.
    if (password && !password->empty())
        Keychain::setPassword(service, account, label(account), *password);
    else
        Keychain::removePassword(service, account);
}

void read(const std::string& service, const std::string& account, QObject* context,
          std::function<void(std::optional<std::string>)> done) {
    onWorker<std::optional<std::string>>(context, [service, account] { return get(service, account); },
                                         std::move(done));
}

void write(const std::string& service, const std::string& account, const std::optional<std::string>& password,
           QObject* context, std::function<void()> done) {
    onWorker<bool>(
        context,
        [service, account, password] {
            set(service, account, password);
            return true;
        },
        [done = std::move(done)](bool) {
            if (done) done();
        });
}

void waitForPending() { worker().waitForDone(); }

}  // namespace DeviceSecret
