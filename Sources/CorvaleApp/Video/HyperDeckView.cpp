#include "Video/HyperDeckView.h"

#include <algorithm>

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "Platform/QtText.h"
#include "Ui/DetailWidgets.h"
#include "Ui/ElidedLabel.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Ui/StatusPlaceholder.h"
#include "Ui/Ui.h"
#include "Ui/WidthWatcher.h"
#include "Video/HyperDeckClient.h"
#include "Video/HyperDeckClipList.h"

namespace {

namespace Panel = HyperDeck::Panel;

using Ui::rgba;

// The room a value of the format and slot lines wraps in, at the least.
constexpr int infoValueWidth = 220;

QColor named(const std::string& color) {
    if (color == "red") return StateColors::red();
    if (color == "green") return StateColors::green();
    return StateColors::grey();
}

// A transport button: the symbol on a tinted fill, full colour when filled.
QPushButton* bigButton(const char* name, std::string_view symbol, const QString& help) {
    auto* button = new QPushButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(52, 40);
    button->setIcon(Icons::icon(symbol));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(help);
    return button;
}

// Restyling costs a polish of the widget: only a changed sheet is set.
void setSheet(QWidget* widget, const QString& sheet) {
    if (widget->styleSheet() != sheet) widget->setStyleSheet(sheet);
}

void tint(QPushButton* button, const QColor& color, bool filled) {
    button->setProperty("filled", filled);
    setSheet(button, QStringLiteral("QPushButton { background-color: %1; border: none; border-radius: 7px; }"
                                         "QPushButton:pressed { background-color: %2; }")
                              .arg(rgba(color, filled ? 1.0 : 0.35), rgba(color, filled ? 0.8 : 0.5)));
}

}  // namespace

HyperDeckView::HyperDeckView(AppModel& model, HyperDeckClient& client, HyperDeckPanelController::Options options,
                             QWidget* parent)
    : ConnectPanel(model, SidebarItem::Kind::hyperdeck, parent), m_controller(model, client, std::move(options)) {
    setWindowTitle(QStringLiteral("HyperDeck"));
    addBar({.icon = std::string(Panel::symbol), .recentKey = qs(Panel::recentKey)}, m_controller);
    m_placeholder = addPlaceholder();
    m_deck = buildDeck();
    content()->addWidget(m_deck);

    for (auto signal : {&HyperDeckClient::statusChanged, &HyperDeckClient::stateChanged})
        connect(&client, signal, this, [this] { requestRedraw(); });
    redraw();
}

