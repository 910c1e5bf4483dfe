#include "Video/ATEMView.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "Platform/QtText.h"
#include "Ui/AdaptiveGrid.h"
#include "Ui/ConnectBar.h"
#include "Ui/DetailWidgets.h"
#include "Ui/ElidedLabel.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Ui/StatusPlaceholder.h"
#include "Video/ATEMClient.h"
#include "Video/ATEMSourceButton.h"

namespace {

// Device names in a tooltip, shown as written: tooltips would otherwise guess rich text.
QString plainToolTip(const QString& text) {
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

QString rgba(const QColor& color) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

QColor faded(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// A filled button: the colour as its background, white text on a full colour. The labels inside a
// button take the same text colour.
QString fill(const QColor& color) {
    const QString text = color.alpha() == 255 ? QStringLiteral("white") : QStringLiteral("palette(button-text)");
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 6px; padding: 4px; }"
                          "QPushButton:pressed { background-color: %3; }"
                          "QPushButton:disabled { background-color: %4; color: palette(mid); }"
                          "QLabel { color: %2; background: transparent; }")
        .arg(rgba(color), text, rgba(color.darker(120)), rgba(faded(StateColors::grey(), 0.35)));
}

QFont scaled(const QFont& base, double factor, bool bold = false) {
    QFont font = base;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(static_cast<int>(font.pixelSize() * factor));
    if (bold) font.setWeight(QFont::DemiBold);
    return font;
}

QColor secondary() { return StateColors::grey(); }

QString sourceToolTip(const ATEM::Panel::SourceButton& source) { return plainToolTip(qs(source.tooltip)); }

// Whether two rows differ only in which source is active.
bool sameButtons(const std::vector<ATEM::Panel::SourceButton>& a, const std::vector<ATEM::Panel::SourceButton>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].title != b[i].title || a[i].subtitle != b[i].subtitle) return false;
    return true;
}

QWidget* centred(QWidget* content) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->addStretch(1);
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

}  // namespace

ATEMView::ATEMView(AppModel& model, ATEMClient& client, QWidget* parent)
    : QWidget(parent), m_controller(model, client), m_redraw(this, [this] { redraw(); }) {
    setWindowTitle(QStringLiteral("ATEM"));
    m_content = DetailWidgets::addDevicePanelFrame(this, buildHeader());
    m_placeholder = buildPlaceholder();
    m_connecting = buildConnecting();
    m_content->addWidget(m_placeholder);
    m_content->addWidget(m_connecting);
    m_content->addWidget(buildSurface());

    for (auto signal : {&ATEMClient::statusChanged, &ATEMClient::stateChanged, &ATEMClient::hostChanged})
        connect(&client, signal, this, [this] { m_redraw.request(); });
    connect(&m_controller, &ATEMPanelController::meChanged, this, [this] { m_redraw.request(); });
    connect(&m_controller, &ATEMPanelController::recentChanged, this, [this] { m_redraw.request(); });
    connect(&m_controller, &ATEMPanelController::draftChanged, this, [this] {
        if (m_address->text() != m_controller.hostDraft()) m_address->setText(m_controller.hostDraft());
        m_connect->setEnabled(m_controller.header().showsDisconnect || m_controller.canConnect());
    });
    connect(&model, &AppModel::hostRequestChanged, this, [this](SidebarItem::Kind family) {
        if (family == SidebarItem::Kind::atem && isVisible()) m_controller.requestChanged();
    });
    redraw();
}

void ATEMView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_controller.appear();
    m_redraw.flush();
}

// The connect bar's look, with the switcher's own rules: the controller keeps the recent hosts and says
// when Connect is offered.
QWidget* ATEMView::buildHeader() {
    auto* bar = new QWidget;
    const DetailWidgets::PaneHeader header = ConnectBar::headerRow(bar, ATEM::Panel::symbol);
    m_title = header.title;
    m_subtitle = header.subtitle;

    m_address = ConnectBar::addressField();
    connect(m_address, &QLineEdit::textEdited, this, [this](const QString& text) { m_controller.setHostDraft(text); });
    connect(m_address, &QLineEdit::returnPressed, this, [this] { m_controller.connect(); });
    header.row->addWidget(m_address);

    m_recent = ConnectBar::recentButton(this, [this] { return m_controller.recent(); },
                                        [this](const QString& host) { m_controller.chooseRecent(host); });
    m_recent->setToolTip(QStringLiteral("Recent switchers"));
    header.row->addWidget(m_recent);

    m_connect = new QPushButton;
    m_connect->setObjectName(QStringLiteral("connect"));
    connect(m_connect, &QPushButton::clicked, this, [this] {
        if (m_controller.header().showsDisconnect)
            m_controller.disconnect();
        else
            m_controller.connect();
    });
    header.row->addWidget(m_connect);
    return bar;
}

