// The settings profile on Linux: an INI file kept by QSettings for the
// organisation "Brimvale" and the application "Mirelta", in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config). Section and entry
// names are compared without regard to case; an entry that exists under
// another spelling is read and written under that spelling. Every write
// reaches the file at once, so another start of the program sees it.
#pragma once

#include <QSettings>
#include <QString>

#include "Profile.h"

class CQtProfile : public CProfile {
public:
    CQtProfile();
    // A profile in this file, for tests.
    explicit CQtProfile(const QString& fileName);

    int GetInt(const std::string& section, const std::string& entry, int defaultValue) const override;
    std::string GetString(const std::string& section, const std::string& entry,
                          const std::string& defaultValue) const override;
    void WriteInt(const std::string& section, const std::string& entry, int value) override;
    void WriteString(const std::string& section, const std::string& entry, const std::string& value) override;
    void RemoveEntry(const std::string& section, const std::string& entry);

    QString FileName() const { return m_settings.fileName(); }
    // Deletes the whole profile (the -Unregister switch); true when it is gone.
    bool RemoveAll();

private:
    // The key as stored ("Section/Entry"), or the given spelling when the
    // entry does not exist yet.
    QString FindKey(const std::string& section, const std::string& entry) const;

    mutable QSettings m_settings;
};
