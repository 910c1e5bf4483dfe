#include "NDI/NDIPreviewPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <charconv>

#include "NDI/NDIPreview.h"
#include "Ui/Icons.h"
#include "Ui/Ui.h"

namespace {

// "%.2f" without the locale's decimal comma.
QString twoDecimals(double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
    return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
}

}  // namespace

NDIPreviewPanel::NDIPreviewPanel(NDIPreview& preview, std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_preview(preview), m_closeAction(std::move(close)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    m_title = Ui::plainLabel(QString(), this);
    m_title->setObjectName(QStringLiteral("previewTitle"));
    QFont headline = m_title->font();
    headline.setBold(true);
    m_title->setFont(headline);
    names->addWidget(m_title);
    m_machine = Ui::secondaryLabel(QString(), this);
    m_machine->setObjectName(QStringLiteral("previewMachine"));
    names->addWidget(m_machine);
    header->addLayout(names, 1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("closePreview"));
    m_close->setAutoRaise(true);
    Icons::setButtonSymbol(m_close, "xmark.circle.fill", QStringLiteral("Close preview"));
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (m_closeAction) m_closeAction();
    });
    header->addWidget(m_close, 0, Qt::AlignTop);
    layout->addLayout(header);

    m_picture = new QWidget(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setAutoFillBackground(true);
    QPalette black = m_picture->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_picture->setPalette(black);
    auto* pictureLayout = new QVBoxLayout(m_picture);
    pictureLayout->setSpacing(6);
    m_image = new QLabel(m_picture);
    m_image->setObjectName(QStringLiteral("image"));
    m_image->setAlignment(Qt::AlignCenter);
    // The picture follows the box; its pixels hold no width of their own.
    m_image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    pictureLayout->addWidget(m_image, 1);
    m_spinner = new QProgressBar(m_picture);
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setMaximumWidth(60);
    pictureLayout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_status = Ui::plainLabel(QString(), m_picture);
    m_status->setObjectName(QStringLiteral("previewStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setContentsMargins(8, 0, 8, 0);
    m_status->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 178);"));
    pictureLayout->addWidget(m_status);
    layout->addWidget(m_picture);

    m_caption = Ui::secondaryLabel(QString(), this);
    m_caption->setObjectName(QStringLiteral("previewCaption"));
    layout->addWidget(m_caption);
    QLabel* note = Ui::secondaryLabel(
        QStringLiteral("Low-bandwidth preview stream \u2014 the full-quality feed isn't pulled."), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);

    connect(&m_preview, &NDIPreview::changed, this, &NDIPreviewPanel::redraw);
    redraw();
}

void NDIPreviewPanel::setTitle(const QString& title, const QString& machine) {
    Ui::setPlainText(m_title, title);
    Ui::setPlainText(m_machine, machine);
}

void NDIPreviewPanel::redraw() {
    const bool hasImage = m_preview.image().has_value();
    m_image->setVisible(hasImage);
    const QString status = m_preview.status().value_or(QString());
    m_status->setVisible(!hasImage);
    m_spinner->setVisible(!hasImage && status == QString::fromUtf8(NDIPreview::connectingText));
    Ui::setPlainText(m_status, status);
    drawPicture();

    const auto& size = m_preview.size();
    m_caption->setVisible(size.has_value());
    if (size) {
        QString caption = QStringLiteral("%1\u00D7%2 preview").arg(size->w).arg(size->h);
        if (const auto& fps = m_preview.fps()) caption += QStringLiteral(" \u00B7 ") + twoDecimals(*fps) + QStringLiteral(" fps");
        Ui::setPlainText(m_caption, caption);
    }
}

void NDIPreviewPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    drawPicture();
}

void NDIPreviewPanel::drawPicture() {
    // 16:9 across the panel's width. The picture is scaled to that box, not to the label's current size: a
    // label shown a moment ago has not been laid out yet, and a first or last picture would stay small.
    const int width = std::max(1, m_picture->width());
    m_picture->setFixedHeight(width * 9 / 16);
    const QSize box = QSize(width, width * 9 / 16).shrunkBy(m_picture->layout()->contentsMargins()).expandedTo(QSize(1, 1));
    if (const auto& image = m_preview.image())
        m_image->setPixmap(QPixmap::fromImage(*image).scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_image->clear();
}
