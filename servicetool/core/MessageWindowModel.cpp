/*
 * Collects message text in a bounded buffer, tells views of each change by signal, and copies
 * appended text to a log file while one is open.
 */
#include "servicetool/core/MessageWindowModel.h"

MessageWindowModel::MessageWindowModel(QObject* parent)
  : QObject(parent)
{
}

MessageWindowModel::~MessageWindowModel() { m_log.close(); }

void MessageWindowModel::append(const QString& text)
{
  // Noted before the text grows: with 3990 characters an append of 20 reports 3990 as its start.
  // The next append finds 4010, cuts to 2000 and reports a replacement. The signal comes after
  // both updates, as a view reads them from its slot.
  m_lastChange = {false, m_content.size()};
  if (m_content.size() > cutAbove) {
    m_content = m_content.right(keepAfterCut);
    m_lastChange = {true, 0};
  }
  m_content += text;
  Q_EMIT contentChanged();

  if (!m_log.isOpen())
    return;
  // The log is 8-bit text: one byte per character, as the scale sent it.
  const QByteArray bytes = text.toLatin1();
  if (m_log.write(bytes) != bytes.size() || !m_log.flush()) {
    // Read before close(), which clears the error text.
    const QString reason = m_log.errorString();
    m_log.close();
    Q_EMIT logFailed(reason);
  }
}

void MessageWindowModel::clear()
{
  m_content.clear();
  m_lastChange = {true, 0};
  Q_EMIT contentChanged();
}

bool MessageWindowModel::startLogging(const QString& path, QString* error)
{
  // A file name cannot be changed while the file is open.
  m_log.close();
  m_log.setFileName(path);
  if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    if (error)
      *error = m_log.errorString();
    return false;
  }
  return true;
}

bool MessageWindowModel::stopLogging(QString* error)
{
  const bool flushed = !m_log.isOpen() || m_log.flush();
  if (!flushed && error)
    *error = m_log.errorString();
  m_log.close();
  return flushed;
}
