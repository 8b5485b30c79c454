#include "platform/mru/MRUList.h"

#include "platform/settings/Profile.h"

#include <algorithm>

CMRUList::CMRUList(std::string section, std::string valueFormat, std::size_t maxEntries)
  : m_section(std::move(section)), m_valueFormat(std::move(valueFormat)), m_maxEntries(maxEntries)
{
}

std::string CMRUList::ValueName(std::size_t number) const
{
  // The format holds one %d: replace it without handing settings text to printf.
  std::string name = m_valueFormat;
  const auto at = name.find("%d");
  const std::string digits = std::to_string(number);
  if (at == std::string::npos)
    return name + digits;
  return name.replace(at, 2, digits);
}

void CMRUList::Load()
{
  m_entries.clear();
  for (std::size_t n = 1; n <= m_maxEntries; ++n) {
    std::string text = GetProfileString(m_section.c_str(), ValueName(n).c_str());
    if (text.empty())
      break;
    if (std::find(m_entries.begin(), m_entries.end(), text) == m_entries.end())
      m_entries.push_back(std::move(text));
  }
}

bool CMRUList::Save() const
{
  // One store for the whole list: each value written on its own would read
  // and write the settings file again.
  auto settings = tz::CProfile::Open();
  for (std::size_t n = 1; n <= m_maxEntries; ++n) {
    const QString key = tz::CProfile::Key(m_section.c_str(), ValueName(n).c_str());
    if (n > m_entries.size()) {
      settings->remove(key);
      continue;
    }
    // As WriteProfileString stores it: text when it is UTF-8, else its bytes.
    const std::string& entry = m_entries[n - 1];
    const QString text = QString::fromStdString(entry);
    if (text.toStdString() == entry)
      settings->setValue(key, text);
    else
      settings->setValue(key, QByteArray(entry.data(), static_cast<qsizetype>(entry.size())));
  }
  settings->sync();
  return settings->status() == QSettings::NoError;
}

void CMRUList::Add(const std::string& text)
{
  if (text.empty() || m_maxEntries == 0)
    return;
  m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), text), m_entries.end());
  m_entries.insert(m_entries.begin(), text);
  if (m_entries.size() > m_maxEntries)
    m_entries.resize(m_maxEntries);
}

void CMRUList::RemoveIf(const std::function<bool(const std::string&)>& drop)
{
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), drop), m_entries.end());
}
