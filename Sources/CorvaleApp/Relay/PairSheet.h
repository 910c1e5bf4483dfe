#pragma once
// The sheet in which the user types the six-digit code a Windows PC shows and pairs with that PC. Pair
// is offered only for exactly six numeric characters while no attempt runs; Return in the code field
// tries whatever was typed, and the relay service's message then shows below the field. A pairing whose
// key the keychain did not keep leaves the sheet open, saying so, with Done to close it.
#include <QDialog>
#include <QPointer>

#include "Relay/WindowsPCsList.h"

class QLabel;
class SymbolText;
class QLineEdit;
class QProgressBar;
class QPushButton;
class WindowsRelayService;

class PairSheet : public QDialog {
    Q_OBJECT
public:
    PairSheet(WindowsRelayService& service, WindowsPCsList::PairTarget target, QWidget* parent = nullptr);

    const WindowsPCsList::PairTarget& target() const { return m_target; }
    QLineEdit* codeField() const { return m_code; }
    QPushButton* pairButton() const { return m_pair; }
    QPushButton* cancelButton() const { return m_cancel; }
    SymbolText* errorLabel() const { return m_errorLabel; }
    bool busy() const { return m_busy; }
    // Paired, and the sheet stays to say that the key is kept only until Vantrel quits.
    bool keyNotKept() const { return m_keyNotKept; }
    const QString& error() const { return m_error; }

    // Starts one pairing attempt with the code as typed.
    void go();

signals:
    void paired();

private:
    void showState();

    WindowsRelayService& m_service;
    WindowsPCsList::PairTarget m_target;
    QLineEdit* m_code = nullptr;
    SymbolText* m_errorLabel = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_pair = nullptr;
    QProgressBar* m_spinner = nullptr;
    bool m_busy = false;
    bool m_keyNotKept = false;
    QString m_error;
};
