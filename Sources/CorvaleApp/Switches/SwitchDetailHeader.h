#pragma once
// The head of a saved switch's pane, the same for every family: the title and the identity line under it,
// the spinner of a read under way, refresh and the switch's actions menu; and what the line under them
// says. The widgets are children of the pane; `row` goes into the pane's own layout, whose spacing it
// takes. The family fills the menu and says what refresh does.
#include <QString>

#include <optional>
#include <string>
#include <string_view>

#include "Switches/SwitchState.h"

class QHBoxLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;
class QWidget;

class SwitchDetailHeader {
public:
    explicit SwitchDetailHeader(QWidget* pane);

    // The line under the header: the switch's failure, else the keychain's sentence about its login, else
    // the last action (good news); nothing to say otherwise.
    struct Note {
        QString text;
        std::string_view symbol;
        bool good = false;
    };
    static std::optional<Note> note(const std::optional<SwitchState>& state, const std::optional<std::string>& loginProblem,
                                    const std::optional<std::string>& lastAction);

    QHBoxLayout* row = nullptr;
    QLabel* title = nullptr;
    QLabel* identity = nullptr;
    QProgressBar* spinner = nullptr;
    QToolButton* refresh = nullptr;
    QToolButton* actions = nullptr;
    QMenu* menu = nullptr;
};
