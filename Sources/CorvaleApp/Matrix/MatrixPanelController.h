#pragma once
// The matrix panel without its widgets: the view's own state (address, brand picker, selected output, login
// fields, rename in progress, preset), the saved set-ups under "matrix.saved" (one per host, most recent
// first, at most 12), the request other tools leave in the model, and every text and rule the widgets
// show: titles, the status area, the outputs' source lines, which input is lit, the preset bar. Each user
// action is one call to the client; labels live only in the set-up, nothing renames the switcher.
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Matrix/MatrixClient.h"
#include "Matrix/MatrixSavedList.h"

class AppModel;

class MatrixPanelController : public QObject {
    Q_OBJECT
public:
    struct Renaming {
        bool isInput = false;
        std::int64_t n = 0;
        bool operator==(const Renaming&) const = default;
    };
    // What fills the area under the header.
    enum class Area { help, connecting, login, failure, content };

    static inline const QString& savedKey = MatrixSavedList::key;
    // Saved data that cannot be read is kept here, at start or before the next store replaces it.
    static inline const QString& unreadableKey = MatrixSavedList::unreadableKey;
    static constexpr std::size_t savedLimit = MatrixSavedList::limit;
    static inline const QString helpText = QStringLiteral(
        "Pick the brand, enter the matrix's IP address and connect. If it asks for a login, Vantrel answers the "
        "prompts \u2014 set the user and password in the \u22EF menu.");
    static inline const QString brandsText = QStringLiteral("AVPro \u00B7 Atlona \u00B7 Extron \u00B7 Kramer \u00B7 Lightware");
    static constexpr std::int64_t inputChoices[] = {4, 8, 16, 32, 64};

    // The address and brand start as the client's set-up, when it has one.
    MatrixPanelController(AppModel& model, MatrixClient& client, QObject* parent = nullptr);

    MatrixClient& client() const { return m_client; }

    // ---- view state
    const QString& host() const { return m_host; }
    void setHost(const QString& text);
    Matrix::Brand brand() const { return m_brand; }
    void setBrand(Matrix::Brand brand);
    std::optional<std::int64_t> selectedOutput() const { return m_selectedOutput; }
    void select(std::optional<std::int64_t> output);
    const QString& user() const { return m_user; }
    void setUser(const QString& text);
    const QString& password() const { return m_password; }
    void setPassword(const QString& text);
    std::int64_t preset() const { return m_preset; }
    void setPreset(std::int64_t preset);
    const std::optional<Renaming>& renaming() const { return m_renaming; }
    const QString& newName() const { return m_newName; }
    void setNewName(const QString& text) { m_newName = text; }

    // ---- saved set-ups
    // Decoded afresh at each call; unreadable data counts as none.
    static std::vector<Matrix::Config> saved();
    // "host — brand" of each saved set-up, in list order.
    static std::vector<QString> savedTitles();
    // Puts the set-up at the front, dropping others of its host and any beyond the limit.
    static void store(const Matrix::Config& config);

    // ---- actions
    // The address trimmed of blanks and tabs is not empty.
    bool canConnect() const;
    // The saved set-up of this host and brand, or a new one, stored and connected.
    void connect();
    // Takes the model's pending request: clears it, fills the address and brand, connects. False when none.
    bool takeRequest();
    void chooseSaved(std::size_t index);
    void disconnect();
    // The more menu's "Login…": forgets the stored password and reconnects with the set-up's user.
    void askLogin();
    // The login form's "Log In".
    void logIn();
    void pickInputs(std::int64_t count);
    void route(std::int64_t input);
    void recall();
    void saveCurrent();
    void startRename(bool isInput, std::int64_t n);
    void saveLabel();
    void cancelRename();

    // ---- what to show
    QString title() const;
    QString subtitle() const;
    bool offersDisconnect() const;
    Area area() const;
    // The status's message for the login form and the failure note.
    QString message() const;
    // Under the header, whatever the area shows, while the keychain would not keep the login given last.
    std::optional<QString> loginNote() const;
    // Output numbers 1 … the larger of the reported outputs and 1.
    std::int64_t outputRows() const;
    QString sourceLine(std::int64_t output) const;
    // The input that feeds the selected output; none when it has no source (or 0).
    std::optional<std::int64_t> litInput() const;
    bool showsPresets() const;
    std::vector<std::int64_t> presetNumbers() const;
    QString renameTitle() const;
    QString sourceTitle() const;  // the selected output's label

signals:
    // The view state changed (the client reports its own changes).
    void changed();
    void renamingChanged();

private:
    void change();

    AppModel& m_model;
    MatrixClient& m_client;
    QString m_host;
    Matrix::Brand m_brand = Matrix::Brand::avpro;
    std::optional<std::int64_t> m_selectedOutput = 1;
    QString m_user;
    QString m_password;
    std::optional<Renaming> m_renaming;
    QString m_newName;
    std::int64_t m_preset = 1;
};