QWidget* HyperDeckView::buildDeck() {
    // The deck scrolls up and down only: beside each other while the transport column and the clip list
    // both fit, the list under the column where they do not.
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("deck"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* deck = new QWidget;
    m_deckLayout = new QBoxLayout(QBoxLayout::LeftToRight, deck);
    m_deckLayout->setContentsMargins(0, 0, 0, 0);
    m_deckLayout->setSpacing(0);

    auto* column = new QWidget;
    m_transport = column;
    auto* transport = new QVBoxLayout(column);
    // As narrow as the timecode and the five buttons allow, so that the column fits the narrowest pane.
    transport->setContentsMargins(16, 20, 16, 20);
    transport->setSpacing(18);
    m_timecode = Ui::plainLabel(QString());
    m_timecode->setObjectName(QStringLiteral("timecode"));
    QFont big = DetailWidgets::monospacedFont(m_timecode->font());
    big.setPointSizeF(33);  // 44 px
    big.setWeight(QFont::Medium);
    m_timecode->setFont(big);
    transport->addWidget(m_timecode, 0, Qt::AlignHCenter);

    auto* statusLine = new QHBoxLayout;
    statusLine->setSpacing(8);
    statusLine->addStretch(1);
    m_badge = Ui::plainLabel(QString());
    m_badge->setObjectName(QStringLiteral("badge"));
    m_badge->setFont(Ui::scaledFont(m_badge->font(), 1.0, QFont::DemiBold));
    statusLine->addWidget(m_badge);
    m_speed = Ui::plainLabel(QString());
    m_speed->setObjectName(QStringLiteral("speed"));
    m_speed->setFont(DetailWidgets::monospacedFont(m_speed->font()));
    m_speed->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(StateColors::grey())));
    statusLine->addWidget(m_speed);
    // A long clip name is cut with "…", whole in the tooltip; the timecode above is never cut.
    m_clip = new ElidedLabel;
    m_clip->setObjectName(QStringLiteral("clipText"));
    // Its whole width where the line has room, centred with the badge; what the line has left where not.
    m_clip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_clip->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(StateColors::grey())));
    statusLine->addWidget(m_clip);
    statusLine->addStretch(1);
    transport->addLayout(statusLine);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    const auto add = [&](QPushButton* button, auto action) {
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    tint(add(bigButton("previous", "backward.end.fill", QStringLiteral("Previous clip")), [this] { m_controller.previousClip(); }),
         StateColors::grey(), false);
    tint(add(bigButton("stop", "stop.fill", QStringLiteral("Stop")), [this] { m_controller.stop(); }), StateColors::grey(), false);
    m_play = add(bigButton("play", "play.fill", QStringLiteral("Play")), [this] { m_controller.play(); });
    m_record = add(bigButton("record", "record.circle.fill", QStringLiteral("Record")), [this] { m_controller.record(); });
    tint(add(bigButton("next", "forward.end.fill", QStringLiteral("Next clip")), [this] { m_controller.nextClip(); }),
         StateColors::grey(), false);
    buttons->addStretch(1);
    transport->addLayout(buttons);

    auto* options = new QHBoxLayout;
    options->setSpacing(16);
    options->addStretch(1);
    m_loop = new QCheckBox(QStringLiteral("Loop"));
    m_loop->setObjectName(QStringLiteral("loop"));
    m_singleClip = new QCheckBox(QStringLiteral("Single clip"));
    m_singleClip->setObjectName(QStringLiteral("singleClip"));
    // A checkbox shows what the deck reports: a click only sends, and the box goes back until the answer.
    connect(m_loop, &QCheckBox::clicked, this, [this](bool on) {
        m_controller.setLoop(on);
        m_loop->setChecked(m_controller.client().state().loop);
    });
    connect(m_singleClip, &QCheckBox::clicked, this, [this](bool on) {
        m_controller.setSingleClip(on);
        m_singleClip->setChecked(m_controller.client().state().singleClip);
    });
    m_preview = new QPushButton;
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setToolTip(QStringLiteral("Preview mode passes the input through; output mode shows playback"));
    connect(m_preview, &QPushButton::clicked, this, [this] { m_controller.togglePreview(); });
    options->addWidget(m_loop);
    options->addWidget(m_singleClip);
    options->addWidget(m_preview);
    options->addStretch(1);
    transport->addLayout(options);

    m_info = new QWidget;
    m_info->setObjectName(QStringLiteral("info"));
    m_infoGrid = new QGridLayout(m_info);
    m_infoGrid->setContentsMargins(0, 0, 0, 0);
    m_infoGrid->setHorizontalSpacing(12);
    m_infoGrid->setVerticalSpacing(4);
    // Centred by the empty columns on either side, not by the layout's alignment: the grid then spans the
    // column, and a value that wraps is given the height its lines need at the width it gets.
    m_infoGrid->setColumnStretch(0, 1);
    m_infoGrid->setColumnStretch(3, 1);
    transport->addWidget(m_info);

    m_remoteWarning = new QWidget;
    m_remoteWarning->setObjectName(QStringLiteral("remoteWarning"));
    auto* warning = new QVBoxLayout(m_remoteWarning);
    warning->setContentsMargins(0, 0, 0, 0);
    auto* warningRow = new QHBoxLayout;
    warningRow->addStretch(1);
    warningRow->addWidget(Icons::symbolLabel("exclamationmark.triangle", StateColors::orange(), 16));
    QLabel* warningText = Ui::plainLabel(qs(Panel::remoteOffText));
    warningText->setObjectName(QStringLiteral("remoteWarningText"));
    warningText->setWordWrap(true);
    warningText->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(StateColors::orange())));
    warningRow->addWidget(warningText);
    warningRow->addStretch(1);
    warning->addLayout(warningRow);
    auto* override = new QPushButton(QStringLiteral("Override for this session"));
    override->setObjectName(QStringLiteral("override"));
    connect(override, &QPushButton::clicked, this, [this] { m_controller.overrideRemote(); });
    warning->addWidget(override, 0, Qt::AlignHCenter);
    transport->addWidget(m_remoteWarning);

    m_error = Ui::plainLabel(QString());
    m_error->setObjectName(QStringLiteral("lastError"));
    m_error->setAlignment(Qt::AlignHCenter);
    m_error->setWordWrap(true);
    m_error->setFont(Ui::scaledFont(m_error->font(), 0.85));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(StateColors::orange())));
    transport->addWidget(m_error);
    transport->addStretch(1);
    m_deckLayout->addWidget(column, 1);

    m_divider = Ui::divider(QFrame::VLine);
    m_deckLayout->addWidget(m_divider);

    auto* list = new QWidget;
    m_clipPane = list;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(10, 10, 10, 10);
    m_clipsTitle = Ui::sectionTitle(QString());
    m_clipsTitle->setObjectName(QStringLiteral("clipsTitle"));
    header->addWidget(m_clipsTitle);
    header->addStretch(1);
    auto* refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setAutoRaise(true);
    refresh->setIcon(Icons::icon("arrow.clockwise"));
    if (refresh->icon().isNull()) refresh->setText(QStringLiteral("\u21BB"));
    connect(refresh, &QToolButton::clicked, this, [this] { m_controller.refreshClips(); });
    header->addWidget(refresh);
    listLayout->addLayout(header);
    // Model and view: a transport answer that leaves the clips as they were touches no row, and a row is
    // painted only when it is on screen.
    m_clipModel = new HyperDeckClipListModel(this);
    m_clips = new QListView;
    m_clips->setObjectName(QStringLiteral("clips"));
    m_clips->setFrameShape(QFrame::NoFrame);
    m_clips->setUniformItemSizes(true);
    m_clips->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_clips->setModel(m_clipModel);
    m_clips->setItemDelegate(new HyperDeckClipDelegate(m_clips));
    const auto idOf = [](const QModelIndex& index) { return index.data(HyperDeckClipListModel::idRole).toLongLong(); };
    connect(m_clips, &QListView::clicked, this, [this, idOf](const QModelIndex& index) { m_controller.clipClicked(idOf(index)); });
    connect(m_clips, &QListView::doubleClicked, this,
            [this, idOf](const QModelIndex& index) { m_controller.clipDoubleClicked(idOf(index)); });
    listLayout->addWidget(m_clips, 1);
    m_deckLayout->addWidget(list);
    area->setWidget(deck);
    new WidthWatcher(area, [this] { placeClips(); });
    return area;
}