QWidget* ATEMView::buildPlaceholder() {
    auto* box = new QWidget;
    box->setFixedWidth(420);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(10);
    // Full width: a wrapped text gets the height of its lines.
    const StatusPlaceholder::MessageLines lines = StatusPlaceholder::addMessageLines(layout);
    m_placeholderIcon = lines.icon;
    m_placeholderText = lines.text;
    QLabel* footnote = Ui::secondaryLabel(qs(ATEM::Panel::footnote));
    footnote->setObjectName(QStringLiteral("footnote"));
    footnote->setWordWrap(true);
    footnote->setAlignment(Qt::AlignHCenter);
    footnote->setFont(scaled(footnote->font(), 0.85));
    footnote->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(faded(secondary(), 0.7))));
    layout->addWidget(footnote);  // full width: a wrapped text gets the height of its lines
    return centred(box);
}

QWidget* ATEMView::buildConnecting() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(10);
    m_connectingText = StatusPlaceholder::addBusyLines(layout, QString());
    m_connectingText->setObjectName(QStringLiteral("connectingText"));
    return centred(box);
}

QWidget* ATEMView::buildSurface() {
    m_surface = new QScrollArea;
    m_surface->setObjectName(QStringLiteral("surface"));
    m_surface->setWidgetResizable(true);
    m_surface->setFrameShape(QFrame::NoFrame);
    m_surface->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_surface->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(18);

    m_picker = new QWidget;
    m_picker->setObjectName(QStringLiteral("mePicker"));
    m_picker->setMaximumWidth(300);
    m_pickerGroup = new QButtonGroup(m_picker);
    m_pickerGroup->setExclusive(true);
    connect(m_pickerGroup, &QButtonGroup::idClicked, this, [this](int bank) { m_controller.setMe(bank); });
    layout->addWidget(m_picker);

    const auto busSection = [&](const QString& title, AdaptiveGrid*& grid, const char* name) {
        auto* section = new QVBoxLayout;
        section->setSpacing(6);
        QLabel* heading = Ui::sectionTitle(title);
        section->addWidget(heading);
        grid = new AdaptiveGrid(86, 6);
        grid->setObjectName(QString::fromLatin1(name));
        section->addWidget(grid);
        layout->addLayout(section);
    };
    busSection(QStringLiteral("Program"), m_programGrid, "program");
    busSection(QStringLiteral("Preview"), m_previewGrid, "preview");

    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    const auto actionButton = [&](const QString& text, const char* name, auto action) {
        auto* button = new QPushButton(text);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(70, 34);
        button->setFont(scaled(button->font(), 1.0, true));
        connect(button, &QPushButton::clicked, this, action);
        actions->addWidget(button);
        return button;
    };
    actionButton(QStringLiteral("CUT"), "cut", [this] { m_controller.cut(); });
    actionButton(QStringLiteral("AUTO"), "auto", [this] { m_controller.autoTransition(); });
    m_ftb = actionButton(QStringLiteral("FTB"), "ftb", [this] { m_controller.fadeToBlack(); });
    m_faded = Ui::plainLabel(QStringLiteral("Faded to black"));
    m_faded->setObjectName(QStringLiteral("faded"));
    m_faded->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(StateColors::red())));
    actions->addWidget(m_faded);
    actions->addStretch(1);
    const auto toggle = [&](const QString& text, const char* name, std::string_view symbol, auto send, auto current) {
        auto* button = new QPushButton(text);
        button->setObjectName(QString::fromLatin1(name));
        button->setCheckable(true);
        button->setIcon(QIcon(Icons::tinted(symbol, StateColors::red(), 16, devicePixelRatioF())));
        // The toggle shows what the switcher reported: a click asks for the change and keeps the look.
        connect(button, &QPushButton::clicked, this, [this, button, send, current] {
            const bool on = current();
            button->setChecked(on);
            (m_controller.*send)(!on);
        });
        actions->addWidget(button);
        return button;
    };
    m_record = toggle(QStringLiteral("Record"), "record", "record.circle", &ATEMPanelController::setRecording,
                      [this] { return m_shown && m_shown->actions.recording; });
    m_stream = toggle(QStringLiteral("Stream"), "stream", "dot.radiowaves.left.and.right",
                      &ATEMPanelController::setStreaming, [this] { return m_shown && m_shown->actions.streaming; });
    layout->addLayout(actions);

    m_macros = new QWidget;
    m_macros->setObjectName(QStringLiteral("macros"));
    auto* macros = new QVBoxLayout(m_macros);
    macros->setContentsMargins(0, 0, 0, 0);
    macros->setSpacing(8);
    auto* macroHeader = new QHBoxLayout;
    macroHeader->addWidget(Ui::sectionTitle(QStringLiteral("Macros")));
    macroHeader->addStretch(1);
    m_stopMacro = new QPushButton(QStringLiteral("Stop Macro"));
    m_stopMacro->setObjectName(QStringLiteral("stopMacro"));
    m_stopMacro->setFlat(true);
    connect(m_stopMacro, &QPushButton::clicked, this, [this] { m_controller.stopMacro(); });
    macroHeader->addWidget(m_stopMacro);
    macros->addLayout(macroHeader);
    m_macroGrid = new AdaptiveGrid(120, 8);
    m_macroGrid->setObjectName(QStringLiteral("macroGrid"));
    macros->addWidget(m_macroGrid);
    layout->addWidget(m_macros);
    layout->addStretch(1);

    m_surface->setWidget(page);
    return m_surface;
}

