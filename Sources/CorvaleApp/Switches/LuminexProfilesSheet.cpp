#include "Switches/LuminexProfilesSheet.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Platform/QtText.h"
#include "Switches/LuminexWidgets.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

LuminexProfilesSheet::LuminexProfilesSheet(LuminexService& lx, const Uuid& sw, QWidget* parent)
    : QDialog(parent), m_lx(lx), m_sw(sw) {
    setObjectName(QStringLiteral("luminexProfilesSheet"));
    setWindowTitle(QStringLiteral("Profiles"));
    setFixedWidth(480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(LuminexWidgets::sheetTitle(QStringLiteral("Profiles"), this));
    auto* about = LuminexWidgets::small(QStringLiteral("A profile is a saved copy of the switch's settings. Save the current "
                                                       "settings to a slot, or recall one (this switch keeps its IP address)."),
                                        this);
    about->setWordWrap(true);
    layout->addWidget(about);
    m_errorLine = DetailWidgets::message(QString(), "exclamationmark.triangle.fill", StateColors::orange());
    layout->addWidget(m_errorLine);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(260);
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(6, 6, 6, 6);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(4);
    innerLayout->addLayout(m_rows);
    innerLayout->addStretch(1);
    scroll->setWidget(inner);
    layout->addWidget(scroll);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(done);
    layout->addLayout(bottom);
    redraw();
    load();
}

void LuminexProfilesSheet::load() {
    QPointer<LuminexProfilesSheet> self(this);
    m_lx.profiles(m_sw, [self](const LuminexService::Profiles& result) {
        if (!self) return;
        ++self->m_loads;
        if (result.failure) {
            self->m_error = result.failure->message;
        } else {
            self->m_profiles = result.list;
            self->m_error.reset();
        }
        self->redraw();
    });
}

QWidget* LuminexProfilesSheet::row(std::int64_t slot) const {
    return findChild<QWidget*>(QStringLiteral("slot-%1").arg(slot));
}

void LuminexProfilesSheet::redraw() {
    if (m_error) DetailWidgets::setMessage(m_errorLine, qs(*m_error), "exclamationmark.triangle.fill", StateColors::orange());
    m_errorLine->setVisible(m_error.has_value());
    while (auto* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& profile : m_profiles) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("slot-%1").arg(profile.id));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* slot = Ui::secondaryLabel(qs(LuminexScreen::slotText(profile)), row);
        slot->setFont(DetailWidgets::monospacedFont(slot->font()));
        line->addWidget(slot);
        auto* name = profile.name ? Ui::plainLabel(qs(*profile.name), row) : Ui::secondaryLabel(QStringLiteral("Empty"), row);
        name->setObjectName(QStringLiteral("name"));
        line->addWidget(name);
        if (profile.isProtected) {
            auto* lock = Icons::symbolLabel("lock.fill", palette().color(QPalette::PlaceholderText), 11);
            lock->setObjectName(QStringLiteral("lock"));
            line->addWidget(lock);
        }
        line->addStretch(1);
        auto* save = new QPushButton(QStringLiteral("Save Here\u2026"), row);
        save->setObjectName(QStringLiteral("save"));
        save->setEnabled(LuminexScreen::canSave(profile));
        connect(save, &QPushButton::clicked, this, [this, profile] { askSave(profile); });
        line->addWidget(save);
        auto* recall = new QPushButton(QStringLiteral("Recall\u2026"), row);
        recall->setObjectName(QStringLiteral("recall"));
        recall->setEnabled(LuminexScreen::canRecall(profile));
        connect(recall, &QPushButton::clicked, this, [this, profile] { askRecall(profile); });
        line->addWidget(recall);
        m_rows->addWidget(row);
    }
}

void LuminexProfilesSheet::askSave(const Luminex::Profile& profile) {
    if (m_saveDialog) m_saveDialog->deleteLater();
    m_saveDialog = new QDialog(this);
    m_saveDialog->setObjectName(QStringLiteral("luminexSaveProfile"));
    m_saveDialog->setWindowTitle(qs(LuminexScreen::saveTitle(profile)));
    auto* layout = new QVBoxLayout(m_saveDialog);
    layout->addWidget(LuminexWidgets::sheetTitle(qs(LuminexScreen::saveTitle(profile)), m_saveDialog));
    if (const auto message = LuminexScreen::saveMessage(profile)) layout->addWidget(Ui::plainLabel(qs(*message), m_saveDialog));
    m_saveName = new QLineEdit(m_saveDialog);
    m_saveName->setPlaceholderText(QStringLiteral("Profile name"));
    m_saveName->setText(qs(profile.name.value_or("")));
    layout->addWidget(m_saveName);
    auto* buttons = new QDialogButtonBox(m_saveDialog);
    auto* save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    save->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, m_saveDialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, m_saveDialog, &QDialog::reject);
    layout->addWidget(buttons);
    const std::int64_t slot = profile.id;
    connect(m_saveDialog, &QDialog::finished, this, [this, slot](int result) {
        auto* dialog = m_saveDialog;
        const std::string name = m_saveName ? m_saveName->text().toStdString() : std::string();
        m_saveDialog = nullptr;
        m_saveName = nullptr;
        if (dialog) dialog->deleteLater();
        if (result != QDialog::Accepted) return;
        // The name goes exactly as typed; the list is read again whatever the outcome.
        QPointer<LuminexProfilesSheet> self(this);
        m_lx.saveProfile(m_sw, slot, name, [self](bool) {
            if (self) self->load();
        });
    });
    m_saveDialog->open();
}

void LuminexProfilesSheet::askRecall(const Luminex::Profile& profile) {
    if (m_recall) m_recall->deleteLater();
    m_recall = Ui::messageBox(QMessageBox::Warning, qs(LuminexScreen::recallTitle(profile)),
                              QStringLiteral("Every port, group and setting changes to the profile's. Traffic may drop while the "
                                             "switch applies it. Unsaved changes are lost."),
                              this);
    m_recall->setObjectName(QStringLiteral("luminexRecallProfile"));
    auto* confirm = m_recall->addButton(QStringLiteral("Recall"), QMessageBox::DestructiveRole);
    m_recall->addButton(QMessageBox::Cancel);
    m_recall->setDefaultButton(QMessageBox::Cancel);
    const std::int64_t slot = profile.id;
    connect(m_recall, &QMessageBox::finished, this, [this, confirm, slot] {
        auto* box = m_recall;
        const bool confirmed = box && box->clickedButton() == confirm;
        m_recall = nullptr;
        if (box) box->deleteLater();
        if (!confirmed) return;
        QPointer<LuminexProfilesSheet> self(this);
        m_lx.recallProfile(m_sw, slot, [self](bool) {
            if (self) self->accept();
        });
    });
    m_recall->open();
}
