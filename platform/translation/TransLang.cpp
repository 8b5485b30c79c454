/*
 * Loads a language file into a map of category, key and text, and answers lookups from it. Create
 * parses the file line by line, with the last header deciding where a line's text goes.
 * GetLangString tries the map, then the built-in table, then the key, so lookups work even when no
 * file was loaded.
 */
#include "platform/translation/TransLang.h"
#include "platform/settings/Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

std::string Unescape(const QByteArray& raw)
{
  std::string out;
  out.reserve(static_cast<size_t>(raw.size()));
  for (qsizetype i = 0; i < raw.size(); ++i) {
    // A backslash at the end or before another character stays as it is. Both characters of an
    // escape are consumed together, so two backslashes followed by n give a backslash and an n,
    // not a newline.
    if (raw[i] == '\\' && i + 1 < raw.size()) {
      const char next = raw[i + 1];
      if (next == 'n' || next == 't' || next == '\\') {
        out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
        ++i;
        continue;
      }
    }
    out += raw[i];
  }
  return out;
}

} // namespace

CTransLang::CTransLang() = default;

std::string CTransLang::DefaultLanguageFolder()
{
  QString folder = QCoreApplication::applicationDirPath();
  if (folder.isEmpty())
    folder = QDir::currentPath();
  return QString(folder + QStringLiteral("/lang")).toStdString();
}

int CTransLang::Create()
{
  return Create(DefaultLanguageFolder(), GetProfileString("Settings", "Language", "English"));
}

int CTransLang::Create(const std::string& languageFolder, const std::string& language)
{
  // Cleared before any check, so a failed load leaves no texts of the previous language.
  m_texts.clear();
  m_created = false;
  m_languageName = language;

  // The language name must be a plain file name: it comes from the settings.
  if (language.empty() || language.find_first_of("/\\") != std::string::npos || language[0] == '.')
    return 0;

  QFile file(QString::fromStdString(languageFolder) + QLatin1Char('/') +
             QString::fromStdString(language) + QStringLiteral(".lng"));
  if (!file.open(QIODevice::ReadOnly))
    return 0;

  // -1 means no category: entries before the first header or under an unknown name are dropped.
  int category = -1;
  bool inLanguageSection = false;
  bool firstLine = true;
  while (!file.atEnd()) {
    QByteArray line = file.readLine();
    // Editors on Windows start UTF-8 files with a byte-order mark.
    if (firstLine && line.startsWith("\xEF\xBB\xBF"))
      line.remove(0, 3);
    firstLine = false;
    while (line.endsWith('\n') || line.endsWith('\r'))
      line.chop(1);
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';'))
      continue;
    if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
      const QByteArray name = trimmed.mid(1, trimmed.size() - 2).trimmed();
      bool ok = false;
      category = name.toInt(&ok);
      inLanguageSection = !ok && name == "Language";
      if (!ok)
        category = -1;
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    // Covers both a missing '=' (-1) and an empty key (0).
    if (eq <= 0)
      continue;
    const std::string key = line.left(eq).trimmed().toStdString();
    // Taken from the untrimmed line, so blanks around the text are kept: "a = b" gives the key "a"
    // and the text " b".
    const std::string text = Unescape(line.mid(eq + 1));
    if (inLanguageSection) {
      if (key == "Name")
        m_languageName = text;
    } else if (category >= 0) {
      m_texts[category][key] = text;
    }
  }
  m_created = true;
  return 1;
}

std::string CTransLang::GetLangString(int category, const char* key, unsigned defaultId) const
{
  // A null key is looked up as an empty one, as a std::string cannot be built from null.
  const std::string name = key ? key : "";
  if (auto cat = m_texts.find(category); cat != m_texts.end()) {
    if (auto text = cat->second.find(name); text != cat->second.end())
      return text->second;
  }
  if (const char* text = GetDefaultLangText(defaultId))
    return text;
  return name;
}
