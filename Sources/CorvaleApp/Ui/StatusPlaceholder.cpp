#include "Ui/StatusPlaceholder.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

QWidget* column(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(10);
    layout->addStretch(1);
    return page;
}

}  // namespace

StatusPlaceholder::StatusPlaceholder(QWidget* parent, Retry retry) : QWidget(parent), m_retryShown(retry) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget;
    layout->addWidget(m_pages);

    m_connecting = column(new QWidget);
    auto* spinner = new QProgressBar;
    spinner->setRange(0, 0);  // busy
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    auto* connectingLayout = static_cast<QVBoxLayout*>(m_connecting->layout());
    connectingLayout->addWidget(spinner, 0, Qt::AlignHCenter);
    QLabel* connectingText = Ui::secondaryLabel(QStringLiteral("Connecting\u2026"));
    connectingText->setObjectName(QStringLiteral("placeholderConnecting"));
    connectingLayout->addWidget(connectingText, 0, Qt::AlignHCenter);
    connectingLayout->addStretch(1);
    m_pages->addWidget(m_connecting);

    m_message = column(new QWidget);
    auto* messageLayout = static_cast<QVBoxLayout*>(m_message->layout());
    m_icon = new QLabel;
    m_icon->setObjectName(QStringLiteral("placeholderIcon"));
    messageLayout->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_text = Ui::secondaryLabel(QString());
    m_text->setObjectName(QStringLiteral("placeholderText"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignHCenter);
    messageLayout->addWidget(m_text);
    m_retry = Ui::secondaryLabel(QStringLiteral("Retrying every few seconds."));
    m_retry->setObjectName(QStringLiteral("placeholderRetry"));
    QFont small = m_retry->font();
    small.setPointSizeF(small.pointSizeF() > 0 ? small.pointSizeF() * 0.85 : 9);
    m_retry->setFont(small);
    QColor tertiary = StateColors::grey();
    tertiary.setAlphaF(0.6f);
    m_retry->setStyleSheet(QStringLiteral("color: rgba(%1,%2,%3,%4);")
                               .arg(tertiary.red())
                               .arg(tertiary.green())
                               .arg(tertiary.blue())
                               .arg(tertiary.alpha()));
    messageLayout->addWidget(m_retry, 0, Qt::AlignHCenter);
    messageLayout->addStretch(1);
    m_pages->addWidget(m_message);
}

void StatusPlaceholder::setStatus(const LineStatus& status, const QString& idle, const std::string& icon) {
    if (status.is(LineStatus::Kind::connecting)) {
        m_pages->setCurrentWidget(m_connecting);
        return;
    }
    m_pages->setCurrentWidget(m_message);
    const bool failed = status.is(LineStatus::Kind::failed);
    const std::string symbol = failed ? std::string("exclamationmark.triangle") : icon;
    m_icon->setVisible(!symbol.empty());
    if (!symbol.empty()) Icons::setSymbol(m_icon, symbol, StateColors::grey(), 44);
    Ui::setPlainText(m_text, failed ? QString::fromStdString(status.message) : idle);
    m_text->setVisible(!m_text->text().isEmpty());
    m_retry->setVisible(failed && m_retryShown == Retry::shown);
}
