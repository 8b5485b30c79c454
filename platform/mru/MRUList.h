// A list of recently used texts (folders, addresses, files) kept in the
// settings: one value a text, named by a format with its number from 1
// ("Folder1", "Folder2", ...), newest first, at most a set number of them.
// The recently-used combo box shows one; the list works without it.
#pragma once
#include "tz418L1_export.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class TZ418L1_EXPORT CMRUList {
public:
  // section and valueFormat ("Folder%d", one %d) name the settings values.
  CMRUList(std::string section, std::string valueFormat, std::size_t maxEntries);

  // Replaces the list by the stored one; empty values end it.
  void Load();
  // Stores the list and removes stored values past its end.
  bool Save() const;

  // Puts text first (moving it when it is there already) and drops the
  // oldest beyond the limit. An empty text is ignored.
  void Add(const std::string& text);
  // Removes every entry for which drop is true.
  void RemoveIf(const std::function<bool(const std::string&)>& drop);

  const std::vector<std::string>& Entries() const { return m_entries; }
  std::size_t GetMaxSize() const { return m_maxEntries; }
  const std::string& GetSection() const { return m_section; }
  // The value name of entry number (from 1).
  std::string ValueName(std::size_t number) const;

private:
  std::string m_section;
  std::string m_valueFormat;
  std::size_t m_maxEntries;
  std::vector<std::string> m_entries;
};
