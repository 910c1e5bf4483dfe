#pragma once
// The password a device client logs in with, for one device family (the keychain service) and device
// address (the account): what the user typed, or what the keychain held. It is kept in memory for the
// run, so that polls and reconnects never go back to the keychain (a locked keyring would put its window
// up again at every one), and so that a password the keychain would not keep still works until Vantrel
// quits. A read that failed is not taken for "no password": the next `fetch` asks the keychain again.
// Lives on the main thread; the keychain calls run on the keychain's thread (DeviceSecret).
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class DevicePassword {
public:
    // What the user is told, once, where they typed it, when the keychain would not keep it.
    static inline const QString loginNotKeptText =
        QStringLiteral("The login couldn\u2019t be saved in the Keychain, so it is kept only until Vantrel quits.");
    static inline const QString passwordNotKeptText =
        QStringLiteral("The password couldn\u2019t be saved in the Keychain, so it is kept only until Vantrel quits.");

    // Answers go to `owner`'s thread, and nowhere once it is gone.
    DevicePassword(QObject* owner, std::string service, std::string account = {});
    DevicePassword(const DevicePassword&) = delete;
    DevicePassword& operator=(const DevicePassword&) = delete;

    // Another device: a read under way for the one before answers none.
    void setAccount(std::string account);
    const std::string& account() const { return m_account; }

    // Whether a password is known for the device this run (typed, or read from the keychain), and which:
    // none when the user gave an empty one.
    bool known() const;
    std::optional<std::string> value() const;
    // Answers with the known password; when none is known, reads the keychain first, answering none when
    // it holds none or could not be asked.
    void fetch(std::function<void(std::optional<std::string>)> done);
    // Uses `password` from now on (an empty one: none) and stores it in the keychain (an empty one removes
    // the item). `done` receives whether the keychain did it, unless a later change came first.
    void set(const std::string& password, std::function<void(bool kept)> done = {});
    // The device refused the known password: the next `fetch` reads the keychain again.
    void forget();
    // The keychain would not keep the password the user gave last.
    bool notKept() const { return m_notKept; }

    // Forgets every password known this run (for tests, which reuse addresses).
    static void forgetSession();

private:
    void answerWaiting(const std::optional<std::string>& password);

    QObject* m_owner;
    std::string m_service;
    std::string m_account;
    unsigned m_generation = 0;  // counts changes made here; a read they overtook is set aside
    std::vector<std::function<void(std::optional<std::string>)>> m_waiting;
    bool m_notKept = false;
};
