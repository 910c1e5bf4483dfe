#pragma once
// The Videohub panel without its widgets: the address field's text, the selected output, the search,
// the rename in progress, the host requests other tools leave in the model, and one command block per
// control. What to show comes from the client's published state through Videohub::Panel.
#include <QObject>
#include <QString>

#include <optional>

#include "Video/VideohubPanel.h"

class AppModel;
class VideohubClient;

class VideohubPanelController : public QObject {
    Q_OBJECT
public:
    struct Renaming {
        bool isInput = false;
        long long index = 0;
        bool operator==(const Renaming&) const = default;
    };

    VideohubPanelController(AppModel& model, VideohubClient& client, QObject* parent = nullptr);

    VideohubClient& client() const { return m_client; }

    const QString& hostDraft() const { return m_hostDraft; }
    void setHostDraft(const QString& text);
    std::optional<long long> selected() const { return m_selected; }
    void select(std::optional<long long> output);
    const QString& search() const { return m_search; }
    void setSearch(const QString& text);

    // The bar's actions: the cleaned host on the router's port; the request of another tool the same way.
    void connectTo(const QString& host);
    void disconnect();
    bool takeRequest();

    // Each writes one block; nothing changes here until the router answers.
    void route(long long input);
    void lockAction(long long output);

    const std::optional<Renaming>& renaming() const { return m_renaming; }
    const QString& renameText() const { return m_renameText; }
    void setRenameText(const QString& text) { m_renameText = text; }
    void startRename(bool isInput, long long index);
    void rename();
    void cancelRename();

    Videohub::Panel::Body body() const;
    std::vector<long long> rows() const;

signals:
    void draftChanged();
    void selectionChanged();
    void searchChanged();
    void renamingChanged();

private:
    AppModel& m_model;
    VideohubClient& m_client;
    QString m_hostDraft;
    std::optional<long long> m_selected;
    QString m_search;
    std::optional<Renaming> m_renaming;
    QString m_renameText;
};
