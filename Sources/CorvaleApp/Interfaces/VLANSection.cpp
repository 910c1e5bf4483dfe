#include "Interfaces/VLANSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "Interfaces/VLANEditorSheet.h"
#include "Platform/QtText.h"
#include "Ui/Icons.h"
#include "Interfaces/VLANTagRow.h"
#include "Interfaces/VLANWorld.h"
#include "Model/AppModel.h"
#include "Shell/StatusDot.h"
#include "Ui/CollapsibleHeader.h"
#include "Ui/DetailWidgets.h"
#include "Ui/StatusDotView.h"
#include "Ui/Ui.h"

namespace {

using DetailWidgets::caption;

// "Tag 20 · " and the short status of the VLAN's service, or its device when it has no service.
std::string rowDetail(const VLANInfo& vlan, const std::optional<ServiceInfo>& service) {
    return VLANSectionRules::vlanRowDetail(vlan, service ? std::optional<std::string>(service->shortStatus()) : std::nullopt);
}

}  // namespace

VLANSection::VLANSection(AppModel& model, std::string serviceName, QWidget* parent)
    : QWidget(parent), m_model(model), m_serviceName(std::move(serviceName)) {
    setObjectName(QStringLiteral("vlanSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    m_portHeader = new CollapsibleHeader(QStringLiteral("VLANs on this port"), QStringLiteral("collapsed.vlan"));
    m_portHeader->setObjectName(QStringLiteral("vlanPortHeader"));
    column->addWidget(m_portHeader);
    m_port = new QWidget;
    auto* port = new QVBoxLayout(m_port);
    port->setContentsMargins(18, 0, 0, 0);
    m_portRows = new QVBoxLayout;
    port->addLayout(m_portRows);
    auto* addRow = new QHBoxLayout;
    m_addVLAN = new QPushButton(QStringLiteral("+ Add VLAN\u2026"));
    m_addVLAN->setObjectName(QStringLiteral("addVLAN"));
    connect(m_addVLAN, &QPushButton::clicked, this, [this] {
        if (!m_info) return;
        auto* sheet = new VLANEditorSheet(m_model, VLANEditorSheet::Mode::create(m_info->device), window());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    });
    addRow->addWidget(m_addVLAN);
    addRow->addStretch(1);
    m_addNote = caption(QString());
    m_addNote->setObjectName(QStringLiteral("addNote"));
    m_addNote->setWordWrap(false);
    addRow->addWidget(m_addNote);
    port->addLayout(addRow);
    port->addWidget(caption(QString::fromUtf8(VLANSectionRules::portFooter)));
    column->addWidget(m_port);

    m_vlanHeader = new CollapsibleHeader(QStringLiteral("VLAN"), QStringLiteral("collapsed.vlan"));
    m_vlanHeader->setObjectName(QStringLiteral("vlanHeader"));
    column->addWidget(m_vlanHeader);
    m_vlanBody = new QWidget;
    auto* body = new QVBoxLayout(m_vlanBody);
    body->setContentsMargins(18, 0, 0, 0);
    m_tagRow = new VLANTagRow(m_model);
    body->addWidget(m_tagRow);
    auto* parentRow = new QHBoxLayout;
    parentRow->addWidget(Ui::plainLabel(QStringLiteral("Parent port")));
    parentRow->addStretch(1);
    m_parentLink = new QPushButton;
    m_parentLink->setObjectName(QStringLiteral("parentPort"));
    m_parentLink->setFlat(true);
    m_parentLink->setCursor(Qt::PointingHandCursor);
    m_parentLink->setStyleSheet(QStringLiteral("QPushButton:enabled { color: palette(link); }"));
    connect(m_parentLink, &QPushButton::clicked, this, [this] {
        if (m_parentService) m_model.setSelection(SidebarItem::service(*m_parentService));
    });
    parentRow->addWidget(m_parentLink);
    body->addLayout(parentRow);
    auto* buttons = new QHBoxLayout;
    m_editVLAN = new QPushButton(QStringLiteral("Edit VLAN\u2026"));
    m_editVLAN->setObjectName(QStringLiteral("editVLAN"));
    connect(m_editVLAN, &QPushButton::clicked, this, [this] {
        if (!m_vlan) return;
        auto* sheet = new VLANEditorSheet(m_model, VLANEditorSheet::Mode::edit(*m_vlan), window());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    });
    buttons->addWidget(m_editVLAN);
    m_deleteVLAN = new QPushButton(QStringLiteral("Delete VLAN\u2026"));
    m_deleteVLAN->setObjectName(QStringLiteral("deleteVLAN"));
    m_deleteVLAN->setStyleSheet(QStringLiteral("color: #d93025;"));
    connect(m_deleteVLAN, &QPushButton::clicked, this, &VLANSection::confirmDelete);
    buttons->addWidget(m_deleteVLAN);
    buttons->addStretch(1);
    body->addLayout(buttons);
    m_vlanFooter = caption(QString());
    m_vlanFooter->setObjectName(QStringLiteral("vlanFooter"));
    body->addWidget(m_vlanFooter);
    column->addWidget(m_vlanBody);

    // One setting folds both faces.
    connect(m_portHeader, &CollapsibleHeader::toggled, this, [this](bool folded) {
        m_vlanHeader->setCollapsed(folded);
        if (m_info) refresh(*m_info);
    });
    connect(m_vlanHeader, &CollapsibleHeader::toggled, this, [this](bool folded) {
        m_portHeader->setCollapsed(folded);
        if (m_info) refresh(*m_info);
    });
}

void VLANSection::refresh(const ServiceInfo& info) {
    m_info = info;
    m_vlan = m_model.vlan(info);
    const auto support = VLANWorld::support(m_model.vlanSupport(info));
    const auto onPort = m_model.vlans(info);
    m_face = VLANSectionRules::face(m_vlan.has_value(), support, onPort.size());
    const bool busy = m_model.busy();
    const bool port = m_face == VLANSectionRules::Face::port;
    const bool vlanFace = m_face == VLANSectionRules::Face::vlan;
    setVisible(m_face != VLANSectionRules::Face::hidden);

    m_portHeader->setVisible(port);
    m_port->setVisible(port && !m_portHeader->collapsed());
    if (port) {
        m_portHeader->setSummary(qs(VLANSectionRules::portSummary(onPort)));
        showPortRows(onPort);
        m_addVLAN->setEnabled(VLANSectionRules::addEnabled(support, busy));
        Ui::setPlainText(m_addNote, qs(VLANSectionRules::addNote(support)));
    }

    m_vlanHeader->setVisible(vlanFace);
    m_vlanBody->setVisible(vlanFace && !m_vlanHeader->collapsed());
    if (vlanFace) {
        m_vlanHeader->setSummary(qs(VLANSectionRules::vlanSummary(m_vlan->tag)));
        m_tagRow->setVLAN(*m_vlan);
        m_parentService = m_model.serviceName(m_vlan->parentDevice);
        m_parentLink->setText(qs(VLANSectionRules::parentPortLabel(m_vlan->parentDevice, m_parentService)));
        m_parentLink->setEnabled(m_parentService.has_value());
        m_editVLAN->setEnabled(!busy);
        m_deleteVLAN->setEnabled(!busy);
        Ui::setPlainText(m_vlanFooter, qs(VLANSectionRules::vlanFooter(m_vlan->tag)));
    }
}

void VLANSection::showPortRows(const std::vector<VLANInfo>& vlans) {
    // Rows hold no input, so they are drawn anew whenever what they show changes.
    std::vector<std::string> wanted;
    for (const auto& vlan : vlans) {
        const auto service = m_model.service(vlan.name);
        wanted.push_back(vlan.device + "\n" + vlan.name + "\n" + rowDetail(vlan, service) + "\n" +
                         (service ? StatusDot::of(*service).tooltip : std::string()));
    }
    if (wanted == m_shownRows) return;
    m_shownRows = wanted;
    while (QLayoutItem* item = m_portRows->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    for (const auto& vlan : vlans) {
        const auto service = m_model.service(vlan.name);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("vlanRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        if (service) line->addWidget(DetailWidgets::statusDot(*service));
        line->addWidget(Icons::symbolLabel("tag", palette().color(QPalette::Highlight), 14));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(Ui::plainLabel(qs(vlan.name)));
        QLabel* detail = caption(qs(rowDetail(vlan, service)));
        detail->setObjectName(QStringLiteral("detail"));
        texts->addWidget(detail);
        line->addLayout(texts, 1);
        auto* open = new QPushButton(QStringLiteral("Open"));
        connect(open, &QPushButton::clicked, this, [this, name = vlan.name] {
            m_model.setSelection(SidebarItem::service(name));
        });
        line->addWidget(open);
        m_portRows->addWidget(row);
    }
}

void VLANSection::confirmDelete() {
    if (!m_vlan) return;
    const VLANInfo vlan = *m_vlan;
    for (;;) {
        std::size_t count = 0;
        for (const auto& preset : m_model.presets())
            if (preset.service == vlan.name) ++count;
        QMessageBox box(QMessageBox::Warning, QString(), qs(VLANSectionRules::deleteTitle(vlan)), QMessageBox::NoButton,
                        window());
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(qs(VLANSectionRules::deleteMessage(vlan, count, m_deleteVLANPresets)).toHtmlEscaped());
        QPushButton* remove = box.addButton(QStringLiteral("Delete VLAN"), QMessageBox::DestructiveRole);
        QPushButton* choice = nullptr;
        if (const auto title = VLANSectionRules::presetsChoiceTitle(count, m_deleteVLANPresets))
            choice = box.addButton(qs(*title), QMessageBox::ActionRole);
        box.addButton(QMessageBox::Cancel);
        box.exec();
        if (choice && box.clickedButton() == choice) {
            m_deleteVLANPresets = !m_deleteVLANPresets;
            continue;
        }
        if (box.clickedButton() == remove) {
            AppModel* model = &m_model;
            Ui::post(model, [model, vlan, also = m_deleteVLANPresets] { model->deleteVLAN(vlan, also); });
        }
        return;
    }
}
