#include "Model/PlaceholderServices.h"

#include "Platform/Defaults.h"

StoredDevicesService::StoredDevicesService(const char* key, QObject* parent)
    : QObject(parent), m_key(QString::fromLatin1(key)), m_stored(Defaults::value(m_key)) {}
