/*
 * Writes script and audit text to one file at a time, reporting failures as a bool with a text;
 * create closes a file still open before it takes the new path.
 */
#include "servicetool/remote/KeyScriptFile.h"

QString KeyScriptFile::header(const QString& description)
{
  return QStringLiteral(";\r\n; ") + description + QStringLiteral("\r\n;\r\n");
}

bool KeyScriptFile::create(const QString& path, QString* error)
{
  close();
  m_file.setFileName(path);
  if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
    return true;
  if (error)
    *error = m_file.errorString();
  return false;
}

bool KeyScriptFile::write(const QString& text, QString* error)
{
  if (!m_file.isOpen()) {
    if (error)
      *error = QStringLiteral("file not open");
    return false;
  }
  // Latin-1 gives one byte for each UTF-16 unit, so comparing with the byte count also catches a
  // partial write.
  const QByteArray bytes = text.toLatin1();
  if (m_file.write(bytes) == bytes.size())
    return true;
  if (error)
    *error = m_file.errorString();
  return false;
}

void KeyScriptFile::close()
{
  if (m_file.isOpen())
    m_file.close();
}
