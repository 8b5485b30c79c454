#include "app/gui/SplitWndSave.h"

#include "platform/settings/Profile.h"

#include <QStringList>

CSplitWndSave::CSplitWndSave(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
  setChildrenCollapsible(false);
}

CSplitWndSave::~CSplitWndSave() { RememberPosition(); }

void CSplitWndSave::SetSettingsEntry(const std::string& section, const std::string& entry)
{
  m_section = section;
  m_entry = entry;
}

bool CSplitWndSave::SetInitialState()
{
  if (m_section.empty() || m_entry.empty() || count() == 0)
    return false;
  // Kept as readable text "size,size,..." so a damaged value is easy to spot
  // and is simply ignored.
  const QStringList parts =
    QString::fromStdString(GetProfileString(m_section.c_str(), m_entry.c_str())).split(QLatin1Char(','));
  if (parts.size() != count())
    return false;
  QList<int> sizes;
  for (const QString& part : parts) {
    bool ok = false;
    const int size = part.trimmed().toInt(&ok);
    if (!ok || size < 0 || size > 100000)
      return false;
    sizes.append(size);
  }
  setSizes(sizes);
  return true;
}

void CSplitWndSave::RememberPosition()
{
  if (m_section.empty() || m_entry.empty() || count() == 0)
    return;
  QStringList parts;
  for (const int size : sizes())
    parts.append(QString::number(size));
  WriteProfileString(m_section.c_str(), m_entry.c_str(), parts.join(QLatin1Char(',')).toStdString());
}
