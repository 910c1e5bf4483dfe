#pragma once
// Will control VISCA-over-IP cameras of one brand. For now it only exists, owned by the model for the
// whole run; it opens no socket.
#include <QObject>

#include "Cameras/ViscaCameraBrand.h"

class ViscaCameraClient : public QObject {
    Q_OBJECT
public:
    using Brand = ViscaCamera::Brand;
    explicit ViscaCameraClient(Brand brand, QObject* parent = nullptr) : QObject(parent), m_brand(brand) {}
    Brand brand() const { return m_brand; }

private:
    Brand m_brand;
};
