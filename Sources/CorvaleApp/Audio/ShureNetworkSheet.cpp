#include "Audio/ShureNetworkSheet.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Audio/ShureBackdrop.h"
#include "Platform/QtText.h"
#include "Ui/FirstField.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

using namespace ShureWireless;

namespace {

QLabel* caption(const QString& text, QWidget* parent, std::optional<QColor> color = std::nullopt) {
    auto* label = Ui::plainLabel(text, parent);
    QFont f = label->font();
    f.setPointSizeF(std::max(7.0, f.pointSizeF() - 2));
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color.value_or(label->palette().color(QPalette::PlaceholderText)));
    label->setPalette(p);
    return label;
}

}  // namespace

ShureNetworkSheet::ShureNetworkSheet(ShureReceiverClient& client, std::function<void(const QString&)> move,
                                     std::optional<ShureNetworkProbe::Result> probe, std::shared_ptr<ShureClock> clock,
                                     QWidget* parent)
    : QDialog(parent), m_controller(client, std::move(move), std::move(probe), std::move(clock)) {
    setWindowTitle(tr("Network Settings"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(460);
    // An address is what a person types first, not the Refresh button or a mode's choice before it.
    FirstField::follow(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(Ui::sectionTitle(tr("Network Settings"), this));
    m_subtitle = caption(QString(), this);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    m_refresh = new QPushButton(tr("Refresh"), this);
    m_refresh->setAutoDefault(false);
    connect(m_refresh, &QPushButton::clicked, &m_controller, &ShureNetworkSheetController::refresh);
    header->addWidget(m_refresh, 0, Qt::AlignTop);
    column->addLayout(header);

    if (const auto box = m_controller.modeBox()) {
        m_modeBox = new ShureBackdrop::Box(0.08, 8, this);
        auto* lines = new QVBoxLayout(m_modeBox);
        lines->setContentsMargins(10, 10, 10, 10);
        lines->setSpacing(2);
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(Ui::secondaryLabel(tr("Network mode"), m_modeBox));
        auto* title = Ui::plainLabel(qs(box->title), m_modeBox);
        QFont medium = title->font();
        medium.setWeight(QFont::Medium);
        title->setFont(medium);
        row->addWidget(title);
        if (box->inferred) row->addWidget(caption(tr("(from its IP settings)"), m_modeBox));
        row->addStretch(1);
        lines->addLayout(row);
        lines->addWidget(caption(qs(box->ports), m_modeBox));
        auto* note = caption(qs(Screen::modeNote), m_modeBox);
        note->setWordWrap(true);
        lines->addWidget(note);
        column->addWidget(m_modeBox);
    }

    m_blocks = new QVBoxLayout;
    m_blocks->setSpacing(14);
    column->addLayout(m_blocks);
    m_secondaryNote = caption(qs(Screen::secondaryNote), this);
    m_secondaryNote->setWordWrap(true);
    column->addWidget(m_secondaryNote);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    m_done = new QPushButton(tr("Done"), this);
    m_done->setAutoDefault(false);
    connect(m_done, &QPushButton::clicked, this, &QDialog::reject);  // Escape does the same
    footer->addWidget(m_done);
    column->addLayout(footer);

    connect(&m_controller, &ShureNetworkSheetController::editorsChanged, this, &ShureNetworkSheet::redraw);
    connect(&m_controller, &ShureNetworkSheetController::closeRequested, this, &QDialog::reject);
    connect(&client, &ShureReceiverClient::statusChanged, this, &ShureNetworkSheet::redraw);
    connect(&client, &ShureReceiverClient::receiverChanged, this, &ShureNetworkSheet::redraw);
    redraw();
}

const ShureNetworkSheet::EditorWidgets* ShureNetworkSheet::editor(Interface interface) const {
    const auto found = m_editors.find(interface);
    return found == m_editors.end() || !found->second.box || found->second.box->isHidden() ? nullptr : &found->second;
}

ShureNetworkSheet::EditorWidgets& ShureNetworkSheet::makeBlock(Interface interface) {
    auto& w = m_editors[interface];
    auto* reading = new QWidget(this);
    auto* readingRow = new QHBoxLayout(reading);
    readingRow->setContentsMargins(0, 0, 0, 0);
    readingRow->setSpacing(6);
    auto* progress = new QProgressBar(reading);
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(40, 8);
    readingRow->addWidget(progress);
    readingRow->addWidget(caption(qs(Screen::readingText(interface)), reading));
    readingRow->addStretch(1);
    w.reading = reading;
    m_blocks->addWidget(reading);

    auto* box = new ShureBackdrop::Box(0.07, 10, this);
    w.box = box;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* title = new QHBoxLayout;
    auto* name = Ui::plainLabel(qs(label(interface)), box);
    QFont semibold = name->font();
    semibold.setWeight(QFont::DemiBold);
    name->setFont(semibold);
    title->addWidget(name);
    title->addStretch(1);
    QColor tertiary = palette().color(QPalette::PlaceholderText);
    tertiary.setAlphaF(0.6);
    w.mac = caption(QString(), box, tertiary);
    w.mac->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    w.mac->setTextInteractionFlags(Qt::TextSelectableByMouse);
    title->addWidget(w.mac);
    column->addLayout(title);

    auto* choice = new QHBoxLayout;
    w.dhcp = new QRadioButton(tr("DHCP (automatic)"), box);
    w.manual = new QRadioButton(tr("Manual"), box);
    auto* group = new QButtonGroup(box);
    group->addButton(w.dhcp);
    group->addButton(w.manual);
    choice->addWidget(w.dhcp);
    choice->addWidget(w.manual);
    choice->addStretch(1);
    column->addLayout(choice);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    const auto field = [&](int row, const QString& name, QLineEdit*& edit, const QString& prompt) {
        grid->addWidget(caption(name, box), row, 0);
        edit = new QLineEdit(box);
        edit->setPlaceholderText(prompt);
        edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        grid->addWidget(edit, row, 1);
        connect(edit, &QLineEdit::textEdited, this, [this, interface] { fieldsEdited(interface); });
        connect(edit, &QLineEdit::returnPressed, this, [this, interface] { prepare(interface); });
    };
    field(0, tr("IP address"), w.ip, QString());
    field(1, tr("Subnet mask"), w.mask, QString());
    field(2, tr("Gateway"), w.gateway, tr("None"));
    column->addLayout(grid);
    connect(w.dhcp, &QRadioButton::toggled, this, [this, interface] { fieldsEdited(interface); });

    w.error = caption(QString(), box, StateColors::red());
    w.error->setWordWrap(true);
    column->addWidget(w.error);

    auto* footer = new QHBoxLayout;
    w.dhcpNote = caption(qs(Screen::dhcpNote), box);
    footer->addWidget(w.dhcpNote);
    footer->addStretch(1);
    w.revert = new QPushButton(tr("Revert"), box);
    w.revert->setAutoDefault(false);
    connect(w.revert, &QPushButton::clicked, this, [this, interface] { m_controller.revert(interface); });
    footer->addWidget(w.revert);
    w.apply = new QPushButton(tr("Apply\u2026"), box);
    w.apply->setAutoDefault(false);
    connect(w.apply, &QPushButton::clicked, this, [this, interface] { prepare(interface); });
    footer->addWidget(w.apply);
    column->addLayout(footer);
    m_blocks->addWidget(box);
    return w;
}

void ShureNetworkSheet::redraw() {
    Ui::setPlainText(m_subtitle, QString::fromStdString(m_controller.subtitle()));
    m_refresh->setEnabled(m_controller.connected());
    std::map<Interface, bool> shown;
    bool editorAppeared = false;
    for (const auto& block : m_controller.blocks()) {
        auto found = m_editors.find(block.interface);
        auto& w = found == m_editors.end() ? makeBlock(block.interface) : found->second;
        w.reading->setVisible(block.kind == Screen::Block::Kind::reading);
        editorAppeared = editorAppeared || (block.kind == Screen::Block::Kind::editor && !w.box->isVisibleTo(this));
        w.box->setVisible(block.kind == Screen::Block::Kind::editor);
        if (block.kind == Screen::Block::Kind::editor) drawEditor(block.interface, w);
        shown[block.interface] = true;
    }
    // An interface the model no longer has.
    for (auto& [interface, w] : m_editors)
        if (!shown.count(interface)) {
            w.reading->hide();
            w.box->hide();
        }
    m_secondaryNote->setVisible(m_controller.showsSecondaryNote());
    adjustSize();
    // The fields came once the receiver had answered, after the sheet had opened.
    if (editorAppeared && isVisible()) FirstField::give(this);
}

void ShureNetworkSheet::drawEditor(Interface interface, EditorWidgets& w) {
    const auto* e = m_controller.editor(interface);
    if (!e) return;
    Ui::setPlainText(w.mac, QString::fromStdString(e->current.mac));
    const QSignalBlocker b1(w.dhcp), b2(w.manual);
    w.dhcp->setChecked(e->fields.dhcp);
    w.manual->setChecked(!e->fields.dhcp);
    for (auto [edit, text] : {std::pair{w.ip, &e->fields.ip}, {w.mask, &e->fields.mask}, {w.gateway, &e->fields.gateway}}) {
        if (edit->text().toStdString() != *text) edit->setText(QString::fromStdString(*text));
        edit->setEnabled(!e->fields.dhcp);
    }
    Ui::setPlainText(w.error, QString::fromStdString(e->error.value_or(std::string())));
    w.error->setVisible(e->error.has_value());
    w.dhcpNote->setVisible(e->fields.dhcp && e->current.dhcp);
    w.revert->setEnabled(m_controller.changed(interface));
    w.apply->setEnabled(m_controller.canApply(interface));
}

void ShureNetworkSheet::fieldsEdited(Interface interface) {
    auto& w = m_editors.at(interface);
    m_controller.setFields(interface, {w.dhcp->isChecked(), w.ip->text().toStdString(), w.mask->text().toStdString(),
                                       w.gateway->text().toStdString()});
    drawEditor(interface, w);
}

void ShureNetworkSheet::prepare(Interface interface) {
    m_controller.prepare(interface);
    const auto* e = m_controller.editor(interface);
    if (!e || !e->confirm || m_confirmation) return;
    auto* box = Ui::messageBox(QMessageBox::Warning, QString::fromStdString(Screen::confirmTitle(interface)),
                               QString::fromStdString(Screen::warning(interface, e->fields)), this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    auto* apply = box->addButton(tr("Apply"), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    connect(box, &QMessageBox::finished, this, [this, box, apply, interface] {
        if (box->clickedButton() == apply)
            m_controller.apply(interface);
        else
            m_controller.cancel(interface);
    });
    m_confirmation = box;
    box->open();
}