void HyperDeckView::placeClips() {
    const int beside = m_transport->minimumSizeHint().width() + m_divider->sizeHint().width() + clipListMinimumWidth;
    const bool under = m_deck->width() < beside;
    m_deckLayout->setDirection(under ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_divider->setFrameShape(under ? QFrame::HLine : QFrame::VLine);
    m_clipPane->setMinimumSize(under ? 0 : clipListMinimumWidth, under ? clipListMinimumHeight : 0);
    m_clipPane->setMaximumWidth(under ? QWIDGETSIZE_MAX : clipListWidth);
}



void HyperDeckView::redraw() {
    HyperDeckClient& client = m_controller.client();
    const LineStatus& status = client.status();
    const HyperDeck::State state = client.state();  // one copy per drawing
    bar()->setTitle(qs(Panel::title(state)), qs(Panel::subtitle(status, client.line().host().toStdString(), state)));
    bar()->setConnected(status.is(LineStatus::Kind::connected) || status.is(LineStatus::Kind::connecting));
    if (!status.is(LineStatus::Kind::connected)) {
        m_placeholder->setStatus(status, qs(Panel::idleText), std::string(Panel::symbol));
        content()->setCurrentWidget(m_placeholder);
        return;
    }
    content()->setCurrentWidget(m_deck);
    drawTransport(state);
    drawClips(state);
}

void HyperDeckView::drawTransport(const HyperDeck::State& state) {
    Ui::setPlainText(m_timecode, qs(Panel::timecode(state)));
    const Panel::Badge badge = Panel::badge(state);
    const QColor color = named(badge.color);
    Ui::setPlainText(m_badge, qs(badge.text));
    m_badge->setProperty("tone", qs(badge.color));
    setSheet(m_badge, QStringLiteral("QLabel { color: %1; background-color: %2; border-radius: 11px; padding: 3px 10px; }")
                          .arg(rgba(color), rgba(color, 0.2)));
    const std::string speed = Panel::speedText(state);
    Ui::setPlainText(m_speed, qs(speed));
    m_speed->setVisible(!speed.empty());
    const std::string clip = Panel::clipText(state);
    m_clip->setFullText(qs(clip));
    m_clip->setVisible(!clip.empty());

    tint(m_play, state.isPlaying() ? StateColors::green() : StateColors::grey(), false);
    m_play->setProperty("tone", state.isPlaying() ? QStringLiteral("green") : QString());
    tint(m_record, StateColors::red(), state.isRecording());
    {
        const QSignalBlocker loop(m_loop), single(m_singleClip);
        m_loop->setChecked(state.loop);
        m_singleClip->setChecked(state.singleClip);
    }
    m_preview->setText(qs(Panel::previewTitle(state)));

    std::vector<std::pair<QString, QString>> info;
    if (!state.videoFormat.empty()) info.emplace_back(QStringLiteral("Format"), qs(state.videoFormat));
    if (!state.inputVideoFormat.empty()) info.emplace_back(QStringLiteral("Input"), qs(state.inputVideoFormat));
    for (const Panel::SlotRow& slot : Panel::slotRows(state)) info.emplace_back(qs(slot.label), qs(slot.value));
    if (info != m_infoRows) {
        while (QLayoutItem* item = m_infoGrid->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        int row = 0;
        for (const auto& [label, value] : info) {
            QLabel* name = Ui::plainLabel(label);
            name->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(StateColors::grey())));
            QLabel* text = Ui::plainLabel(value);
            text->setObjectName(QStringLiteral("infoValue"));
            // A long volume name takes a second line, the minutes free staying whole; a value wraps no
            // narrower than the column's room for it (a wrapping label would ask for a quarter of a line).
            text->setWordWrap(true);
            text->setMinimumWidth(std::min(text->fontMetrics().horizontalAdvance(value), infoValueWidth));
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            m_infoGrid->addWidget(name, row, 1, Qt::AlignTop);
            m_infoGrid->addWidget(text, row, 2);
            ++row;
        }
        m_infoRows = std::move(info);
    }
    m_info->setVisible(!m_infoRows.empty());

    m_remoteWarning->setVisible(Panel::showsRemoteWarning(state));
    Ui::setPlainText(m_error, qs(state.lastError.value_or(std::string())));
    m_error->setVisible(state.lastError.has_value());
    placeClips();  // what the column shows sets the width it needs
}

void HyperDeckView::drawClips(const HyperDeck::State& state) {
    m_clipsTitle->setText(QStringLiteral("Clips (%1)").arg(static_cast<qlonglong>(state.clips.size())));
    m_clipModel->setClips(state);
}
