// An output file of the key scripts: the script being recorded or the audit.
// Both start with the same three-line header around the engineer's
// description and then take whole lines (each with its own CR LF), written
// through at once so that nothing recorded is lost if the tool stops.
// 8-bit text, one byte per character.
#pragma once

#include <QFile>
#include <QString>

class KeyScriptFile
{
public:
  // ";" CR LF, "; " description CR LF, ";" CR LF.
  static QString header(const QString& description);

  // Creates (or empties) the file; false with the reason in error.
  bool create(const QString& path, QString* error);
  // Appends text as it stands; false with the reason when it could not.
  bool write(const QString& text, QString* error);
  void close();
  bool isOpen() const { return m_file.isOpen(); }
  QString path() const { return m_file.fileName(); }

private:
  QFile m_file;
};
