#pragma once
// The sheet in which the user picks the UniFi site to show: every site of the account, grouped by the
// console that runs it, consoles that did not answer marked, this network's site marked, filtered by a
// search. It hands the pick to its owner and changes nothing itself.
#include <QDialog>

#include <functional>

#include "Switches/UniFiAccountSite.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QTreeWidget;
class UniFiService;

class SitePicker : public QDialog {
    Q_OBJECT
public:
    SitePicker(UniFiService& unifi, std::function<void(const UniFi::AccountSite&)> onPick, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QTreeWidget* list() const { return m_list; }
    // The section headers and, under each, the rows' texts ("Main" or "Main — this network").
    QStringList texts() const;
    QString emptyText() const;
    QString footer() const;
    // Picks the row of the site with this identifier ("host|site"), as a click does.
    bool pick(const std::string& id);

private:
    void refill();

    UniFiService& m_unifi;
    std::function<void(const UniFi::AccountSite&)> m_onPick;
    QLineEdit* m_search = nullptr;
    QProgressBar* m_spinner = nullptr;
    QTreeWidget* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_footer = nullptr;
};
