#include "Ping/SpeedTestSection.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Foundation/Text.h"
#include "Platform/QtText.h"
#include "Ui/SymbolText.h"
#include "Ui/CollapsibleHeader.h"
#include "Ui/ElidedLabel.h"
#include "Ui/FlowLayout.h"
#include "Ping/SpeedTestRunner.h"
#include "Platform/Defaults.h"

namespace {

const QString dash = QStringLiteral("—");

QString mbps(double value) { return qs(Text::formatFixed(value, 1)) + QStringLiteral(" Mb/s"); }

QString rate(const std::optional<double>& bps) { return qs(SpeedTest::rate(bps)); }

QLabel* label(const QString& text, QWidget* parent, const QString& style = QString(), qreal scale = 1.0) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (!style.isEmpty()) l->setStyleSheet(style);
    if (scale != 1.0) {
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * scale);
        l->setFont(f);
    }
    return l;
}

const QString secondary = QStringLiteral("color: palette(placeholder-text);");

void setText(QLabel* l, const QString& text) {
    if (l->text() != text) l->setText(text);
}

}  // namespace

QString SpeedTestSection::responsiveness(const std::optional<SpeedTest::Result>& result) {
    if (!result) return dash;
    if (result->downResponsivenessRPM && result->upResponsivenessRPM)
        return QStringLiteral("↓") + qs(Text::formatFixed(*result->downResponsivenessRPM, 0)) + QStringLiteral(" ↑") +
               qs(Text::formatFixed(*result->upResponsivenessRPM, 0)) + QStringLiteral(" RPM");
    if (result->responsivenessRPM) return qs(Text::formatFixed(*result->responsivenessRPM, 0)) + QStringLiteral(" RPM");
    return dash;
}

QString SpeedTestSection::dateText(double secondsSinceReference) {
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>((secondsSinceReference + SpeedTest::referenceDateOffset) * 1000.0));
    const QLocale locale;
    return locale.toString(when.date(), QStringLiteral("d MMM yyyy")) + QStringLiteral(", ") +
           locale.toString(when.time(), QLocale::ShortFormat);
}

