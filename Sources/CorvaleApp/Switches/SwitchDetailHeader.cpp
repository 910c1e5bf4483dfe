#include "Switches/SwitchDetailHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Platform/QtText.h"
#include "Ui/Icons.h"
#include "Ui/Ui.h"

SwitchDetailHeader::SwitchDetailHeader(QWidget* pane) {
    row = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title = Ui::plainLabel(QString(), pane);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    titles->addWidget(title);
    identity = Ui::secondaryLabel(QString(), pane);
    identity->setWordWrap(true);
    identity->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titles->addWidget(identity);
    row->addLayout(titles, 1);
    spinner = new QProgressBar(pane);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    row->addWidget(spinner, 0, Qt::AlignTop);
    refresh = new QToolButton(pane);
    refresh->setAutoRaise(true);
    Icons::setButtonSymbol(refresh, "arrow.clockwise", QStringLiteral("Refresh"));
    row->addWidget(refresh, 0, Qt::AlignTop);
    actions = new QToolButton(pane);
    actions->setAutoRaise(true);
    actions->setPopupMode(QToolButton::InstantPopup);
    Icons::setButtonSymbol(actions, "ellipsis.circle", QStringLiteral("Switch actions"));
    menu = new QMenu(actions);
    actions->setMenu(menu);
    row->addWidget(actions, 0, Qt::AlignTop);
}

std::optional<SwitchDetailHeader::Note> SwitchDetailHeader::note(const std::optional<SwitchState>& state,
                                                                 const std::optional<std::string>& loginProblem,
                                                                 const std::optional<std::string>& lastAction) {
    if (state && state->kind == SwitchState::Kind::failed)
        return Note{qs(state->message.value_or("")), "exclamationmark.triangle.fill", false};
    if (loginProblem) return Note{qs(*loginProblem), "exclamationmark.triangle.fill", false};
    if (lastAction) return Note{qs(*lastAction), "checkmark.circle.fill", true};
    return std::nullopt;
}
