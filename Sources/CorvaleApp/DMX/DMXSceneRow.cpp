#include "DMX/DMXSceneRow.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

#include "DMX/DMXViewerRules.h"
#include "Ui/ElidedLabel.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"

using namespace DMXViewerRules;

DMXSceneRow::DMXSceneRow(DMXScene scene, bool playing, bool canPlay, Actions actions, QWidget* parent)
    : QWidget(parent), m_scene(std::move(scene)), m_playing(playing), m_actions(std::move(actions)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(8);

    m_play = new QToolButton(this);
    m_play->setAutoRaise(true);
    m_play->setIconSize({14, 14});
    if (m_playing) {
        m_play->setIcon(QIcon(Icons::tinted("stop.fill", StateColors::red(), 14, devicePixelRatioF())));
        m_play->setToolTip(QStringLiteral("Stop"));
    } else {
        m_play->setIcon(QIcon(Icons::tinted("play.fill", StateColors::accent(), 14, devicePixelRatioF())));
        m_play->setToolTip(QStringLiteral("Play this scene on the network"));
        m_play->setEnabled(canPlay);
    }
    connect(m_play, &QToolButton::clicked, this, [this] {
        if (m_playing) {
            if (m_actions.stop) m_actions.stop();
        } else if (m_actions.play) {
            m_actions.play();
        }
    });
    layout->addWidget(m_play);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_name = new ElidedLabel(QString::fromStdString(m_scene.name), this);
    m_summary = new ElidedLabel(summary(m_scene, QLocale(), QTimeZone::systemTimeZone()), this);
    QFont caption = m_summary->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_summary->setFont(caption);
    m_summary->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
    texts->addWidget(m_name);
    texts->addWidget(m_summary);
    layout->addLayout(texts, 1);

    m_menu = new QMenu(this);
    QMenu* output = m_menu->addMenu(QStringLiteral("Output"));
    auto* outputs = new QActionGroup(output);
    for (const auto& [value, title] : outputChoices()) {
        QAction* a = output->addAction(QString::fromStdString(title));
        a->setCheckable(true);
        a->setChecked(value == m_scene.output);
        outputs->addAction(a);
        connect(a, &QAction::triggered, this, [this, value = value] {
            if (m_actions.change) m_actions.change(withOutput(m_scene, value));
        });
    }
    QMenu* priority = m_menu->addMenu(QStringLiteral("sACN priority"));
    auto* priorities = new QActionGroup(priority);
    for (const Choice& choice : priorityChoices(m_scene.priority)) {
        QAction* a = priority->addAction(QString::fromStdString(choice.title));
        a->setCheckable(true);
        a->setChecked(choice.value == m_scene.priority);
        priorities->addAction(a);
        connect(a, &QAction::triggered, this, [this, value = choice.value] {
            if (m_actions.change) m_actions.change(withPriority(m_scene, value));
        });
    }
    m_menu->addSeparator();
    connect(m_menu->addAction(QStringLiteral("Rename\u2026")), &QAction::triggered, this, [this] {
        if (m_actions.rename) m_actions.rename();
    });
    connect(m_menu->addAction(QStringLiteral("Delete\u2026")), &QAction::triggered, this, [this] {
        if (m_actions.remove) m_actions.remove();
    });

    m_menuButton = new QToolButton(this);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setIcon(Icons::icon("ellipsis.circle"));
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    m_menuButton->setMenu(m_menu);
    layout->addWidget(m_menuButton);
}

QAction* DMXSceneRow::action(const QString& text) const {
    const auto search = [&](const QMenu* menu, auto& self) -> QAction* {
        for (QAction* a : menu->actions()) {
            if (a->menu()) {
                if (QAction* found = self(a->menu(), self)) return found;
            } else if (a->text() == text) {
                return a;
            }
        }
        return nullptr;
    };
    return search(m_menu, search);
}
