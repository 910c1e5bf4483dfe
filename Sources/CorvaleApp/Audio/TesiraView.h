#pragma once
// The Tesira tool: the connect bar, then a note, the progress of connecting, or the blocks: a searchable
// list of the level and mute blocks with the preset recall under it, beside the selected block's channel
// rows. Everything shown is read from the client; each action is one client call. Instance tags, the
// server's messages and results are shown as plain text.
#include <string>
#include <vector>

#include "Audio/TesiraPanelController.h"
#include "Ui/ConnectPanel.h"

class AppModel;
class ElidedLabel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class TesiraChannelRows;
class TesiraClient;

class TesiraView : public ConnectPanel {
public:
    TesiraView(AppModel& model, TesiraClient& client, QWidget* parent = nullptr);

    TesiraPanelController& controller() { return m_controller; }
    TesiraChannelRows* rows() const { return m_rows; }

private:
    QWidget* buildBlocks();
    QWidget* progress(const QString& text);
    void redraw() override;
    void drawList();

    TesiraPanelController m_controller;
    QLabel* m_note = nullptr;
    QWidget* m_connecting = nullptr;
    QWidget* m_blocks = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_header = nullptr;
    QListWidget* m_list = nullptr;
    std::vector<std::pair<std::string, QString>> m_listed;  // what the list shows: alias and subtitle
    bool m_drawingList = false;
    QLineEdit* m_preset = nullptr;
    QPushButton* m_recall = nullptr;
    QStackedWidget* m_detail = nullptr;
    QWidget* m_blockPage = nullptr;
    ElidedLabel* m_alias = nullptr;
    QLabel* m_result = nullptr;
    QScrollArea* m_scroll = nullptr;
    TesiraChannelRows* m_rows = nullptr;
    QWidget* m_finding = nullptr;
    QLabel* m_detailNote = nullptr;
};
