#include "Audio/ShureAudioCard.h"

#include <algorithm>
#include <vector>

#include <QCheckBox>
#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "Audio/ShureAudio.h"
#include "Audio/ShureAudioClient.h"
#include "Audio/ShureAudioDCA.h"
#include "Audio/ShureAudioScreen.h"
#include "Platform/QtText.h"
#include "Ui/FlowLayout.h"
#include "Ui/Ui.h"

namespace Screen = ShureAudio::Screen;
using Kind = ShureAudioClient::Status::Kind;

namespace {

QLabel* caption(const QString& text, QWidget* parent, bool secondary = true) {
    QLabel* label = secondary ? Ui::secondaryLabel(text, parent) : Ui::plainLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(std::max(7.0, font.pointSizeF() - 1));
    label->setFont(font);
    return label;
}

QComboBox* picker(const QString& name, QWidget* parent, int width) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setFixedWidth(width);
    return box;
}

// A picker with its title before it, as one piece of a row that takes more rows where it is narrow.
QComboBox* titledPicker(const QString& title, const QString& name, int width, FlowLayout* row, QWidget* parent,
                        FlowLayout::Placement placement = FlowLayout::Placement::leading) {
    auto* pair = new QWidget(parent);
    pair->setObjectName(name + QStringLiteral("Pair"));
    auto* layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new QLabel(title, pair));
    QComboBox* box = picker(name, pair, width);
    layout->addWidget(box);
    row->addWidget(pair, placement);
    return box;
}

// Selects the entry holding `value`, or none; the user's choice goes to `chosen`.
void fill(QComboBox* box, const std::vector<std::pair<QVariant, QString>>& entries, const QVariant& value,
          std::function<void(const QVariant&)> chosen) {
    for (const auto& [data, label] : entries) box->addItem(label, data);
    box->setCurrentIndex(box->findData(value));
    // The picker keeps showing the reported value until the device reports the new one.
    QObject::connect(box, &QComboBox::activated, box, [box, value, chosen = std::move(chosen)](int at) {
        const QVariant picked = box->itemData(at);
        box->setCurrentIndex(box->findData(value));
        chosen(picked);
    });
}

QPushButton* toggleButton(const QString& name, const QString& text, bool on, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setChecked(on);
    return button;
}

// Gives `kept` the layout and the children of `fresh`, in their order and with their stretch or place, and
// deletes `twin`: `stay`, a child of `kept`, takes its twin's place without changing parent. The
// layouts hold widgets and stretches only (a flowing row, widgets only).
void takeOver(QWidget* kept, QWidget* fresh, QWidget* stay, QWidget* twin) {
    for (QWidget* child : kept->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != stay) delete child;
    if (auto* flow = dynamic_cast<FlowLayout*>(fresh->layout())) {
        delete kept->layout();
        auto* to = new FlowLayout(kept, flow->gap());
        to->setContentsMargins(flow->contentsMargins());
        while (flow->count() > 0) {
            const FlowLayout::Placement placement = flow->placementAt(0);
            QLayoutItem* item = flow->takeAt(0);
            if (QWidget* widget = item->widget()) to->addWidget(widget == twin ? stay : widget, placement);
            delete item;
        }
        delete twin;
        return;
    }
    auto* from = qobject_cast<QBoxLayout*>(fresh->layout());
    delete kept->layout();
    auto* to = new QBoxLayout(from->direction(), kept);
    to->setContentsMargins(from->contentsMargins());
    to->setSpacing(from->spacing());
    while (from->count() > 0) {
        const int stretch = from->stretch(0);
        QLayoutItem* item = from->takeAt(0);
        if (QWidget* widget = item->widget())
            to->addWidget(widget == twin ? stay : widget, stretch, item->alignment());
        else
            to->addStretch(stretch);
        delete item;
    }
    delete twin;
}

