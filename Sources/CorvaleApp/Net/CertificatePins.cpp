#include "Net/CertificatePins.h"

#include <QCryptographicHash>
#include <QMutex>

#include <set>
#include <utility>

#include "Platform/Defaults.h"

namespace {

// Pins of several owners may be written from their own threads.
QMutex& pinsLock() {
    static QMutex lock;
    return lock;
}

// (store, key) of the keys whose last certificate was refused; guarded by pinsLock().
std::set<std::pair<QString, QString>>& marks() {
    static std::set<std::pair<QString, QString>> refused;
    return refused;
}

}  // namespace

QString CertificatePins::digest(const QSslCertificate& certificate) {
    return QString::fromLatin1(QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256).toHex());
}

CertificatePins::Verdict CertificatePins::check(const QString& pinKey, const QSslCertificate& certificate) {
    const QString presented = digest(certificate);
    QMutexLocker locker(&pinsLock());
    auto pins = Defaults::textMap(m_defaultsKey);
    const std::string key = pinKey.toStdString();
    if (const auto found = pins.find(key); found != pins.end()) {
        if (QString::fromStdString(found->second) == presented) {
            marks().erase({m_defaultsKey, pinKey});
            return Verdict::matches;
        }
        marks().insert({m_defaultsKey, pinKey});
        return Verdict::changed;
    }
    pins[key] = presented.toStdString();
    Defaults::setTextMap(m_defaultsKey, pins);
    return Verdict::pinnedNow;
}

void CertificatePins::forget(const QString& pinKey) {
    QMutexLocker locker(&pinsLock());
    marks().erase({m_defaultsKey, pinKey});
    auto pins = Defaults::textMap(m_defaultsKey);
    if (pins.erase(pinKey.toStdString()) > 0) Defaults::setTextMap(m_defaultsKey, pins);
}

bool CertificatePins::isPinned(const QString& pinKey) const {
    QMutexLocker locker(&pinsLock());
    return Defaults::textMap(m_defaultsKey).count(pinKey.toStdString()) > 0;
}

bool CertificatePins::mismatched(const QString& pinKey) const {
    QMutexLocker locker(&pinsLock());
    return marks().count({m_defaultsKey, pinKey}) > 0;
}

bool CertificatePins::adopt(const QString& from, const QString& to) {
    if (from == to) return false;
    QMutexLocker locker(&pinsLock());
    auto pins = Defaults::textMap(m_defaultsKey);
    const auto source = pins.find(from.toStdString());
    if (source == pins.end() || pins.count(to.toStdString()) > 0) return false;
    pins[to.toStdString()] = source->second;
    pins.erase(source);
    Defaults::setTextMap(m_defaultsKey, pins);
    if (marks().erase({m_defaultsKey, from}) > 0) marks().insert({m_defaultsKey, to});
    return true;
}
