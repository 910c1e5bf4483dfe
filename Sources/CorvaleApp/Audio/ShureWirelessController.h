#pragma once
// The Shure wireless screen without its widgets: the address field's text and its add rule, the found
// entries not saved yet, the search, and the receivers other tools ask the screen to open.
#include <QObject>
#include <QString>

#include <string>
#include <vector>

#include "Audio/ShureWirelessScreen.h"

class AppModel;
class ShureWirelessManager;

class ShureWirelessController : public QObject {
    Q_OBJECT
public:
    ShureWirelessController(AppModel& model, ShureWirelessManager& manager, QObject* parent = nullptr);

    ShureWirelessManager& manager() const { return m_manager; }

    const QString& hostDraft() const { return m_hostDraft; }
    void setHostDraft(const QString& text);
    bool canAdd() const;
    // Adds the trimmed address and empties the field; nothing for a text that is not an address.
    void addDraft();

    std::string countLine() const;
    std::vector<ShureWireless::Screen::FoundEntry> fresh() const;
    void addFound(const QString& ip);
    // Every fresh entry, in order.
    void addAll();
    void search();

    // The screen came on screen, or the model's request for it changed while shown: a waiting request is
    // cleared and its address added.
    void takeRequest();

signals:
    // The field's text changed here (not through the field itself).
    void draftChanged();

private:
    AppModel& m_model;
    ShureWirelessManager& m_manager;
    QString m_hostDraft;
};
