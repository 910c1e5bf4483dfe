#pragma once
// The command console: the library's console devices in a list, each with a dot for its session's state,
// the detail of the selected device beside it, and the sheets to add a device. It owns no device data:
// the list, the sessions and the focus requests live in the model.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "Console/ConsoleDeviceDetail.h"
#include "Console/ConsoleTemplate.h"
#include "Console/MacLearner.h"
#include "Foundation/Uuid.h"
#include "Console/NewConsoleDeviceSheet.h"

class AppModel;
class QListWidget;
class QStackedWidget;
class QVBoxLayout;

class CommandConsoleView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        MacLearner::Ports learning;
        // The catalogue the new-device sheet offers; none: the shipped one.
        std::optional<std::vector<ConsoleTemplate>> templates;
        // Whether the development hook sends the first command; none: whether CORVALE_CONSOLE_TEST is set.
        std::optional<bool> sendFirstCommand;
    };

    explicit CommandConsoleView(AppModel& model, Options options = {}, QWidget* parent = nullptr);

    const std::optional<Uuid>& selected() const { return m_selected; }
    void select(const std::optional<Uuid>& id);
    // Opens the new-device sheet.
    void addDevice();
    void deleteDevice(const Uuid& id);

    // For tests and screenshots.
    QListWidget* deviceList() const { return m_list; }
    ConsoleDeviceDetail* detail() const { return m_detail; }
    NewConsoleDeviceSheet* newDeviceSheet() const { return m_sheet; }
    bool showsEmptyState() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildList();
    void refreshDots();
    void showDetail();
    void takeFocus();
    void sendFirstCommand();

    AppModel& m_model;
    Options m_options;
    std::optional<Uuid> m_selected;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_main = nullptr;
    QListWidget* m_list = nullptr;
    QVBoxLayout* m_detailHost = nullptr;
    QPointer<ConsoleDeviceDetail> m_detail;
    QWidget* m_placeholder = nullptr;
    QPointer<NewConsoleDeviceSheet> m_sheet;
};
