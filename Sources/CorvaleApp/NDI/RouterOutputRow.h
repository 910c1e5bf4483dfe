#pragma once
// One router output in the router section: its name (renamed when Return is pressed), the source it
// carries (chosen from the routable sources, or nothing), its receiver count and a remove button. The row
// only asks; the router answers by publishing its outputs again, and the row shows what it publishes.
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "NDI/NDIRouteOutput.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

class RouterOutputRow : public QWidget {
    Q_OBJECT
public:
    struct Action {
        enum class Kind { rename, route, remove } kind = Kind::rename;
        std::string name;                   // rename: the text as typed
        std::optional<std::string> source;  // route: the full source name, or none for nothing (black)
    };
    using Act = std::function<void(const Action&)>;

    // `computerName` gives the name this computer is published under (none: unknown).
    RouterOutputRow(const NDIRouteOutput& output, Act act, std::function<std::optional<std::string>()> computerName,
                    QWidget* parent = nullptr);

    // Shows the output as the router last published it; the typed name is kept unless the name changed.
    void set(const NDIRouteOutput& output, const std::vector<std::string>& sources, int connections);

    // The picker title of a source name: "Cam 1 — STUDIO-PC", or the source part alone.
    static std::string label(const std::string& name);

    const NDIRouteOutput& output() const { return m_output; }
    QLineEdit* nameField() const { return m_name; }
    QComboBox* picker() const { return m_picker; }
    QLabel* receivers() const { return m_receivers; }
    QToolButton* removeButton() const { return m_remove; }

protected:
    // Shown anew, the field drops what was typed and not sent.
    void showEvent(QShowEvent* event) override;

private:
    NDIRouteOutput m_output;
    Act m_act;
    std::function<std::optional<std::string>()> m_computerName;
    QLabel* m_dot = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_picker = nullptr;
    QLabel* m_receivers = nullptr;
    QToolButton* m_remove = nullptr;
};
