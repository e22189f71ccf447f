/*
 * Reads and writes settings through one QSettings object, with a file lookup in front of each
 * access. The getters, writers and RemoveEntry first have FindKey turn the section and entry into
 * the stored spelling, then act on that key. The writers sync again afterwards, so a change
 * doesn't wait in memory.
 */
#include "QtProfile.h"

#include <QFile>

CQtProfile::CQtProfile() : m_settings(QSettings::IniFormat, QSettings::UserScope, "Brimvale", "Mirelta") {}

CQtProfile::CQtProfile(const QString& fileName) : m_settings(fileName, QSettings::IniFormat) {}

// With "[Window]" holding "Left", a request for "window" and "LEFT" gives "Window/Left". The group
// must be settled first, since childKeys() lists only the group that beginGroup() opened;
// endGroup() then brings the settings back to the root for the next lookup.
QString CQtProfile::FindKey(const std::string& section, const std::string& entry) const
{
    // Another program start may have written the file meanwhile.
    m_settings.sync();
    QString group = QString::fromStdString(section);
    const QString name = QString::fromStdString(entry);
    for (const QString& g : m_settings.childGroups()) {
        if (g.compare(group, Qt::CaseInsensitive) == 0) {
            group = g;
            break;
        }
    }
    QString key = name;
    m_settings.beginGroup(group);
    for (const QString& k : m_settings.childKeys()) {
        if (k.compare(name, Qt::CaseInsensitive) == 0) {
            key = k;
            break;
        }
    }
    m_settings.endGroup();
    return group + '/' + key;
}

int CQtProfile::GetInt(const std::string& section, const std::string& entry, int defaultValue) const
{
    const QVariant value = m_settings.value(FindKey(section, entry));
    bool ok = false;
    const int result = value.toInt(&ok);
    // Text that is no number gives the default too, not 0.
    return value.isValid() && ok ? result : defaultValue;
}

std::string CQtProfile::GetString(const std::string& section, const std::string& entry,
                                  const std::string& defaultValue) const
{
    const QVariant value = m_settings.value(FindKey(section, entry));
    return value.isValid() ? value.toString().toStdString() : defaultValue;
}

void CQtProfile::WriteInt(const std::string& section, const std::string& entry, int value)
{
    m_settings.setValue(FindKey(section, entry), value);
    m_settings.sync();
}

void CQtProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value)
{
    m_settings.setValue(FindKey(section, entry), QString::fromStdString(value));
    m_settings.sync();
}

void CQtProfile::RemoveEntry(const std::string& section, const std::string& entry)
{
    m_settings.remove(FindKey(section, entry));
    m_settings.sync();
}

bool CQtProfile::RemoveAll()
{
    m_settings.clear();
    m_settings.sync();
    const QString file = m_settings.fileName();
    // Clearing empties the settings but can leave the file, so it is deleted as well.
    return !QFile::exists(file) || QFile::remove(file);
}
