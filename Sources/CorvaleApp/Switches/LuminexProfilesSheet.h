#pragma once
// The sheet of a GigaCore's settings profiles: one row per slot the switch reports, with "Save Here…"
// (asks for a name) and "Recall…" (asks first, then closes the sheet). The list is read when the sheet
// opens and again after each save.
#include <QDialog>

#include <optional>
#include <vector>

#include "Switches/LuminexScreenGroups.h"
#include "Switches/LuminexViewController.h"

class QLineEdit;
class QMessageBox;
class QDialog;
class QVBoxLayout;

class LuminexProfilesSheet : public QDialog {
    Q_OBJECT
public:
    LuminexProfilesSheet(LuminexService& lx, const Uuid& sw, QWidget* parent = nullptr);

    // Reads the slots again.
    void load();
    const std::vector<Luminex::Profile>& profiles() const { return m_profiles; }
    const std::optional<std::string>& error() const { return m_error; }
    bool loaded() const { return m_loads > 0; }

    // Opens the save or recall dialog for a slot.
    void askSave(const Luminex::Profile& profile);
    void askRecall(const Luminex::Profile& profile);

    // A slot's row (object name "slot-<number as the switch reports it>").
    QWidget* row(std::int64_t slot) const;
    QWidget* errorLine() const { return m_errorLine; }
    QDialog* saveDialog() const { return m_saveDialog; }
    QLineEdit* saveName() const { return m_saveName; }
    QMessageBox* recallAlert() const { return m_recall; }

private:
    void redraw();

    LuminexService& m_lx;
    Uuid m_sw;
    std::vector<Luminex::Profile> m_profiles;
    std::optional<std::string> m_error;
    int m_loads = 0;

    QWidget* m_errorLine = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QDialog* m_saveDialog = nullptr;
    QLineEdit* m_saveName = nullptr;
    QMessageBox* m_recall = nullptr;
};
