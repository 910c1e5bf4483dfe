#pragma once
// The Luminex GigaCore tool: on the left the saved switches (state dot, name, model and address, a key
// when a login is saved) and a field to add one by IP address; on the right the selected switch's pane,
// its login form, a selection hint or the introduction. Every change that can cut a link, power or this
// Mac's connection waits in an alert until the user confirms it. Polling runs while the tool is on screen.
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "Switches/LuminexSwitchDetail.h"
#include "Switches/LuminexViewController.h"
#include "Ui/Ui.h"

class AppModel;
class LuminexGroupSheet;
class LuminexLAGSheet;
class LuminexLogin;
class LuminexProfilesSheet;
class LuminexPortSettingsSheet;
class QLabel;
class QLineEdit;
class QListWidget;
class QMessageBox;
class QPushButton;
class QStackedWidget;

class LuminexView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Where an event log export goes; none: the desktop's save panel.
        LuminexSwitchDetail::ChooseFile chooseFile;
        // Where a group's colour comes from; none: the desktop's colour dialog.
        std::function<QColor(QWidget* parent, const QColor& current)> chooseColor;
    };

    LuminexView(AppModel& model, LuminexService& lx, QWidget* parent = nullptr);
    LuminexView(AppModel& model, LuminexService& lx, Options options, QWidget* parent = nullptr);
    ~LuminexView() override;

    LuminexViewController& controller() { return m_controller; }
    // Runs a pending redraw now (tests).
    void flush() { m_redraw.flush(); }

    // For tests and screenshots.
    QListWidget* switchList() const { return m_list; }
    QLineEdit* addField() const { return m_addField; }
    QPushButton* addButton() const { return m_add; }
    QLabel* addNote() const { return m_addNote; }
    QWidget* shownPage() const;
    QWidget* introduction() const { return m_intro; }
    QWidget* selectHint() const { return m_hint; }
    LuminexLogin* login() const { return m_login; }
    LuminexSwitchDetail* detail() const { return m_detail; }
    QMessageBox* alertBox() const { return m_alert; }
    LuminexPortSettingsSheet* portSheet() const { return m_portSheet; }
    LuminexGroupSheet* groupSheet() const { return m_groupSheet; }
    LuminexLAGSheet* lagSheet() const { return m_lagSheet; }
    LuminexProfilesSheet* profilesSheet() const { return m_profilesSheet; }
    // The sidebar row's context menu for a switch.
    QMenu* rowMenu(const Uuid& id);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Row {
        Uuid id;
        QString title, subtitle;
        SwitchState::Kind state = SwitchState::Kind::idle;
        bool hasState = false;
        bool login = false;
        bool operator==(const Row&) const = default;
    };

    QWidget* buildSidebar();
    QWidget* buildIntroduction();
    void redraw();
    void drawList();
    void drawDetail();
    void showAlert();
    void showPortSheet();
    void showGroupSheet();
    void showLAGSheet();
    void showProfiles();

    AppModel& m_model;
    LuminexService& m_lx;
    Options m_options;
    LuminexViewController m_controller;
    Ui::CoalescedRebuild m_redraw;

    QListWidget* m_list = nullptr;
    std::vector<Row> m_rows;
    QLineEdit* m_addField = nullptr;
    QPushButton* m_add = nullptr;
    QLabel* m_addNote = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_intro = nullptr;
    QWidget* m_hint = nullptr;
    LuminexLogin* m_login = nullptr;
    std::optional<std::string> m_loginMessage;
    LuminexSwitchDetail* m_detail = nullptr;
    LuminexViewController::Detail m_shown = LuminexViewController::Detail::introduction;
    QMessageBox* m_alert = nullptr;
    LuminexPortSettingsSheet* m_portSheet = nullptr;
    LuminexGroupSheet* m_groupSheet = nullptr;
    LuminexLAGSheet* m_lagSheet = nullptr;
    LuminexProfilesSheet* m_profilesSheet = nullptr;
};
