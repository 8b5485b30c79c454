#include "app/gui/SplitWndSave.h"

#include "platform/settings/Profile.h"

#include <QResizeEvent>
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
  int total = 0;
  for (const QString& part : parts) {
    bool ok = false;
    const int size = part.trimmed().toInt(&ok);
    if (!ok || size < 0 || size > 100000)
      return false;
    sizes.append(size);
    total += size;
  }
  // A pane kept all but shut (as a first start once left the keyboard view)
  // would hide what it shows: the owner's shares are taken instead.
  for (const int size : sizes)
    if (size * 20 < total)
      return false;
  setSizes(sizes);
  m_pendingShares.clear();
  return true;
}

void CSplitWndSave::SetShares(const QList<int>& shares)
{
  for (int pane = 0; pane < shares.size() && pane < count(); ++pane)
    setStretchFactor(pane, shares[pane]);
  m_pendingShares = shares;
  if ((orientation() == Qt::Vertical ? height() : width()) > 0 && isVisible())
    resizeEvent(nullptr);
}

void CSplitWndSave::resizeEvent(QResizeEvent* event)
{
  if (event)
    QSplitter::resizeEvent(event);
  const int length = orientation() == Qt::Vertical ? height() : width();
  if (m_pendingShares.size() != count() || length <= 0)
    return;
  int total = 0;
  for (const int share : m_pendingShares)
    total += share;
  if (total <= 0)
    return;
  QList<int> sizes;
  for (const int share : m_pendingShares)
    sizes.append(length * share / total);
  m_pendingShares.clear();
  setSizes(sizes);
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
