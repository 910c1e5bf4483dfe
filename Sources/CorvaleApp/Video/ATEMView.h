#pragma once
// The ATEM tool: a header (address field, recent hosts, Connect or Disconnect), then what the session's
// status calls for: a message while idle or failed, progress while connecting, and the control surface
// (M/E picker, Program and Preview rows, CUT, AUTO, FTB, Record and Stream, macros) once connected.
// It draws only what the client publishes; every control sends one command and changes its look only
// when the switcher reports the change. Redrawing is coalesced to once per event-loop turn, and a burst of
// changes that takes several turns to come in is drawn once, when it is in.
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

#include "Ui/Ui.h"
#include "Video/ATEMPanel.h"
#include "Video/ATEMPanelController.h"

class AdaptiveGrid;
class AppModel;
class ATEMClient;
class ElidedLabel;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

class ATEMView : public QWidget {
    Q_OBJECT
public:
    ATEMView(AppModel& model, ATEMClient& client, QWidget* parent = nullptr);

    ATEMPanelController& controller() { return m_controller; }
    // Runs a pending redraw now (tests).
    void flush() { m_redraw.flush(); }
    // How many times the content was drawn, and how many times the source rows took other sources (one added,
    // gone or renamed), not only another active one (tests and the benchmark).
    int redraws() const { return m_redraws; }
    int sourceRebuilds() const { return m_sourceRebuilds; }
    // The most turns a redraw waits for a burst to end: a switcher that never stops is still drawn.
    static constexpr int burstTurns = 64;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the control surface shows; drawn anew only when it differs from what is shown.
    struct Surface {
        std::vector<std::string> banks;
        int bank = 0;
        std::vector<ATEM::Panel::SourceButton> program;
        std::vector<ATEM::Panel::SourceButton> preview;
        ATEM::Panel::Actions actions;
        std::vector<ATEM::Panel::MacroButton> macros;
        bool showsStop = false;
        bool operator==(const Surface&) const = default;
    };

    QWidget* buildHeader();
    QWidget* buildPlaceholder();
    QWidget* buildConnecting();
    QWidget* buildSurface();
    void redraw();
    void drawHeader();
    void drawSurface();
    // True when the row took other sources; its buttons are kept and only those it lacks are made.
    bool drawBus(AdaptiveGrid* grid, const std::vector<ATEM::Panel::SourceButton>& buttons,
                 const std::vector<ATEM::Panel::SourceButton>& shown, const QColor& color, bool program);
    void drawActions(const ATEM::Panel::Actions& actions);
    void drawMacros(const std::vector<ATEM::Panel::MacroButton>& macros, bool showsStop);

    ATEMPanelController m_controller;
    Ui::CoalescedRebuild m_redraw;
    int m_redraws = 0;
    int m_sourceRebuilds = 0;
    int m_waitedTurns = 0;  // for the burst that is coming in
    std::optional<Surface> m_shown;

    ElidedLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLineEdit* m_address = nullptr;
    QToolButton* m_recent = nullptr;
    QPushButton* m_connect = nullptr;

    QStackedWidget* m_content = nullptr;
    QWidget* m_placeholder = nullptr;
    QLabel* m_placeholderIcon = nullptr;
    QLabel* m_placeholderText = nullptr;
    QWidget* m_connecting = nullptr;
    QLabel* m_connectingText = nullptr;
    QScrollArea* m_surface = nullptr;

    QWidget* m_picker = nullptr;
    QButtonGroup* m_pickerGroup = nullptr;
    AdaptiveGrid* m_programGrid = nullptr;
    AdaptiveGrid* m_previewGrid = nullptr;
    QPushButton* m_ftb = nullptr;
    QLabel* m_faded = nullptr;
    QPushButton* m_record = nullptr;
    QPushButton* m_stream = nullptr;
    QWidget* m_macros = nullptr;
    QPushButton* m_stopMacro = nullptr;
    AdaptiveGrid* m_macroGrid = nullptr;
};
