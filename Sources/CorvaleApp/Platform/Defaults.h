#pragma once
// The user defaults. QSettings' own INI files keep no types (false comes back as the text "false", a
// one-element list as a text), so the defaults live in a JSON file that keeps Booleans, numbers, texts,
// lists and maps apart: <config folder>/Vantrel/Vantrel.json, read once and written whole when a setting
// changed (see SettingsFile). Every read and write of a user default goes through here; safe from any thread.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <map>
#include <optional>
#include <string>

class SaveStatus;
class SettingsFile;

namespace Defaults {

// The folder of the settings file; tests point it elsewhere with setFolder().
void setFolder(const QString& folder);
QString folder();
// The file of the application's own settings ("Vantrel.json" in the folder).
SettingsFile& file();
// How saving the settings stands, for the user to be told.
SaveStatus& saveStatus();
// The settings of another application domain's file beside it (the former product's "Corvale"), read as
// they are now; nothing when that file cannot be read.
std::optional<QVariantMap> readDomain(const QString& domain);

// Typed reads: each gives nothing when the key is absent or holds another type.
std::optional<bool> boolValue(const QString& key);
std::optional<QString> stringValue(const QString& key);
std::optional<double> numberValue(const QString& key);
// A list of texts. Elements of another type are left out, and then the value as stored is kept aside
// under "<key>.unreadable" (keepAside), so that the next save of the list loses nothing.
std::optional<QStringList> stringList(const QString& key);
// The same reading of a value already read; `whole` tells whether every element was a text.
std::optional<QStringList> asStringList(const QVariant& value, bool* whole = nullptr);
// A map of texts to texts as standard strings; empty when absent or no map. Entries of another type are
// left out, and then the value as stored is kept aside as for a list.
std::map<std::string, std::string> textMap(const QString& key);
QVariant value(const QString& key);  // as stored; invalid when absent

void set(const QString& key, const QVariant& value);
void setTextMap(const QString& key, const std::map<std::string, std::string>& map);
void remove(const QString& key);
bool contains(const QString& key);
QStringList keys();
// Keeps a value that could not be read under `key`, or "<key>-2" and on: an older one is never replaced.
void keepAside(const QString& key, const QVariant& value);
// The key a list or map that could not be read whole is kept under.
QString unreadableKey(const QString& key);
// Writes a change that is still waiting now (it is otherwise written at the end of the turn).
void flush();

}  // namespace Defaults
