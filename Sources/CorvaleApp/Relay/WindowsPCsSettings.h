#pragma once
// The "Windows PCs" settings tab: pair PCs that run Vantrel Relay, see each paired PC's state, forget a
// PC, and get the Windows installer. A view over the relay service; its own state (the typed address,
// the open pairing sheet, the PC waiting for the forget confirmation) lives only while it is shown.
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "Relay/PairSheet.h"
#include "Relay/WindowsPCsList.h"

class AppModel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class WindowsRelayService;

class WindowsPCsSettings : public QWidget {
    Q_OBJECT
public:
    WindowsPCsSettings(AppModel& model, WindowsRelayService& svc, QWidget* parent = nullptr);

    // The folder that holds the Windows installers: the application's own "WindowsRelay" resource folder,
    // else "Documents/Corvale/windows-relay/publish" in the home folder; none when neither holds one.
    static std::optional<QString> installerFolder();
    static void revealInstaller();
    static QString download(const QString& architecture);

    QLineEdit* addressField() const { return m_addHost; }
    QPushButton* addressPairButton() const { return m_addPair; }
    // The sentence that refuses a typed text that is no address; hidden otherwise.
    QLabel* addressProblem() const { return m_addressProblem; }
    QToolButton* lookAgainButton() const { return m_lookAgain; }
    PairSheet* pairSheet() const { return m_pairing; }
    QMessageBox* forgetConfirmation() const { return m_confirmForget; }
    // Opens the pairing sheet for a PC (as "Pair…" does).
    void pair(const WindowsPCsList::PairTarget& target);
    // Asks whether to forget a paired PC (as "Forget…" does).
    void confirmForget(const QString& relayId);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addTyped();
    void showPaired();
    void showFound();
    void showAddressState();

    AppModel& m_model;
    WindowsRelayService& m_svc;
    QVBoxLayout* m_paired = nullptr;
    QVBoxLayout* m_found = nullptr;
    QToolButton* m_lookAgain = nullptr;
    QProgressBar* m_spinner = nullptr;
    QLineEdit* m_addHost = nullptr;
    QPushButton* m_addPair = nullptr;
    QLabel* m_addressProblem = nullptr;
    QWidget* m_reveal = nullptr;
    QPointer<PairSheet> m_pairing;
    QPointer<QMessageBox> m_confirmForget;
};
