#pragma once
// The IPv4 fields of one preset: DHCP or manual, the address, mask and router with their marks and the
// mask hint, and the DNS servers. Every edit is handed out at once through edited(); setPreset() takes
// the stored preset back and changes only what differs, so a field being typed in keeps its text and
// cursor. The DNS text is the view's own: filled from the preset when shown and when another preset
// comes, and never from a newer copy of the same one.
#include <QWidget>

#include "Library/NetworkPreset.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QToolButton;

class PresetFields : public QWidget {
    Q_OBJECT
public:
    explicit PresetFields(const NetworkPreset& preset, QWidget* parent = nullptr);

    void setPreset(const NetworkPreset& preset);
    const NetworkPreset& preset() const { return m_preset; }

signals:
    void edited(const NetworkPreset& preset);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct AddressField {
        QLineEdit* edit = nullptr;
        QLabel* hint = nullptr;
        QLabel* mark = nullptr;
        QWidget* row = nullptr;
        QLabel* label = nullptr;
    };
    AddressField makeField(QFormLayout* form, const QString& title, const QString& placeholder);
    void sync();
    void syncField(AddressField& field, const std::string& text, int kind);
    void fillDNS();
    void write();

    NetworkPreset m_preset;
    QToolButton* m_dhcp = nullptr;
    QToolButton* m_manual = nullptr;
    AddressField m_ip;
    AddressField m_subnet;
    AddressField m_router;
    QLineEdit* m_dns = nullptr;
};
