#pragma once
// The sheet in which the user makes a console device: from a template of the catalogue, found by
// category or search, or as a blank device. The address can come from a device of the ping lists. The
// sheet hands the new device to onCreate and closes; it stores nothing itself.
#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Console/Console.h"
#include "Console/ConsoleTemplate.h"
#include "Ping/Ping.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

class NewConsoleDeviceSheet : public QDialog {
    Q_OBJECT
public:
    using CreateAction = std::function<void(const ConsoleDevice&)>;
    NewConsoleDeviceSheet(std::vector<ConsoleTemplate> templates, std::vector<PingGroup> pingGroups,
                          CreateAction onCreate, QWidget* parent = nullptr);

    const std::optional<std::string>& templateID() const { return m_templateID; }
    void chooseTemplate(const std::optional<std::string>& id);
    // Builds the device from the fields, hands it on and closes.
    void create();

    // For tests and screenshots.
    QLineEdit* searchField() const { return m_search; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* hostField() const { return m_host; }
    QComboBox* pingPicker() const { return m_pingPicker; }
    QTreeWidget* templateList() const { return m_list; }
    QPushButton* blankButton() const { return m_blank; }
    QPushButton* addButton() const { return m_add; }
    QWidget* details() const { return m_details; }

private:
    void fillList();
    void fillDetails();
    void fillPingPicker();

    std::vector<ConsoleTemplate> m_templates;
    std::vector<PingGroup> m_pingGroups;
    CreateAction m_onCreate;
    std::optional<std::string> m_templateID;
    bool m_created = false;

    QLineEdit* m_search = nullptr;
    QTreeWidget* m_list = nullptr;
    QFormLayout* m_fields = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_host = nullptr;
    QComboBox* m_pingPicker = nullptr;
    QWidget* m_details = nullptr;
    QVBoxLayout* m_detailsLayout = nullptr;
    QPushButton* m_blank = nullptr;
    QPushButton* m_add = nullptr;
};
