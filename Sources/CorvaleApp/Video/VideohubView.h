#pragma once
// The Videohub tool: the connect bar, then either the status placeholder or the router: a searchable
// list of outputs with their source and lock on the left, the inputs for the selected output on the
// right, where a click routes. Controls only write command blocks; the look changes when the router
// answers. Port labels are device text, shown as plain text.
#include <vector>

#include "Ui/ConnectPanel.h"
#include "Video/VideohubPanelController.h"

class AdaptiveGrid;
class AppModel;
class ElidedLabel;
class QDialog;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class StatusPlaceholder;
class VideohubClient;
class VideohubOutputListModel;

class VideohubView : public ConnectPanel {
    Q_OBJECT
public:
    VideohubView(AppModel& model, VideohubClient& client, QWidget* parent = nullptr);

    VideohubPanelController& controller() { return m_controller; }
    VideohubOutputListModel* outputModel() const { return m_outputModel; }
    // The context menus of an output row and an input button (the caller owns them).
    QMenu* outputMenu(long long output);
    QMenu* inputMenu(long long input);

private:
    QWidget* buildRouter();
    void redraw() override;
    void drawOutputs(const Videohub::State& state);
    void drawInputs(const Videohub::State& state);
    // An input button's look: the source of the selected output, another input, or locked out.
    static void drawInputLook(QPushButton* button, bool active, bool enabled);
    void showRenameDialog();

    VideohubPanelController m_controller;

    StatusPlaceholder* m_placeholder = nullptr;
    QWidget* m_router = nullptr;
    QLineEdit* m_search = nullptr;
    QListView* m_outputs = nullptr;
    VideohubOutputListModel* m_outputModel = nullptr;
    bool m_syncingSelection = false;  // the list follows the selection: its own moves are not the user's
    QLabel* m_prompt = nullptr;
    QWidget* m_inputArea = nullptr;
    QLabel* m_sourceFor = nullptr;
    ElidedLabel* m_sourceName = nullptr;
    QWidget* m_locked = nullptr;
    AdaptiveGrid* m_grid = nullptr;
    // The input buttons for the inputs they stand for: kept, and only restyled, while the router reports
    // the same inputs.
    struct InputCell {
        QPushButton* button = nullptr;
        QLabel* name = nullptr;
    };
    std::vector<long long> m_inputIndices;
    std::vector<InputCell> m_inputCells;
    QLabel* m_refusal = nullptr;
    QDialog* m_renameDialog = nullptr;
};
