#include "Platform/PasswordPrompt.h"

#include <pwd.h>
#include <unistd.h>

#include <QMutex>

#include <vector>

#include "Foundation/Text.h"

namespace PasswordPrompt {
namespace {

QMutex& providerLock() {
    static QMutex lock;
    return lock;
}

PromptProvider& providerStorage() {
    static PromptProvider provider;
    return provider;
}

PromptProvider& defaultProviderStorage() {
    static PromptProvider provider;
    return provider;
}

std::string utf8Wiped(const QString& text) {
    QByteArray bytes = text.toUtf8();
    std::string out(bytes.constData(), static_cast<size_t>(bytes.size()));
    bytes.fill('\0');
    return out;
}

}  // namespace

std::optional<Response> ask(const PrivilegedTask& task, bool retry) {
    PromptProvider provider;
    {
        QMutexLocker locker(&providerLock());
        provider = providerStorage() ? providerStorage() : defaultProviderStorage();
    }
    if (provider) return provider(task, retry);
    return std::nullopt;
}

void setProvider(PromptProvider provider) {
    QMutexLocker locker(&providerLock());
    providerStorage() = std::move(provider);
}

void setDefaultProvider(PromptProvider provider) {
    QMutexLocker locker(&providerLock());
    defaultProviderStorage() = std::move(provider);
}

std::optional<Response> response(bool applied, const QString& user, const QString& password, bool remember) {
    if (!applied || password.isEmpty()) return std::nullopt;
    Response r;
    r.user = Text::trimmed(user.toStdString());
    r.password = utf8Wiped(password);
    r.remember = remember;
    return r;
}

QString loginName() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return qEnvironmentVariable("USER");
}

}  // namespace PasswordPrompt
