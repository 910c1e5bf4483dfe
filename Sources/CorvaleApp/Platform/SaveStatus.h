#pragma once
// How the saving of one kind of file the program keeps stands (the preset library, the settings, the DMX
// scenes, the switches' event logs): which of its files could not be written last time, in the system's
// words, and the files of its kind (or values in them) that could not be read and were set aside. The owner of
// the files reports here; the model tells the user (a notice, an alert, the question at quit). Safe from any
// thread; the signals come on the thread that reported.
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "Platform/KeptFile.h"

class SaveStatus : public QObject {
    Q_OBJECT
public:
    struct Kind {
        QString noun;    // "preset library": "Couldn't save the preset library — …"
        QString latest;  // "preset changes": "Your latest preset changes couldn’t be saved."
        QString fresh;   // "an empty library": "… and Vantrel starts with an empty library."
    };

    explicit SaveStatus(Kind kind, QObject* parent = nullptr);

    const Kind& kind() const { return m_kind; }

    // The outcome of a write of `path`: nothing when it worked, else the system's words for the failure.
    void wrote(const QString& path, const std::optional<QString>& error);
    // Hears the outcome of every write of the file.
    void watch(KeptFile& file);
    // Whether some file of this kind could not be written last time it was tried.
    bool failing() const;
    // What the user reads while a file of this kind is unsaved: the sentence of its failure (of every
    // distinct failure, where files of the kind fail differently). Empty when every file is saved.
    QString notice() const;
    // The folders of the files that could not be written, each once, in order.
    QStringList failingFolders() const;

    // A file of this kind that could not be read (`reason`, a short phrase) was moved to `aside`, or could
    // not be moved (nothing): the user is told where it went, or that nothing is written over it.
    void setAside(const QString& reason, const std::optional<QString>& aside);
    // A value in the file at `path` that could not be read, in whole or in part, is kept as it was under `key`
    // in that file; what could be read of it is in use.
    void keptAside(const QString& key, const QString& path);
    // How reading a file of this kind went: a file that could not be read is told as above.
    void read(const KeptFile::Reading& reading);
    // The messages not yet told, oldest first. Taking them makes them told.
    QStringList takeSetAsideMessages();

    // The sentence of a failed write: "Couldn't save the preset library — No space left on device".
    QString failureText(const QString& error) const;

    // Forgets every failure and message (the files are others now).
    void reset();

    // Writes a change that is still waiting, at once; set by the owner when its writes wait.
    std::function<void()> flush;

signals:
    // A write failed (again).
    void failed(const QString& error);
    // Every file that could not be written has since been written.
    void recovered();
    void setAsideReported();

private:
    void tell(const QString& message);

    const Kind m_kind;
    mutable QMutex m_lock;
    std::map<QString, QString> m_failing;  // path: the words of its last failure
    QStringList m_untold;
};
