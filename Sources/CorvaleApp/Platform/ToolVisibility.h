#pragma once
// Which tools the sidebar lists, kept in the user defaults under "toolChoices" (the whole dictionary is
// written on every change). The former "hiddenTools" list is merged in once and removed.
#include <QObject>
#include <QSet>
#include <QString>

#include <vector>

#include "Shell/Tool.h"
#include "Shell/ToolChoices.h"

class ToolVisibility : public QObject {
    Q_OBJECT
public:
    // The application's one instance, made on first use (main thread).
    static ToolVisibility& shared();

    // Reads the stored choices now. Tests make their own instances; the application uses shared().
    explicit ToolVisibility(QObject* parent = nullptr);

    static inline const QString key = QStringLiteral("toolChoices");
    static inline const QString legacyKey = QStringLiteral("hiddenTools");

    static bool shownByDefault(Tool tool) { return tool.shownByDefault(); }
    bool isShown(Tool tool) const { return m_choices.isShown(tool); }
    void set(Tool tool, bool shown);
    std::vector<Tool> visible() const { return m_choices.visible(); }
    const QSet<QString>& hidden() const { return m_hidden; }
    void showAll();
    void resetToDefaults();
    bool isDefault() const { return m_choices.isDefault(); }
    const ToolChoices& choices() const { return m_choices; }

signals:
    // After every change, whether or not the set differs.
    void hiddenChanged(const QSet<QString>& hidden);

private:
    void write();
    void rebuildHidden();

    ToolChoices m_choices;
    QSet<QString> m_hidden;
};
