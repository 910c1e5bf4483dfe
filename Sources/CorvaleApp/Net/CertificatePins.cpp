#include "Net/CertificatePins.h"

#include <QCryptographicHash>
#include <QMutex>

#include "Platform/Defaults.h"

namespace {

// Pins of several owners may be written from their own threads.
QMutex& pinsLock() {
    static QMutex lock;
    return lock;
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
    if (const auto found = pins.find(key); found != pins.end())
        return QString::fromStdString(found->second) == presented ? Verdict::matches : Verdict::changed;
    pins[key] = presented.toStdString();
    Defaults::setTextMap(m_defaultsKey, pins);
    return Verdict::pinnedNow;
}

void CertificatePins::forget(const QString& pinKey) {
    QMutexLocker locker(&pinsLock());
    auto pins = Defaults::textMap(m_defaultsKey);
    if (pins.erase(pinKey.toStdString()) > 0) Defaults::setTextMap(m_defaultsKey, pins);
}

bool CertificatePins::isPinned(const QString& pinKey) const {
    QMutexLocker locker(&pinsLock());
    return Defaults::textMap(m_defaultsKey).count(pinKey.toStdString()) > 0;
}
