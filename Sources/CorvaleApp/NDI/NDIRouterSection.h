#pragma once
// The router outputs of the NDI sources page: a header with the runtime's version and "Add Output", the
// runtime's problem or a line of help, and one row per output. Everything shown is read from the router
// and from the sources the page has found; every action is one call on the router.
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Uuid.h"

class NDIRouter;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RouterOutputRow;
class SymbolText;

class NDIRouterSection : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* helpText =
        "Add an output, point your receivers (decoders, monitors, TriCaster\u2026) at it once, then switch what it "
        "carries here. Outputs exist while Vantrel is running.";

    // `sourceNames` gives the full names of the sources found, in the browser's order.
    NDIRouterSection(NDIRouter& router, std::function<std::vector<std::string>()> sourceNames,
                     std::function<std::optional<std::string>()> computerName, QWidget* parent = nullptr);

    // The sources an output's picker offers: all but those whose source part is an output's name.
    std::vector<std::string> routableSources() const;

    // Reads the router and the sources again.
    void redraw();

    RouterOutputRow* row(const Uuid& id) const;
    std::vector<RouterOutputRow*> rows() const;
    QPushButton* addButton() const { return m_add; }
    SymbolText* message() const { return m_message; }
    QLabel* runtimeLabel() const { return m_runtime; }

private:
    NDIRouter& m_router;
    std::function<std::vector<std::string>()> m_sourceNames;
    std::function<std::optional<std::string>()> m_computerName;
    QLabel* m_runtime = nullptr;
    QPushButton* m_add = nullptr;
    SymbolText* m_message = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    // Kept by output, so that a row keeps its typed name while other outputs come and go.
    std::map<Uuid, RouterOutputRow*> m_rows;
};
