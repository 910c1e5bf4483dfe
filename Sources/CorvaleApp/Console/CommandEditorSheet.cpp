#include "Console/CommandEditorSheet.h"

#include <QAbstractTextDocumentLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "Console/CommandEditorRules.h"
#include "Platform/QtText.h"
#include "Ui/StateColors.h"

namespace {

// A payload field that grows with its text from one line to four: the lines as shown, a long command
// wrapped over several counting as several.
class GrowingTextEdit : public QPlainTextEdit {
public:
    GrowingTextEdit() {
        setTabChangesFocus(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The plain-text layout measures the document in lines; it tells when that changes (typing, or a
        // new width that wraps the text differently).
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { updateGeometry(); });
    }
    int shownLines() const {
        const int wrapped = int(std::ceil(document()->documentLayout()->documentSize().height()));
        return std::clamp(std::max(wrapped, int(document()->blockCount())), 1, 4);
    }
    QSize sizeHint() const override {
        const int height =
            fontMetrics().lineSpacing() * shownLines() + 2 * (frameWidth() + int(document()->documentMargin()));
        return {QPlainTextEdit::sizeHint().width(), height};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

}  // namespace

CommandEditorSheet::CommandEditorSheet(ConsoleCommand command, SaveAction onSave, QWidget* parent)
    : QDialog(parent), m_command(std::move(command)), m_onSave(std::move(onSave)) {
    setModal(true);
    setFixedWidth(520);
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

    m_name = new QLineEdit(qs(m_command.name));
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_command.name = text.toStdString();
        refresh();
    });
    form->addRow(QStringLiteral("Button name"), m_name);

    auto* formats = new QWidget;
    auto* formatRow = new QHBoxLayout(formats);
    formatRow->setContentsMargins(0, 0, 0, 0);
    formatRow->setSpacing(0);
    m_format = new QButtonGroup(this);
    for (const auto format : allCases<ConsolePayload::Format>()) {
        static const char* titles[] = {"Text", "Hex", "OSC"};
        auto* button = new QToolButton;
        button->setText(QString::fromLatin1(titles[int(format)]));
        button->setCheckable(true);
        button->setChecked(format == m_command.format);
        m_format->addButton(button, int(format));
        formatRow->addWidget(button);
    }
    formatRow->addStretch();
    connect(m_format, &QButtonGroup::idClicked, this, [this](int id) { chooseFormat(ConsolePayload::Format(id)); });
    form->addRow(QStringLiteral("Format"), formats);

    m_path = new QLineEdit(qs(m_command.path.value_or(std::string())));
    m_path->setPlaceholderText(QStringLiteral("e.g. /sony/audio"));
    m_path->setFont(mono);
    connect(m_path, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_command.path = CommandEditorRules::storedPath(text.toStdString());
        refresh();
    });
    form->addRow(QStringLiteral("HTTP path (HTTP devices only)"), m_path);

    m_payload = new GrowingTextEdit;
    m_payload->setFont(mono);
    m_payload->setPlainText(qs(m_command.payload));
    connect(m_payload, &QPlainTextEdit::textChanged, this, [this] {
        m_command.payload = m_payload->toPlainText().toStdString();
        refresh();
    });
    form->addRow(QStringLiteral("Command"), m_payload);

    m_ending = new QComboBox;
    for (const auto ending : allCases<ConsolePayload::LineEnding>()) m_ending->addItem(qs(ConsolePayload::label(ending)));
    m_ending->setCurrentIndex(int(m_command.ending));
    connect(m_ending, &QComboBox::activated, this, [this](int index) {
        m_command.ending = ConsolePayload::LineEnding(index);
        refresh();
    });
    form->addRow(QStringLiteral("Line ending"), m_ending);

    m_checksum = new QComboBox;
    for (const auto checksum : allCases<ConsolePayload::Checksum>()) m_checksum->addItem(qs(ConsolePayload::label(checksum)));
    m_checksum->setCurrentIndex(int(m_command.checksum.value_or(ConsolePayload::Checksum::none)));
    connect(m_checksum, &QComboBox::activated, this, [this](int index) {
        m_command.checksum = CommandEditorRules::storedChecksum(ConsolePayload::Checksum(index));
        refresh();
    });
    m_checksumLabel = new QLabel(QStringLiteral("Checksum / framing"));
    form->addRow(m_checksumLabel, m_checksum);

    m_preview = new QLabel;
    QFont small = mono;
    small.setPointSizeF(mono.pointSizeF() * 0.85);
    m_preview->setFont(small);
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_preview->setWordWrap(true);
    m_preview->setMaximumHeight(QFontMetrics(small).lineSpacing() * 3 + 2);
    form->addRow(QStringLiteral("Bytes sent"), m_preview);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 12, 12, 12);
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_save = new QPushButton(QStringLiteral("Save"));
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &CommandEditorSheet::save);
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);
    auto* formBox = new QWidget;
    formBox->setLayout(form);
    form->setContentsMargins(16, 4, 16, 4);
    column->addWidget(formBox);
    column->addLayout(buttons);
    refresh();
}

void CommandEditorSheet::chooseFormat(ConsolePayload::Format format) {
    m_command.format = format;
    if (auto* button = m_format->button(int(format))) button->setChecked(true);
    refresh();
}

void CommandEditorSheet::refresh() {
    // The checksum row is hidden for OSC, but the kind chosen stays and still frames the bytes.
    const bool showsChecksum = CommandEditorRules::showsChecksum(m_command.format);
    m_checksumLabel->setVisible(showsChecksum);
    m_checksum->setVisible(showsChecksum);
    const auto preview = CommandEditorRules::preview(m_command);
    m_preview->setText(QString::fromStdString(preview.text));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText,
                     preview.invalid ? StateColors::red() : palette.color(QPalette::Disabled, QPalette::WindowText));
    m_preview->setPalette(palette);
    m_save->setEnabled(CommandEditorRules::canSave(m_command));
    adjustSize();
}

void CommandEditorSheet::save() {
    if (!CommandEditorRules::canSave(m_command)) return;
    if (m_onSave) m_onSave(m_command);
    accept();
}