// The slider under the user's hand keeps its value and its drag, which it would lose with a new parent;
// so it and the rows around it stay where they are and take in everything else of the fresh drawing.
// False, with nothing changed, when the fresh drawing has no such slider (its gain is no longer
// reported, say): the held one then goes with the rest.
bool keepHeld(QWidget* kept, QWidget* fresh, QSlider* held) {
    std::vector<QWidget*> chain;  // from the child of `kept` down to the slider
    for (QWidget* at = held; at && at != kept; at = at->parentWidget()) chain.insert(chain.begin(), at);
    std::vector<QWidget*> twins;
    QWidget* in = fresh;
    for (QWidget* link : chain) {
        if (link->objectName().isEmpty()) return false;
        in = in->findChild<QWidget*>(link->objectName(), Qt::FindDirectChildrenOnly);
        if (!in) return false;
        twins.push_back(in);
    }
    // Innermost first: each level's twin is emptied before the level above deletes it.
    for (std::size_t i = chain.size(); i-- > 0;)
        takeOver(i == 0 ? kept : chain[i - 1], i == 0 ? fresh : twins[i - 1], chain[i], twins[i]);
    delete fresh;
    return true;
}

}  // namespace

ShureAudioCard::ShureAudioCard(ShureAudioClient& client, std::function<void()> remove, QWidget* parent)
    : QFrame(parent), m_client(client), m_remove(std::move(remove)) {
    setObjectName(QStringLiteral("shureAudioCard"));
    setFrameShape(QFrame::StyledPanel);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_dot = new QLabel(this);
    m_dot->setFixedSize(9, 9);
    header->addWidget(m_dot);
    m_title = Ui::sectionTitle(QString(), this);
    header->addWidget(m_title);
    m_deviceID = Ui::secondaryLabel(QString(), this);
    header->addWidget(m_deviceID);
    m_host = Ui::secondaryLabel(QString(), this);
    Ui::setPlainText(m_host, m_client.host());
    header->addWidget(m_host);
    m_failure = caption(QString(), this, false);
    m_failure->setStyleSheet(QStringLiteral("color: #e67e00;"));
    header->addWidget(m_failure);
    header->addStretch(1);
    m_identify = new QPushButton(tr("Identify"), this);
    connect(m_identify, &QPushButton::clicked, this, [this] { m_client.send(ShureAudio::flash); });
    header->addWidget(m_identify);
    m_menu = new QPushButton(QStringLiteral("⋯"), this);
    m_menu->setFlat(true);
    auto* menu = new QMenu(m_menu);
    menu->addAction(tr("Remove"), this, &ShureAudioCard::triggerRemove);
    m_menu->setMenu(menu);
    header->addWidget(m_menu);
    m_column->addLayout(header);

    connect(&m_client, &ShureAudioClient::statusChanged, this, [this] { drawHeader(); drawBody(); });
    connect(&m_client, &ShureAudioClient::deviceChanged, this, [this] { drawHeader(); drawBody(); });
    drawHeader();
    drawBody();
}

void ShureAudioCard::triggerRemove() {
    if (m_remove) m_remove();
}

void ShureAudioCard::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Showing the card again opens no second connection.
    if (!m_client.wanted()) m_client.start();
}

void ShureAudioCard::drawHeader() {
    const auto status = m_client.status();
    const ShureAudio::Device& device = m_client.device();
    const char* colour = status.kind == Kind::connected ? "#34c759" : status.kind == Kind::connecting ? "#ffcc00" : "#ff3b30";
    m_dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(QLatin1String(colour)));
    Ui::setPlainText(m_title, qs(Screen::cardTitle(device)));
    Ui::setPlainText(m_deviceID, qs(device.deviceID));
    m_deviceID->setVisible(!device.deviceID.empty());
    const bool failed = status.kind == Kind::failed;
    Ui::setPlainText(m_failure, failed ? status.message : QString());
    m_failure->setVisible(failed);
}

void ShureAudioCard::drawBody() {
    QSlider* held = nullptr;
    if (m_body)
        for (QSlider* slider : m_body->findChildren<QSlider*>())
            if (slider->isSliderDown()) held = slider;
    if (m_client.status().kind != Kind::connected) {
        delete m_body;
        m_body = nullptr;
        return;
    }
    QWidget* fresh = makeBody();
    if (held && keepHeld(m_body, fresh, held)) return;
    delete m_body;
    m_body = fresh;
    m_column->addWidget(m_body);
}

