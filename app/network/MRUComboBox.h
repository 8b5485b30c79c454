// A combo box over a recently-used list of the settings (CMRUList): the
// owner names the section and value format, loads it, adds what the user
// chose and saves; the list's entries are the combo's items, newest first.
#pragma once
#include "platform/mru/MRUList.h"

#include <QComboBox>

#include <memory>
#include <string>

class CMRUComboBox : public QComboBox {
  Q_OBJECT
public:
  static constexpr std::size_t kDefaultMaxEntries = 10;

  explicit CMRUComboBox(QWidget* parent = nullptr);
  ~CMRUComboBox() override;

  // The settings section and the value-name format ("IP%d"); a new list,
  // empty until LoadMRU.
  void SetMRURegKey(const std::string& section);
  void SetMRUValueFormat(const std::string& valueFormat);
  void SetMaxMRUSize(std::size_t maxEntries);
  std::size_t GetMaxMRUSize() const { return m_maxEntries; }

  // Reads the list from the settings (false without a section and format).
  bool LoadMRU();
  // Writes the list to the settings.
  bool SaveMRU() const;
  // Puts the text first in the list (once) and, unless saving is off, stores
  // the list. An empty text is ignored.
  void AddToMRU(const std::string& text);
  void SetAutoSave(bool on) { m_autoSave = on; }
  // Fills the items from the list; the edit text stays.
  void RefreshCtrl();

  // Whether the list holds exactly this text.
  bool Contains(const std::string& text) const;
  const CMRUList* GetList() const { return m_list.get(); }

private:
  void MakeList();

  std::string m_section;
  std::string m_valueFormat;
  std::size_t m_maxEntries = kDefaultMaxEntries;
  bool m_autoSave = true;
  std::unique_ptr<CMRUList> m_list;
};