SpeedTestSection::SpeedTestSection(const ServiceInfo& info, SpeedTestRunner& runner, QWidget* parent)
    : QWidget(parent), m_info(info), m_device(qs(info.device.value_or(std::string()))), m_runner(runner) {
    m_collapsed = Defaults::boolValue(QString::fromLatin1(collapsedKey)).value_or(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    // Titled and placed as the pane's other sections are.
    m_header = new CollapsibleHeader(QStringLiteral("Internet speed"), QString(), this);
    m_header->setObjectName(QStringLiteral("speedTestHeader"));
    m_header->setCollapsed(m_collapsed);
    layout->addWidget(m_header);

    m_body = new QWidget(this);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);

    // The figures and the controls go on as many rows as the pane's width needs, never past its edge.
    auto* figuresBox = new QWidget(m_body);
    auto* figures = new FlowLayout(figuresBox, 24);
    figures->setContentsMargins(0, 2, 0, 2);
    auto block = [&](const QColor& color, std::string_view symbol, SymbolText*& title, QLabel*& value) {
        auto* cell = new QWidget(figuresBox);
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        title = new SymbolText(symbol, QString(), color, m_body);
        QFont small = title->textLabel()->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        title->textLabel()->setFont(small);
        value = label(dash, m_body);
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPointSizeF(value->font().pointSizeF() * 1.35);
        f.setWeight(QFont::Medium);
        value->setFont(f);
        column->addWidget(title);
        column->addWidget(value);
        figures->addWidget(cell);
    };
    SymbolText* latencyTitle = nullptr;
    SymbolText* rpmTitle = nullptr;
    const QColor faint = palette().color(QPalette::PlaceholderText);
    block(QColor(0, 122, 255), "arrow.down", m_downTitle, m_downValue);
    block(QColor(255, 149, 0), "arrow.up", m_upTitle, m_upValue);
    block(faint, "timer", latencyTitle, m_latencyValue);
    block(faint, "gauge.with.dots.needle.33percent", rpmTitle, m_rpmValue);
    latencyTitle->setText(QStringLiteral("Latency"));
    rpmTitle->setText(QStringLiteral("Responsiveness"));
    const QString rpmTip = QStringLiteral(
        "Round-trips per minute while the link is busy — higher is better. Low numbers mean calls and remote sessions will "
        "lag under load.");
    rpmTitle->setToolTip(rpmTip);
    m_rpmValue->setToolTip(rpmTip);
    body->addWidget(figuresBox);

    auto* controlsBox = new QWidget(m_body);
    auto* controls = new FlowLayout(controlsBox, 10);
    controls->setContentsMargins(0, 0, 0, 0);
    m_busy = new QProgressBar(m_body);
    m_busy->setRange(0, 0);
    m_busy->setFixedSize(60, 8);
    m_busy->setTextVisible(false);
    controls->addWidget(m_busy);
    m_elapsed = label(QString(), m_body, secondary);
    controls->addWidget(m_elapsed);
    m_stop = new QPushButton(QStringLiteral("Stop"), m_body);
    controls->addWidget(m_stop);
    m_run = new QPushButton(QStringLiteral("Run Speed Test"), m_body);
    controls->addWidget(m_run);
    m_other = label(QStringLiteral("Another interface is being tested."), m_body, secondary, 0.85);
    controls->addWidget(m_other);
    m_resultLine = label(QString(), m_body, secondary, 0.85);
    controls->addWidget(m_resultLine, FlowLayout::Placement::trailing);
    body->addWidget(controlsBox);

    m_error = label(QString(), m_body, QStringLiteral("color: rgb(255,149,0);"), 0.85);
    m_error->setWordWrap(true);
    body->addWidget(m_error);

    m_history = new QVBoxLayout;
    m_history->setSpacing(2);
    body->addLayout(m_history);

    auto* footnote = label(QStringLiteral("Uses macOS's built-in networkQuality test against Apple's servers, sent only over "
                                          "this interface. A test moves a few hundred MB on a fast connection."),
                           m_body, QStringLiteral("color: rgba(142,142,147,0.7);"), 0.78);
    footnote->setWordWrap(true);
    body->addWidget(footnote);
    layout->addWidget(m_body);

    m_ticker = new QTimer(this);
    m_ticker->setInterval(1000);
    connect(m_ticker, &QTimer::timeout, this, &SpeedTestSection::refresh);
    connect(m_header, &CollapsibleHeader::toggled, this, [this](bool collapsed) { setCollapsed(collapsed); });
    connect(m_run, &QPushButton::clicked, this, [this] { m_runner.run(m_device); });
    connect(m_stop, &QPushButton::clicked, this, [this] { m_runner.stop(); });
    connect(&m_runner, &SpeedTestRunner::changed, this, &SpeedTestSection::refresh);
    refresh();
}

QLabel* SpeedTestSection::summaryLabel() const { return m_header->findChild<QLabel*>(QStringLiteral("summary")); }

void SpeedTestSection::setCollapsed(bool collapsed) {
    m_collapsed = collapsed;
    m_header->setCollapsed(collapsed);
    Defaults::set(QString::fromLatin1(collapsedKey), collapsed);
    refresh();
}

std::optional<SpeedTest::Result> SpeedTestSection::latest() const {
    const auto it = m_runner.results().find(m_device);
    if (it == m_runner.results().end() || it->second.empty()) return std::nullopt;
    return it->second.front();
}

bool SpeedTestSection::underTest() const { return m_runner.running() == m_device; }

QString SpeedTestSection::summaryText() const {
    if (underTest()) return QStringLiteral("testing…");
    if (const auto result = latest())
        return QStringLiteral("↓ ") + rate(result->downloadBps) + QStringLiteral("  ↑ ") + rate(result->uploadBps);
    return QString();
}

int SpeedTestSection::historyRows() const { return m_history->count(); }

QStringList SpeedTestSection::historyRow(int index) const {
    QStringList out;
    auto* row = m_history->itemAt(index) ? m_history->itemAt(index)->layout() : nullptr;
    if (!row) return out;
    for (int i = 0; i < row->count(); ++i)
        if (auto* l = qobject_cast<ElidedLabel*>(row->itemAt(i)->widget())) out << l->fullText();
    return out;
}