QWidget* ShureAudioCard::makeBody() {
    const ShureAudio::Device& device = m_client.device();
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(makeControlsRow());
    if (Screen::showsLEDRow(device)) column->addWidget(makeLEDRow());
    const auto rows = Screen::channelRows(device);
    if (rows.empty()) {
        column->addWidget(caption(qs(Screen::noChannels), body));
    } else {
        // A widget of its own rather than a nested layout: a redraw under a held slider moves widgets only.
        auto* channels = new QWidget(body);
        channels->setObjectName(QStringLiteral("channels"));
        auto* list = new QVBoxLayout(channels);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(4);
        const bool dca = ShureAudio::DCA::isDCA(device.model);
        for (const auto& row : rows) {
            list->addWidget(makeChannelRow(row.number));
            if (dca && Screen::hasDCAExtras(row.channel)) list->addWidget(makeDCARow(row.number));
        }
        column->addWidget(channels);
    }
    if (device.lastError) {
        QLabel* error = caption(qs(*device.lastError), body, false);
        error->setObjectName(QStringLiteral("error"));
        error->setStyleSheet(QStringLiteral("color: #e67e00;"));
        column->addWidget(error);
    }
    return body;
}

QWidget* ShureAudioCard::makeControlsRow() {
    const ShureAudio::Device& device = m_client.device();
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("controls"));
    // One row where the card is wide enough; the LED pickers go on a row of their own where it is not.
    auto* layout = new FlowLayout(row, 10);
    if (device.deviceMuted) {
        const bool muted = *device.deviceMuted;
        QPushButton* mute = toggleButton(QStringLiteral("deviceMute"), muted ? tr("Device muted") : tr("Device live"), muted, row);
        mute->setStyleSheet(muted ? QStringLiteral("color: #ff3b30;") : QStringLiteral("color: #34c759;"));
        connect(mute, &QPushButton::clicked, this, [this, mute, muted] {
            mute->setChecked(muted);
            m_client.send(ShureAudio::deviceMute(!muted));
        });
        layout->addWidget(mute);
    }
    if (const auto entries = Screen::presetEntries(device)) {
        QComboBox* box = titledPicker(tr("Preset"), QStringLiteral("preset"), 200, layout, row);
        std::vector<std::pair<QVariant, QString>> items;
        for (const auto& entry : *entries) items.emplace_back(QVariant::fromValue<qint64>(entry.value), qs(entry.label));
        const bool dca = ShureAudio::DCA::isDCA(device.model);
        fill(box, items, QVariant::fromValue<qint64>(device.preset.value_or(0)), [this, dca](const QVariant& value) {
            m_client.send(ShureAudio::preset(value.toLongLong(), dca));
        });
    }
    if (device.ledBrightness) {
        QComboBox* box = titledPicker(tr("LED"), QStringLiteral("ledBrightness"), 100, layout, row, FlowLayout::Placement::trailing);
        std::vector<std::pair<QVariant, QString>> items;
        for (const auto& entry : Screen::ledBrightnessEntries()) items.emplace_back(QVariant::fromValue<qint64>(entry.value), qs(entry.label));
        fill(box, items, QVariant::fromValue<qint64>(*device.ledBrightness),
             [this](const QVariant& value) { m_client.send(ShureAudio::ledBrightness(value.toLongLong())); });
    }
    if (device.ledColorMuted) {
        QComboBox* box = titledPicker(tr("Muted"), QStringLiteral("ledColorMuted"), 120, layout, row, FlowLayout::Placement::trailing);
        std::vector<std::pair<QVariant, QString>> items;
        for (std::string_view word : ShureAudio::ledColors) items.emplace_back(qs(word), qs(Screen::capitalised(word)));
        fill(box, items, qs(*device.ledColorMuted),
             [this](const QVariant& value) { m_client.send(ShureAudio::ledColor(true, value.toString().toStdString())); });
    }
    return row;
}