void ATEMView::redraw() {
    // The rest of a burst (a switcher announcing its sources) comes on the next turns: drawn once it is in.
    if (m_controller.client().receiving() && ++m_waitedTurns < burstTurns) {
        m_redraw.request();
        return;
    }
    m_waitedTurns = 0;
    ++m_redraws;
    drawHeader();
    const auto content = m_controller.content();
    switch (content.kind) {
    case ATEM::Panel::Content::Kind::placeholder:
        m_placeholderIcon->setPixmap(Icons::tinted(content.symbol, secondary(), 48, devicePixelRatioF()));
        Ui::setPlainText(m_placeholderText, qs(content.text));
        m_content->setCurrentWidget(m_placeholder);
        m_shown.reset();
        break;
    case ATEM::Panel::Content::Kind::connecting:
        Ui::setPlainText(m_connectingText, qs(content.text));
        m_content->setCurrentWidget(m_connecting);
        m_shown.reset();
        break;
    case ATEM::Panel::Content::Kind::surface:
        drawSurface();
        m_content->setCurrentWidget(m_surface);
        break;
    }
}

void ATEMView::drawHeader() {
    const auto header = m_controller.header();
    m_title->setFullText(qs(header.title));
    Ui::setPlainText(m_subtitle, qs(header.subtitle));
    m_recent->setVisible(!m_controller.recent().empty());
    m_connect->setText(header.showsDisconnect ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    m_connect->setStyleSheet(header.showsDisconnect ? QString() : fill(StateColors::accent()));
    m_connect->setEnabled(header.showsDisconnect || m_controller.canConnect());
    if (m_address->text() != m_controller.hostDraft()) m_address->setText(m_controller.hostDraft());
}

void ATEMView::drawSurface() {
    const ATEM::State& state = m_controller.client().state();
    Surface next;
    next.banks = ATEM::Panel::bankLabels(state);
    next.bank = m_controller.bank();
    const auto sources = state.busSources();
    next.program = ATEM::Panel::bus(sources, ATEM::Panel::programSource(state, next.bank));
    next.preview = ATEM::Panel::bus(sources, ATEM::Panel::previewSource(state, next.bank));
    next.actions = ATEM::Panel::actions(state, next.bank);
    next.macros = ATEM::Panel::macros(state);
    next.showsStop = ATEM::Panel::showsStopMacro(state);
    if (m_shown == next) return;

    if (!m_shown || m_shown->banks != next.banks) {
        delete m_picker->layout();
        for (QAbstractButton* button : m_pickerGroup->buttons()) delete button;
        for (QWidget* child : m_picker->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
        auto* row = new QHBoxLayout(m_picker);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(Ui::plainLabel(QStringLiteral("M/E")));
        row->addSpacing(8);
        for (std::size_t i = 0; i < next.banks.size(); ++i) {
            auto* segment = new QToolButton;
            segment->setText(qs(next.banks[i]));
            segment->setCheckable(true);
            segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            m_pickerGroup->addButton(segment, static_cast<int>(i));
            row->addWidget(segment);
        }
        m_picker->setVisible(!next.banks.empty());
    }
    if (QAbstractButton* chosen = m_pickerGroup->button(next.bank)) chosen->setChecked(true);

    const bool program = drawBus(m_programGrid, next.program,
                                 m_shown ? m_shown->program : std::vector<ATEM::Panel::SourceButton>{},
                                 StateColors::red(), true);
    const bool preview = drawBus(m_previewGrid, next.preview,
                                 m_shown ? m_shown->preview : std::vector<ATEM::Panel::SourceButton>{},
                                 StateColors::green(), false);
    if (program || preview) ++m_sourceRebuilds;
    drawActions(next.actions);
    if (!m_shown || m_shown->macros != next.macros || m_shown->showsStop != next.showsStop)
        drawMacros(next.macros, next.showsStop);
    m_shown = std::move(next);
}

bool ATEMView::drawBus(AdaptiveGrid* grid, const std::vector<ATEM::Panel::SourceButton>& buttons,
                       const std::vector<ATEM::Panel::SourceButton>& shown, const QColor& color, bool program) {
    if (m_shown && sameButtons(buttons, shown)) {
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (shown[i].active != buttons[i].active)
                static_cast<ATEMSourceButton*>(grid->cells()[i])->setActive(buttons[i].active);
        return false;
    }
    // The buttons the row has take the new sources in order, and only those past them are made: making a
    // thousand anew, and laying them out, paused the window for a tenth of a second at each rename.
    std::vector<QWidget*> cells = grid->cells();
    const std::size_t kept = std::min(cells.size(), buttons.size());
    for (std::size_t i = 0; i < kept; ++i) {
        auto* button = static_cast<ATEMSourceButton*>(cells[i]);
        button->setSource(buttons[i]);
        const QString tip = sourceToolTip(buttons[i]);
        if (button->toolTip() != tip) button->setToolTip(tip);
    }
    if (kept == buttons.size() && kept == cells.size()) return true;
    cells.resize(kept);
    for (std::size_t i = kept; i < buttons.size(); ++i) {
        auto* button = new ATEMSourceButton(buttons[i], color);
        button->setToolTip(sourceToolTip(buttons[i]));
        connect(button, &QPushButton::clicked, this, [this, button, program] {
            program ? m_controller.pickProgram(button->id()) : m_controller.pickPreview(button->id());
        });
        cells.push_back(button);
    }
    grid->setCells(std::move(cells));  // those past the new sources go
    return true;
}

void ATEMView::drawActions(const ATEM::Panel::Actions& actions) {
    m_ftb->setStyleSheet(fill(actions.fadedToBlack ? StateColors::red() : StateColors::accent()));
    m_ftb->setProperty("faded", actions.fadedToBlack);
    m_faded->setVisible(actions.fadedToBlack);
    m_record->setVisible(actions.showsRecord);
    m_record->setChecked(actions.recording);
    m_stream->setVisible(actions.showsStream);
    m_stream->setChecked(actions.streaming);
    const QString on = fill(StateColors::red());
    m_record->setStyleSheet(actions.recording ? on : QString());
    m_stream->setStyleSheet(actions.streaming ? on : QString());
    // The symbol stays visible on the red fill of a toggle that is on.
    const auto symbol = [this](std::string_view name, bool isOn) {
        return QIcon(Icons::tinted(name, isOn ? QColor(Qt::white) : StateColors::red(), 16, devicePixelRatioF()));
    };
    m_record->setIcon(symbol("record.circle", actions.recording));
    m_stream->setIcon(symbol("dot.radiowaves.left.and.right", actions.streaming));
}

void ATEMView::drawMacros(const std::vector<ATEM::Panel::MacroButton>& macros, bool showsStop) {
    m_macros->setVisible(!macros.empty());
    m_stopMacro->setVisible(showsStop);
    std::vector<QWidget*> cells;
    for (const auto& macro : macros) {
        auto* button = new QPushButton;
        button->setObjectName(QStringLiteral("macro-%1").arg(macro.index));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(28);
        auto* layout = new QHBoxLayout(button);
        layout->setContentsMargins(8, 2, 8, 2);
        auto* label = new ElidedLabel(qs(macro.label));
        label->setObjectName(QStringLiteral("macroLabel"));
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(label);
        if (macro.running) button->setStyleSheet(fill(StateColors::orange()));
        button->setProperty("running", macro.running);
        const int index = macro.index;
        connect(button, &QPushButton::clicked, this, [this, index] { m_controller.runMacro(index); });
        cells.push_back(button);
    }
    m_macroGrid->setCells(std::move(cells));
}
