#include "servicetool/core/Language.h"

#include "servicetool/core/ProfileReader.h"
#include "servicetool/core/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringDecoder>

namespace language {

namespace {

struct State
{
  QString languageFileName;
  QString productTitle;
};

State& state()
{
  static State s;
  return s;
}

// Language files are 8-bit text; a translation saved as UTF-8 is read as such.
QString decode(const QByteArray& bytes)
{
  // A byte such as 0xFC, a Latin-1 letter, is never valid UTF-8, so a single one makes the whole
  // value Latin-1. The choice is made for each value, not for the file.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError())
    text = QString::fromLatin1(bytes);
  return text;
}

QString filePath(int source)
{
  if (source == languageFile)
    return programFile(state().languageFileName);
  return programFile(controlFileName);
}

} // namespace

QString missingText(int number)
{
  // The sign position of a number text: a blank for a positive number.
  return QStringLiteral("???") + (number >= 0 ? QStringLiteral(" ") : QString()) +
         QString::number(number);
}

QString getString(int source, const QString& section, const QString& key, const QString& def)
{
  QString value = def;
  // While no language file name is set, the file is not read and def is used.
  if (source != languageFile || !state().languageFileName.isEmpty()) {
    if (const auto found = readProfileValue(section.toLatin1(), key.toLatin1(), filePath(source)))
      value = decode(*found);
  }
  // The cut comes before the key is removed, so a key in the value counts towards the limit. The
  // default text goes through both steps too.
  value.truncate(maxTextLength);
  // Everything up to the first "=" belongs to the key, whatever the reader returns.
  const qsizetype equals = value.indexOf(u'=');
  // "okPrompt=OK" becomes "OK".
  if (equals >= 0)
    value.remove(0, equals + 1);
  return value;
}

QString getMultiLineString(int source, const QString& section, const QString& key,
                           const QString& def)
{
  QString value = getString(source, section, key, def);
  // Runs after the length limit, so the result can exceed maxTextLength: each "~" becomes two
  // characters.
  value.replace(u'~', QStringLiteral("\r\n"));
  return value;
}

QString text(const QString& section, const QString& key, int number)
{
  return getString(languageFile, section, key, missingText(number));
}

QString multiLineText(const QString& section, const QString& key, int number)
{
  return getMultiLineString(languageFile, section, key, missingText(number));
}

QString languageFileName() { return state().languageFileName; }

void setLanguageFileName(const QString& name)
{
  // Blanks around the name and a folder in front of it are dropped: "lang/de.txt" becomes
  // "de.txt".
  state().languageFileName = QFileInfo(name.trimmed()).fileName();
}

QString readLanguageFileName()
{
  // The control file's name does not depend on State, so this lookup works while the language file
  // name is still empty.
  setLanguageFileName(getString(controlFile, QStringLiteral("LANGUAGE"),
                                QStringLiteral("LanguageFile"), defaultLanguageFile));
  return state().languageFileName;
}

QString productTitle() { return state().productTitle; }

void setProductTitle(const QString& title) { state().productTitle = title; }

// An empty product title counts as not set.
QString applicationTitle()
{
  return state().productTitle.isEmpty() ? QCoreApplication::applicationName() : state().productTitle;
}

PropertiesWindowTexts loadPropertiesWindowTexts()
{
  const QString section = QStringLiteral("FORM_PROPERTIES");
  // The texts reach the result by position, so their order here has to follow that of
  // PropertiesWindowTexts.
  return {text(section, QStringLiteral("getPropAgain"), 500),
          text(section, QStringLiteral("propClearWin"), 501),
          text(section, QStringLiteral("propOk"), 502),
          text(section, QStringLiteral("scaleProperties"), 503)};
}

ScanProgressTexts loadScanProgressTexts()
{
  return {text(QStringLiteral("FORM_SCAN"), QStringLiteral("scanningNetwork"), 350),
          text(QStringLiteral("FORM_SCAN"), QStringLiteral("viewFileOnEnd"), 355),
          text(QStringLiteral("FORM_PORT_DEPT"), QStringLiteral("okPrompt"), 1055)};
}

QString loadTransferProgressTexts()
{
  return text(QStringLiteral("MISC"), QStringLiteral("SoftwareUpdate"), 301);
}

QString loadAboutTexts() { return text(QStringLiteral("FORM_PORT_DEPT"), QStringLiteral("okPrompt"), 1055); }

} // namespace language
