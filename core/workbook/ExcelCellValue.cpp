// Reading cell texts as numbers and dates for the workbook writer.
#include "core/workbook/ExcelCellValue.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringDecoder>

#include <cctype>
#include <ctime>

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Leaves value untouched on failure, so a second attempt or the caller never sees a half-read
// result.
bool ReadNumber(const QLocale& locale, const QString& text, double& value)
{
  bool ok = false;
  const double v = locale.toDouble(text, &ok);
  if (ok)
    value = v;
  return ok;
}

bool ReadPlainNumber(const QString& text, double& value)
{
  // The user's locale goes first because both may accept the same text: in a German locale "1.234"
  // is 1234, while the C locale would read 1.234. The C locale then catches plain texts the user's
  // format refuses.
  return ReadNumber(QLocale(), text, value) || ReadNumber(QLocale::c(), text, value);
}

} // namespace

ExcelColumnKind ExcelKindOfType(const std::string& typeWord)
{
  // Only the start is compared, so a word with a size behind it, such as "FLOAT(8)", is still a
  // number. The comparison is case-sensitive, and an unknown word falls through to Text.
  for (const char* word : {"INTEGER", "SMALLINT", "CURRENCY", "DOUBLE", "FLOAT", "REAL"})
    if (StartsWith(typeWord, word))
      return ExcelColumnKind::Number;
  if (StartsWith(typeWord, "DATETIME"))
    return ExcelColumnKind::DateTime;
  return ExcelColumnKind::Text;
}

bool ParseExcelNumber(const std::string& text, double& value)
{
  QString t = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
  if (t.isEmpty())
    return false;
  bool negative = false;
  // The size check keeps a bare "()" from being stripped to nothing. "(12.5)" becomes "12.5" with
  // the negative flag set, and "12.5-" takes the branch below to the same result.
  if (t.size() > 2 && t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
    negative = true;
    t = t.mid(1, t.size() - 2).trimmed();
  } else if (t.size() > 1 && t.endsWith(QLatin1Char('-'))) {
    negative = true;
    t = t.left(t.size() - 1).trimmed();
  }
  double v = 0;
  // A text with two signs, such as "(-5)" or "-5-", is refused rather than read as a positive
  // number.
  if (!ReadPlainNumber(t, v) || (negative && v < 0))
    return false;
  value = negative ? -v : v;
  return true;
}

bool ParseExcelDateTime(const std::string& text, ExcelDateTime& value)
{
  std::tm tm{};
  const char* end = strptime(text.c_str(), "%c", &tm);
  if (end) {
    while (std::isspace(static_cast<unsigned char>(*end)))
      ++end;
  }
  // The whole text has to be used up, apart from trailing white space; a date with other words
  // behind it goes on to the ISO attempt.
  if (end && *end == '\0') {
    value = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  } else {
    const QString t = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
    QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
      dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
      return false;
    value = {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
             dt.time().second()};
  }
  // Applies to both ways of reading. value has been filled in by now, so a caller must go by the
  // return value and not by the fields.
  return value.year >= 1900 && value.year <= 9999 && value.month >= 1 && value.month <= 12 && value.day >= 1 &&
         value.day <= 31 && value.hour >= 0 && value.hour <= 23 && value.minute >= 0 && value.minute <= 59 &&
         value.second >= 0 && value.second <= 59;
}

std::string ExcelTextAsUtf8(const std::string& text)
{
  // Stateless: a sequence cut off at the end is an error too.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = utf8.decode(QByteArrayView(text.data(), qsizetype(text.size())));
  if (!utf8.hasError())
    return text;
  // Every byte is a Latin-1 character, so this conversion cannot fail.
  return QString::fromLatin1(text.data(), qsizetype(text.size())).toStdString();
}

bool CutExcelCellText(std::string& text, std::size_t& length)
{
  // Every UTF-16 unit takes at least one byte, whatever the encoding.
  if (text.size() <= kExcelMaxCellText)
    return false;
  const std::string utf8 = ExcelTextAsUtf8(text);
  const QString whole = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
  // Bytes over the limit need not mean characters over it: 20000 two-byte letters are 40000 bytes
  // but only 20000 units. Such a text stays as it is, in its own encoding.
  if (std::size_t(whole.size()) <= kExcelMaxCellText)
    return false;
  qsizetype keep = qsizetype(kExcelMaxCellText);
  if (whole.at(keep - 1).isHighSurrogate())
    --keep; // half a character would be no character
  length = std::size_t(whole.size());
  text = whole.left(keep).toStdString();
  return true;
}