QWidget* ShureAudioCard::makeLEDRow() {
    const ShureAudio::Device& device = m_client.device();
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("ledRow"));
    auto* layout = new FlowLayout(row, 10);
    layout->addWidget(caption(tr("LED"), row));
    if (device.ledColorUnmuted) {
        QComboBox* box = titledPicker(tr("Live colour"), QStringLiteral("ledColorUnmuted"), 130, layout, row);
        std::vector<std::pair<QVariant, QString>> items;
        for (std::string_view word : ShureAudio::ledColors) items.emplace_back(qs(word), qs(Screen::capitalised(word)));
        fill(box, items, qs(*device.ledColorUnmuted),
             [this](const QVariant& value) { m_client.send(ShureAudio::ledColor(false, value.toString().toStdString())); });
    }
    const auto ledState = [&](const QString& title, const QString& name, const std::optional<std::string>& state, bool muted) {
        if (!state) return;
        QComboBox* box = titledPicker(title, name, 110, layout, row);
        std::vector<std::pair<QVariant, QString>> items;
        for (std::string_view word : ShureAudio::ledStates) items.emplace_back(qs(word), qs(Screen::capitalised(word)));
        fill(box, items, qs(*state),
             [this, muted](const QVariant& value) { m_client.send(ShureAudio::ledState(muted, value.toString().toStdString())); });
    };
    ledState(tr("When live"), QStringLiteral("ledStateUnmuted"), device.ledStateUnmuted, false);
    ledState(tr("When muted"), QStringLiteral("ledStateMuted"), device.ledStateMuted, true);
    return row;
}

QWidget* ShureAudioCard::makeChannelRow(int number) {
    const ShureAudio::Device& device = m_client.device();
    Screen::ChannelRow info;
    for (const auto& row : Screen::channelRows(device))
        if (row.number == number) info = row;
    const QString n = QString::number(number);
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("channel") + n);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(caption(qs(info.numberText), row));
    QLabel* name = Ui::plainLabel(qs(info.name), row);
    name->setObjectName(QStringLiteral("name") + n);
    name->setFixedWidth(150);
    layout->addWidget(name);
    if (info.channel.gainDB) {
        auto* slider = new QSlider(Qt::Horizontal, row);
        slider->setObjectName(QStringLiteral("gain") + n);
        slider->setRange(Screen::gainSliderMin, Screen::gainSliderMax);
        slider->setValue(Screen::gainSliderPosition(*info.channel.gainDB));
        connect(slider, &QSlider::valueChanged, this, [this, number](int hundredths) {
            m_client.setGain(number, Screen::roundGain(hundredths / 100.0));
        });
        layout->addWidget(slider, 1);
        QLabel* text = Ui::plainLabel(qs(Screen::gainText(*info.channel.gainDB)), row);
        text->setObjectName(QStringLiteral("gainText") + n);
        text->setFixedWidth(70);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(text);
    } else {
        layout->addStretch(1);
    }
    if (info.channel.muted) {
        const bool muted = *info.channel.muted;
        QPushButton* mute = toggleButton(QStringLiteral("mute") + n, tr("Mute"), muted, row);
        const std::string model = device.model;
        connect(mute, &QPushButton::clicked, this, [this, mute, number, muted, model] {
            mute->setChecked(muted);
            m_client.send(ShureAudio::mute(number, !muted, model));
        });
        layout->addWidget(mute);
    }
    return row;
}

