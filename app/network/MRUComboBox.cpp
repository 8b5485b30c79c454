#include "app/network/MRUComboBox.h"

#include <algorithm>

CMRUComboBox::CMRUComboBox(QWidget* parent) : QComboBox(parent)
{
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
}

CMRUComboBox::~CMRUComboBox() = default;

void CMRUComboBox::SetMRURegKey(const std::string& section)
{
  m_section = section;
  MakeList();
}

void CMRUComboBox::SetMRUValueFormat(const std::string& valueFormat)
{
  m_valueFormat = valueFormat;
  MakeList();
}

void CMRUComboBox::SetMaxMRUSize(std::size_t maxEntries)
{
  m_maxEntries = maxEntries;
  MakeList();
}

void CMRUComboBox::MakeList()
{
  m_list.reset();
  if (!m_section.empty() && !m_valueFormat.empty())
    m_list = std::make_unique<CMRUList>(m_section, m_valueFormat, m_maxEntries);
}

bool CMRUComboBox::LoadMRU()
{
  if (!m_list)
    return false;
  m_list->Load();
  return true;
}

bool CMRUComboBox::SaveMRU() const
{
  return m_list && m_list->Save();
}

void CMRUComboBox::AddToMRU(const std::string& text)
{
  if (!m_list || text.empty())
    return;
  m_list->Add(text);
  if (m_autoSave)
    m_list->Save();
}

void CMRUComboBox::RefreshCtrl()
{
  const QString edit = currentText();
  const QSignalBlocker quiet(this);
  clear();
  if (m_list)
    for (const std::string& entry : m_list->Entries())
      addItem(QString::fromStdString(entry));
  setEditText(edit);
}

bool CMRUComboBox::Contains(const std::string& text) const
{
  if (!m_list)
    return false;
  const auto& entries = m_list->Entries();
  return std::find(entries.begin(), entries.end(), text) != entries.end();
}