void SpeedTestSection::refresh() {
    const bool testing = underTest();
    const auto result = latest();
    m_header->setSummary(summaryText());
    m_body->setVisible(!m_collapsed);

    const auto& live = m_runner.live();
    if (testing && live) {
        const bool uploading = live->upMbps > 0;
        m_downTitle->setText(uploading ? QStringLiteral("Download ✓") : QStringLiteral("Download — testing"));
        setText(m_downValue, mbps(live->downMbps));
        m_upTitle->setText(uploading ? QStringLiteral("Upload — testing") : QStringLiteral("Upload"));
        setText(m_upValue, uploading ? mbps(live->upMbps) : QStringLiteral("…"));
    } else {
        m_downTitle->setText(QStringLiteral("Download"));
        setText(m_downValue, rate(result ? result->downloadBps : std::nullopt));
        m_upTitle->setText(QStringLiteral("Upload"));
        setText(m_upValue, rate(result ? result->uploadBps : std::nullopt));
    }
    setText(m_latencyValue, result && result->baseRTTms ? qs(Text::formatFixed(*result->baseRTTms, 0)) + QStringLiteral(" ms") : dash);
    setText(m_rpmValue, responsiveness(result));

    m_busy->setVisible(testing);
    m_elapsed->setVisible(testing);
    m_stop->setVisible(testing);
    m_run->setVisible(!testing);
    if (testing) {
        const auto& started = m_runner.startedAt();
        const auto elapsed = started ? std::chrono::steady_clock::now() - *started : std::chrono::steady_clock::duration();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
        setText(m_elapsed, QStringLiteral("Testing ") + qs(m_info.name) + QStringLiteral("… ") + QString::number(seconds) +
                               QStringLiteral("s"));
        if (!m_ticker->isActive()) m_ticker->start();
    } else {
        m_ticker->stop();
    }
    const auto kind = m_info.state().kind;
    const bool usable = kind == LinkState::Kind::connected || kind == LinkState::Kind::selfAssigned || kind == LinkState::Kind::noAddress;
    m_run->setEnabled(!m_runner.running() && usable);
    m_other->setVisible(!testing && m_runner.running().has_value());

    if (result) {
        const double moved = result->downloadedBytes.value_or(0) + result->uploadedBytes.value_or(0);
        setText(m_resultLine, dateText(result->date) + QStringLiteral(" · ") + qs(result->endpoint.value_or("Apple")) +
                                  QStringLiteral(" · used ") + qs(SpeedTest::bytes(moved)));
    }
    m_resultLine->setVisible(result.has_value());

    const auto error = m_runner.errors().find(m_device);
    m_error->setVisible(error != m_runner.errors().end());
    if (error != m_runner.errors().end()) setText(m_error, error->second);

    const auto results = m_runner.results().find(m_device);
    refreshHistory(results == m_runner.results().end() ? std::vector<SpeedTest::Result>{} : results->second);
}

void SpeedTestSection::refreshHistory(const std::vector<SpeedTest::Result>& results) {
    if (results == m_historyShown) return;
    m_historyShown = results;
    while (auto* item = m_history->takeAt(0)) {
        if (auto* row = item->layout()) {
            while (auto* cell = row->takeAt(0)) {
                delete cell->widget();
                delete cell;
            }
        }
        delete item;
    }
    // The newest result is shown above; the older ones follow, newest first.
    for (size_t i = 1; i < results.size(); ++i) {
        const auto& r = results[i];
        auto* row = new QHBoxLayout;
        // Columns of their own width where there is room; in a narrow pane they share it and cut their
        // texts (whole in the tooltip) rather than widening the pane.
        auto cell = [&](const QString& text, int width) {
            auto* l = new ElidedLabel(text, m_body);
            l->setStyleSheet(secondary);
            QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            f.setPointSizeF(m_body->font().pointSizeF() * 0.85);
            l->setFont(f);
            l->setMaximumWidth(width);
            row->addWidget(l, width);
        };
        cell(dateText(r.date), 160);
        cell(QStringLiteral("↓ ") + rate(r.downloadBps), 110);
        cell(QStringLiteral("↑ ") + rate(r.uploadBps), 110);
        cell(r.baseRTTms ? qs(Text::formatFixed(*r.baseRTTms, 0)) + QStringLiteral(" ms") : QString(), 80);
        row->addStretch(1);
        m_history->addLayout(row);
    }
}