QWidget* ShureAudioCard::makeDCARow(int number) {
    const auto found = m_client.device().channels.find(number);
    const ShureAudio::Channel channel = found != m_client.device().channels.end() ? found->second : ShureAudio::Channel{};
    const QString n = QString::number(number);
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("dca") + n);
    // Its switches and sliders go on as many rows as the card's width needs; a slider keeps its title and
    // value beside it.
    auto* layout = new FlowLayout(row, 12);
    layout->setContentsMargins(30, 0, 0, 0);
    const auto group = [&](const QString& name) {
        auto* widget = new QWidget(row);
        widget->setObjectName(name + n);
        auto* line = new QHBoxLayout(widget);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        layout->addWidget(widget);
        return widget;
    };
    // A switch asks for the opposite of the reported state and shows the report until the next one.
    const auto toggle = [&](QAbstractButton* button, bool on, std::function<std::string(int, bool)> build) {
        connect(button, &QAbstractButton::clicked, this, [this, button, number, on, build = std::move(build)] {
            button->setChecked(on);
            m_client.send(build(number, !on));
        });
    };
    if (channel.pfl) {
        QPushButton* listen = toggleButton(QStringLiteral("listen") + n, tr("Listen"), *channel.pfl, row);
        listen->setToolTip(qs(Screen::pflHelp));
        toggle(listen, *channel.pfl, ShureAudio::DCA::pfl);
        layout->addWidget(listen);
    }
    const auto check = [&](QWidget* parent, const QString& name, const QString& text, bool on,
                           std::function<std::string(int, bool)> build) {
        auto* box = new QCheckBox(text, parent);
        box->setObjectName(name + n);
        box->setChecked(on);
        toggle(box, on, std::move(build));
        return box;
    };
    if (channel.monoAM)
        layout->addWidget(check(row, QStringLiteral("mono"), tr("Mono mix"), *channel.monoAM, ShureAudio::DCA::monoAM));
    if (channel.stereoAM)
        layout->addWidget(check(row, QStringLiteral("stereo"), tr("Stereo mix"), *channel.stereoAM, ShureAudio::DCA::stereoAM));
    if (channel.pan) {
        QWidget* pan = group(QStringLiteral("panGroup"));
        pan->layout()->addWidget(caption(tr("Pan"), pan));
        auto* slider = new QSlider(Qt::Horizontal, pan);
        slider->setObjectName(QStringLiteral("pan") + n);
        // Both DCA901 sliders work in tenths.
        slider->setRange(-1000, 1000);
        slider->setFixedWidth(110);
        slider->setValue(int(std::clamp<std::int64_t>(*channel.pan, -100, 100)) * 10);
        slider->setEnabled(Screen::panEnabled(channel));
        connect(slider, &QSlider::valueChanged, this, [this, number](int position) {
            m_client.sendLatest(Screen::panKey(number), ShureAudio::DCA::pan(number, Screen::roundPan(position / 10.0)));
        });
        pan->layout()->addWidget(slider);
        QLabel* label = caption(qs(Screen::panLabel(*channel.pan)), pan, false);
        label->setObjectName(QStringLiteral("panLabel") + n);
        label->setFixedWidth(34);
        pan->layout()->addWidget(label);
    }
    if (channel.noiseReduction) {
        QWidget* noise = group(QStringLiteral("noiseGroup"));
        noise->layout()->addWidget(check(noise, QStringLiteral("noise"), tr("Noise reduction"), *channel.noiseReduction,
                                         ShureAudio::DCA::noiseReduction));
        if (channel.noiseStrength) {
            auto* slider = new QSlider(Qt::Horizontal, noise);
            slider->setObjectName(QStringLiteral("strength") + n);
            slider->setRange(0, 1000);
            slider->setFixedWidth(110);
            slider->setValue(int(std::clamp<std::int64_t>(*channel.noiseStrength, 0, 100)) * 10);
            slider->setEnabled(Screen::strengthEnabled(channel));
            connect(slider, &QSlider::valueChanged, this, [this, number](int position) {
                m_client.sendLatest(Screen::strengthKey(number),
                                    ShureAudio::DCA::noiseStrength(number, Screen::truncateStrength(position / 10.0)));
            });
            noise->layout()->addWidget(slider);
            QLabel* label = caption(QString::number(*channel.noiseStrength), noise, false);
            label->setObjectName(QStringLiteral("strengthLabel") + n);
            label->setFixedWidth(28);
            noise->layout()->addWidget(label);
        }
    }
    return row;
}
