#include "BridgeCheck/MakeReachableSheet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "BridgeCheck/SymbolIcons.h"
#include "Model/AppModel.h"
#include "Ui/FirstField.h"

using namespace SymbolIcons;

MakeReachableSheet::MakeReachableSheet(AppModel& model, DanteRow row, std::set<std::string> knownIPs, QWidget* parent)
    : QDialog(parent), m_model(model), m_form(model, std::move(row), std::move(knownIPs)) {
    setWindowModality(Qt::WindowModal);
    setFixedWidth(width);
    m_form.setUp();
    setWindowTitle(QString::fromStdString(m_form.title()));

    // The address is what a person types first; the interface picker before it is already chosen.
    FirstField::follow(this);
    auto* layout = new QVBoxLayout(this);
    QLabel* title = plainLabel(QString::fromStdString(m_form.title()));
    title->setObjectName(QStringLiteral("title"));
    scaleFont(title, 1.1, true);
    layout->addWidget(title);
    QLabel* intro = plainLabel(QString::fromStdString(m_form.intro()));
    intro->setObjectName(QStringLiteral("intro"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* fields = new QFormLayout;
    m_service = new QComboBox(this);
    m_service->setObjectName(QStringLiteral("interface"));
    for (const auto& service : m_form.candidates()) m_service->addItem(QString::fromStdString(service.name));
    m_service->setCurrentIndex(m_service->findText(QString::fromStdString(m_form.service()), Qt::MatchExactly));
    connect(m_service, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        m_form.setService(text.toStdString());
        refreshButtons();
    });
    fields->addRow(plainLabel(QStringLiteral("Interface")), m_service);
    QFont digits = font();
    digits.setStyleHint(QFont::Monospace);
    digits.setFamily(QStringLiteral("monospace"));
    m_ip = new QLineEdit(QString::fromStdString(m_form.ip()), this);
    m_ip->setObjectName(QStringLiteral("address"));
    m_ip->setPlaceholderText(QStringLiteral("IP"));
    m_ip->setFont(digits);
    connect(m_ip, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_form.setIP(text.toStdString());
        refreshButtons();
    });
    fields->addRow(plainLabel(QStringLiteral("Address")), m_ip);
    m_mask = new QLineEdit(QString::fromStdString(m_form.mask()), this);
    m_mask->setObjectName(QStringLiteral("mask"));
    m_mask->setPlaceholderText(QStringLiteral("Mask"));
    m_mask->setFont(digits);
    connect(m_mask, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_form.setMask(text.toStdString());
        refreshButtons();
    });
    fields->addRow(plainLabel(QStringLiteral("Subnet mask")), m_mask);
    layout->addLayout(fields);

    QLabel* note = secondaryLabel(QStringLiteral("The mask is a guess (/16 for 169.254, otherwise /24) \u2014 change it "
                                                 "if you know the device's. Pick an address nothing else uses."));
    note->setWordWrap(true);
    scaleFont(note, 0.9);
    layout->addWidget(note);
    if (m_form.candidates().empty()) {
        QLabel* noLink = plainLabel(QStringLiteral("No interface has a link right now."));
        noLink->setObjectName(QStringLiteral("noLink"));
        setTextColor(noLink, orange());
        layout->addWidget(noLink);
    }

    auto* buttons = new QHBoxLayout;
    m_save = new QPushButton(QStringLiteral("Save as Preset"), this);
    m_save->setObjectName(QStringLiteral("savePreset"));
    m_save->setAutoDefault(false);
    m_save->setToolTip(QStringLiteral("A preset replaces the interface's current settings when you apply it."));
    connect(m_save, &QPushButton::clicked, this, [this] {
        m_form.saveAsPreset();
        accept();
    });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_add = new QPushButton(QStringLiteral("Add Temporary Address"), this);
    m_add->setObjectName(QStringLiteral("addTemporary"));
    m_add->setDefault(true);
    m_add->setToolTip(QStringLiteral("Adds a second address to the interface and keeps its current settings. Removed on "
                                     "restart or network change."));
    connect(m_add, &QPushButton::clicked, this, [this] {
        // Started on the next turn: the administrator run keeps the event loop going meanwhile.
        QTimer::singleShot(0, this, [this] {
            if (!m_form.valid()) return;
            if (m_form.addTemporaryAddress()) accept();
        });
    });
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_add);
    layout->addLayout(buttons);
    refreshButtons();
}

void MakeReachableSheet::refreshButtons() {
    const bool valid = m_form.valid();
    m_save->setEnabled(valid);
    m_add->setEnabled(valid);
}
