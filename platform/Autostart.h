#pragma once

#include <QString>

// The start-at-logon entry: an XDG autostart file in the user's config folder whose Exec
// line names the executable. Present only while starting at logon is on.
class AutostartEntry {
public:
    static inline const QString kFileName = QStringLiteral("mirevo.desktop");

    explicit AutostartEntry(const QString& configHome);

    QString fileName() const { return m_fileName; }
    // The executable the entry starts (its Exec line, unquoted); empty when there is none.
    QString registeredExecutable() const;
    bool registerExecutable(const QString& executablePath, const QString& displayName);
    bool remove();

private:
    QString m_fileName;
};
