#include "DMX/DMXScenesPanel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "DMX/DMXSceneRow.h"
#include "DMX/DMXSceneStore.h"
#include "DMX/DMXViewerController.h"
#include "DMX/DMXViewerRules.h"
#include "Ui/ElidedLabel.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

QFont captionFont(const QWidget* w) {
    QFont f = w->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    return f;
}

// Closes the open dialog, if any; the field is cleared first, so the dialog's own finish handler sees
// that it is no longer the panel's and does nothing.
template <class Dialog>
void dismiss(Dialog*& field) {
    Dialog* dialog = field;
    if (!dialog) return;
    field = nullptr;
    dialog->close();
    dialog->deleteLater();
}

}  // namespace

DMXScenesPanel::DMXScenesPanel(DMXViewerController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    auto* title = Ui::sectionTitle(QStringLiteral("Scenes"), this);
    header->addWidget(title);
    header->addStretch(1);
    m_capture = new QPushButton(Icons::icon("camera"), QStringLiteral("Capture"), this);
    m_capture->setFont(captionFont(this));
    connect(m_capture, &QPushButton::clicked, this, [this] { m_controller.capture(); });
    header->addWidget(m_capture);
    layout->addLayout(header);

    m_playingLine = new QWidget(this);
    auto* playing = new QHBoxLayout(m_playingLine);
    playing->setContentsMargins(0, 4, 0, 0);
    auto* dot = new QLabel(QStringLiteral("\u25CF"), m_playingLine);
    dot->setStyleSheet(QStringLiteral("color: %1;").arg(StateColors::green().name()));
    playing->addWidget(dot);
    m_playingText = new ElidedLabel(QString(), m_playingLine);
    m_playingText->setFont(captionFont(this));
    playing->addWidget(m_playingText, 1);
    m_stop = new QPushButton(QStringLiteral("Stop"), m_playingLine);
    m_stop->setFont(captionFont(this));
    connect(m_stop, &QPushButton::clicked, this, [this] { m_controller.stopPlayback(); });
    playing->addWidget(m_stop);
    layout->addWidget(m_playingLine);

    m_playError = Ui::plainLabel(QString(), this);
    m_playError->setFont(captionFont(this));
    m_playError->setWordWrap(true);
    m_playError->setStyleSheet(QStringLiteral("color: %1;").arg(StateColors::orange().name()));
    layout->addWidget(m_playError);

    m_hint = Ui::secondaryLabel(
        QStringLiteral("Capture saves the look on every universe you're receiving. Play holds it on the network."), this);
    m_hint->setFont(captionFont(this));
    m_hint->setWordWrap(true);
    layout->addWidget(m_hint);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(list);
    m_rowsLayout->setContentsMargins(0, 4, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    DMXSceneStore& store = m_controller.store();
    connect(&store, &DMXSceneStore::scenesChanged, this, &DMXScenesPanel::rebuildRows);
    connect(&store, &DMXSceneStore::playingChanged, this, &DMXScenesPanel::rebuildRows);
    connect(&m_controller, &DMXViewerController::changed, this, &DMXScenesPanel::refresh);
    connect(&m_controller, &DMXViewerController::namingChanged, this, &DMXScenesPanel::followNaming);
    connect(&m_controller, &DMXViewerController::confirmDeleteChanged, this, &DMXScenesPanel::followDeletion);
    rebuildRows();
    refresh();
}

void DMXScenesPanel::refresh() {
    DMXSceneStore& store = m_controller.store();
    const bool canCapture = m_controller.canCapture();
    m_capture->setEnabled(canCapture);
    m_capture->setToolTip(canCapture ? QStringLiteral("Save every universe's current values as a scene")
                                     : QStringLiteral("Listen first \u2014 capture saves what's on the network"));
    const auto line = DMXViewerRules::playingLine(store.playing(), store.scenes());
    m_playingLine->setVisible(line.has_value());
    m_playingText->setFullText(line ? QString::fromStdString(*line) : QString());
    m_playError->setVisible(store.playError().has_value());
    Ui::setPlainText(m_playError, store.playError().value_or(QString()));
    m_hint->setVisible(store.scenes().empty());
    // A changed interface changes whether rows can play.
    const bool canPlay = m_controller.interfaceIP().has_value();
    for (DMXSceneRow* row : m_rows) {
        if (!(store.playing() && *store.playing() == row->scene().id)) row->playButton()->setEnabled(canPlay);
    }
}

void DMXScenesPanel::rebuildRows() {
    for (DMXSceneRow* row : m_rows) {
        m_rowsLayout->removeWidget(row);
        row->hide();  // gone from the list at once, not only once the event loop deletes it
        row->deleteLater();
    }
    m_rows.clear();
    DMXSceneStore& store = m_controller.store();
    const bool canPlay = m_controller.interfaceIP().has_value();
    int at = 0;
    for (const DMXScene& scene : store.scenes()) {
        const Uuid id = scene.id;
        DMXSceneRow::Actions actions;
        actions.play = [this, id] { m_controller.play(id); };
        actions.stop = [this] { m_controller.stopPlayback(); };
        actions.change = [this](const DMXScene& edited) { m_controller.change(edited); };
        actions.rename = [this, scene] { m_controller.rename(scene); };
        actions.remove = [this, scene] { m_controller.requestDelete(scene); };
        const bool playing = store.playing() && *store.playing() == id;
        auto* row = new DMXSceneRow(scene, playing, canPlay, std::move(actions));
        m_rowsLayout->insertWidget(at++, row);
        m_rows.push_back(row);
    }
    refresh();
}

void DMXScenesPanel::followNaming() {
    const auto& naming = m_controller.naming();
    if (!naming) {
        dismiss(m_namingDialog);
        return;
    }
    if (m_namingDialog) return;
    m_namingDialog = new QDialog(this);
    m_namingDialog->setWindowTitle(QStringLiteral("Name this scene"));
    m_namingDialog->setModal(true);
    auto* layout = new QVBoxLayout(m_namingDialog);
    auto* title = Ui::sectionTitle(QStringLiteral("Name this scene"), m_namingDialog);
    layout->addWidget(title);
    const auto message = m_controller.namingMessage();
    m_namingMessage = Ui::plainLabel(message ? QString::fromStdString(*message) : QString(), m_namingDialog);
    m_namingMessage->setVisible(message.has_value());
    layout->addWidget(m_namingMessage);
    auto* form = new QFormLayout;
    m_nameField = new QLineEdit(m_controller.name(), m_namingDialog);
    form->addRow(QStringLiteral("Name"), m_nameField);
    layout->addLayout(form);
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& text) { m_controller.setName(text); });
    auto* buttons = new QDialogButtonBox(m_namingDialog);
    QPushButton* save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    save->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, m_namingDialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, m_namingDialog, &QDialog::reject);
    QDialog* dialog = m_namingDialog;
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (m_namingDialog != dialog) return;
        // Any dismissal ends the naming; only Save stores.
        if (result == QDialog::Accepted) {
            m_controller.saveNaming();
        } else {
            m_controller.cancelNaming();
        }
    });
    m_namingDialog->open();
}

void DMXScenesPanel::followDeletion() {
    const auto& scene = m_controller.confirmDelete();
    if (!scene) {
        dismiss(m_confirm);
        return;
    }
    if (m_confirm) return;
    m_confirm = Ui::messageBox(QMessageBox::Warning, QString::fromStdString(DMXViewerRules::deleteTitle(*scene)),
                               QString(), this);
    QPushButton* remove = m_confirm->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    m_confirm->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QMessageBox* box = m_confirm;
    connect(box, &QMessageBox::finished, this, [this, box, remove] {
        if (m_confirm != box) return;
        if (box->clickedButton() == remove) {
            m_controller.confirmDeletion();
        } else {
            m_controller.cancelDeletion();
        }
    });
    m_confirm->open();
}
