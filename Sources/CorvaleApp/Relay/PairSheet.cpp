#include "Relay/PairSheet.h"

#include <QFontDatabase>
#include <QLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "Relay/WindowsRelayService.h"
#include "Ui/SymbolText.h"
#include "Ui/Ui.h"

PairSheet::PairSheet(WindowsRelayService& service, WindowsPCsList::PairTarget target, QWidget* parent)
    : QDialog(parent), m_service(service), m_target(std::move(target)) {
    setWindowTitle(QStringLiteral("Pair"));
    setFixedWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(14);
    layout->setContentsMargins(20, 20, 20, 20);

    QLabel* title = Ui::plainLabel(QStringLiteral("Pair with ") + QString::fromStdString(m_target.name));
    title->setObjectName(QStringLiteral("title"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    layout->addWidget(title);

    QLabel* help = Ui::secondaryLabel(QStringLiteral(
        "On the PC, choose Pair a Mac\u2026 in the Vantrel Relay tray menu, then type the 6-digit code it shows."));
    help->setWordWrap(true);
    layout->addWidget(help);

    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("code"));
    m_code->setAccessibleName(QStringLiteral("Code"));
    m_code->setPlaceholderText(QStringLiteral("123 456"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(26);
    mono.setWeight(QFont::DemiBold);
    m_code->setFont(mono);
    // Its size is its own: a message appearing below never squeezes the digits.
    m_code->setFixedSize(180, m_code->sizeHint().height());
    layout->addWidget(m_code);

    m_errorLabel = new SymbolText("exclamationmark.triangle.fill", QString(), QColor(230, 126, 0), this);
    m_errorLabel->setObjectName(QStringLiteral("error"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->textLabel()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_errorLabel->hide();
    layout->addWidget(m_errorLabel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pair = new QPushButton(QStringLiteral("Pair"), this);
    // Return belongs to the code field, which tries whatever was typed; no button takes it as well.
    m_cancel->setAutoDefault(false);
    m_pair->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_pair);
    m_spinner = new QProgressBar(this);
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(40, 12);
    m_spinner->hide();
    buttons->addWidget(m_spinner);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pair, &QPushButton::clicked, this, &PairSheet::go);
    connect(m_code, &QLineEdit::returnPressed, this, &PairSheet::go);
    connect(m_code, &QLineEdit::textChanged, this, &PairSheet::showState);
    showState();
}

void PairSheet::go() {
    // One attempt at a time (Return during an attempt is ignored), and none once paired.
    if (m_busy || m_keyNotKept) return;
    m_busy = true;
    m_error.clear();
    showState();
    QPointer<PairSheet> self(this);
    m_service.pair(QString::fromStdString(m_target.host), m_target.port, m_code->text(),
                   [self](const WindowsRelayService::PairResult& result) {
                       // Closing the sheet does not stop the attempt; a closed sheet just has nothing to show.
                       if (!self) return;
                       self->m_busy = false;
                       if (result.relay && !result.keyKept) {
                           self->m_keyNotKept = true;
                           self->m_error = WindowsRelayService::keyNotKeptText;
                           emit self->paired();
                       } else if (result.relay) {
                           emit self->paired();
                           self->accept();
                       } else {
                           self->m_error = result.failure;
                       }
                       self->showState();
                   });
}

void PairSheet::showState() {
    m_pair->setEnabled(!m_keyNotKept && WindowsPCsList::canPair(m_code->text().toStdString(), m_busy));
    m_cancel->setText(m_keyNotKept ? QStringLiteral("Done") : QStringLiteral("Cancel"));
    m_spinner->setVisible(m_busy);
    if (m_error.isEmpty()) {
        m_errorLabel->hide();
    } else {
        m_errorLabel->setText(m_error);
        m_errorLabel->show();
    }
    // The sheet grows with a message of several lines (its width stays), rather than squeezing its rows.
    layout()->activate();
    int needed = layout()->totalMinimumSize().height();
    if (layout()->hasHeightForWidth()) needed = std::max(needed, layout()->totalHeightForWidth(width()));
    if (needed > height()) resize(width(), needed);
}
