#include "controls/exchange/DataExchange2.h"

#include "core/app/AppCore.h"
#include "core/app/DDXMessages.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"

#include <QLineEdit>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace {

// As much of a field as the checks read; the rest is never looked at.
constexpr int kMaxNumberChars = 31;
constexpr int kMaxPLUChars = 28;

constexpr int kPLUTextCategory = 3;
constexpr UINT kInvalidPLUTextId = 5569;

[[noreturn]] void Refuse(CDataExchange* pDX, const std::string& text)
{
  // The framework's help ids have no help button to go to here.
  TzMessageBox(text, TZ_MB_OK | TZ_MB_ICONWARNING);
  pDX->Fail();
}

std::string RangeText(unsigned promptId, const QString& min, const QString& max)
{
  QString text = QString::fromStdString(FormatDDXMessage(promptId));
  text.replace(QStringLiteral("%1"), min);
  text.replace(QStringLiteral("%2"), max);
  return text.toStdString();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A whole decimal number in the range of T with blanks and tabs around it. A
// zero must start with '0'; an unsigned T takes no '-'.
template <typename T>
bool ParseNumber(const std::string& text, T& value)
{
  const char* start = text.c_str();
  while (IsBlank(*start))
    ++start;
  const bool digitFirst = *start >= '0' && *start <= '9';
  if (!digitFirst && *start != '+' && (*start != '-' || !std::is_signed_v<T>))
    return false;

  char* end = nullptr;
  errno = 0;
  bool fits = false;
  bool zero = false;
  T read{};
  if constexpr (std::is_signed_v<T>) {
    const long long number = std::strtoll(start, &end, 10);
    fits = true;
    if constexpr (sizeof(T) < sizeof(number))
      fits = number >= std::numeric_limits<T>::min() && number <= std::numeric_limits<T>::max();
    zero = number == 0;
    read = static_cast<T>(number);
  } else {
    const unsigned long long number = std::strtoull(start, &end, 10);
    fits = true;
    if constexpr (sizeof(T) < sizeof(number))
      fits = number <= std::numeric_limits<T>::max();
    zero = number == 0;
    read = static_cast<T>(number);
  }
  if (end == start || errno == ERANGE || !fits || (zero && *start != '0'))
    return false;
  while (IsBlank(*end))
    ++end;
  if (*end != '\0')
    return false;
  value = read;
  return true;
}

template <typename T>
constexpr unsigned ParsePrompt()
{
  if constexpr (std::is_same_v<T, BYTE>)
    return AFX_IDP_PARSE_BYTE;
  else if constexpr (std::is_signed_v<T>)
    return AFX_IDP_PARSE_INT;
  else
    return AFX_IDP_PARSE_UINT;
}

// The edit of id; null (the exchange goes on) when the dialog has no edit there.
QLineEdit* PrepareEdit(CDataExchange* pDX, int id)
{
  pDX->PrepareEditCtrl(id);
  return pDX->GetLastEdit();
}

template <typename T>
void ExchangeNumber(CDataExchange* pDX, int id, T& value)
{
  QLineEdit* edit = PrepareEdit(pDX, id);
  if (!edit)
    return;
  if (!pDX->m_bSaveAndValidate) {
    edit->setText(QString::number(value));
    return;
  }
  T read{};
  if (!ParseNumber(edit->text().left(kMaxNumberChars).toStdString(), read))
    Refuse(pDX, FormatDDXMessage(ParsePrompt<T>()));
  value = read;
}

template <typename T>
void CheckRange(CDataExchange* pDX, T value, T min, T max)
{
  if (pDX->m_bSaveAndValidate && (value < min || value > max))
    Refuse(pDX, RangeText(AFX_IDP_PARSE_INT_RANGE, QString::number(min), QString::number(max)));
}

} // namespace

void DDX_Text2(CDataExchange* pDX, int id, BYTE& value) { ExchangeNumber(pDX, id, value); }
void DDX_Text2(CDataExchange* pDX, int id, short& value) { ExchangeNumber(pDX, id, value); }
void DDX_Text2(CDataExchange* pDX, int id, int& value) { ExchangeNumber(pDX, id, value); }
void DDX_Text2(CDataExchange* pDX, int id, UINT& value) { ExchangeNumber(pDX, id, value); }
void DDX_Text2(CDataExchange* pDX, int id, long& value) { ExchangeNumber(pDX, id, value); }
void DDX_Text2(CDataExchange* pDX, int id, unsigned long& value) { ExchangeNumber(pDX, id, value); }

void DDX_PLUEditNum(CDataExchange* pDX, int id, ULONGLONG& number)
{
  QLineEdit* edit = PrepareEdit(pDX, id);
  if (!edit)
    return;
  if (!pDX->m_bSaveAndValidate) {
    if (number >= 1 && number <= kMaxPLUNumber)
      edit->setText(QString::number(number));
    return;
  }
  ULONGLONG read = 0;
  if (!ParseNumber(edit->text().left(kMaxPLUChars).toStdString(), read) || read < 1 || read > kMaxPLUNumber)
    Refuse(pDX, GetLangString(kPLUTextCategory, "invalidPluNum", kInvalidPLUTextId));
  number = read;
}

void DDV_MinMaxByte2(CDataExchange* pDX, BYTE value, BYTE min, BYTE max) { CheckRange(pDX, value, min, max); }

void DDV_MinMaxUInt2(CDataExchange* pDX, UINT value, UINT min, UINT max) { CheckRange(pDX, value, min, max); }

void DDV_MinMaxDWord2(CDataExchange* pDX, DWORD value, DWORD min, DWORD max) { CheckRange(pDX, value, min, max); }

void DDV_MinMaxChars(CDataExchange* pDX, const std::string& text, int min, int max)
{
  if (pDX->m_bSaveAndValidate) {
    const qsizetype length = QString::fromStdString(text).size();
    if (length < min || length > max)
      Refuse(pDX, RangeText(AFX_IDP_PARSE_STRING_RANGE, QString::number(min), QString::number(max)));
    return;
  }
  if (QLineEdit* edit = pDX->GetLastEdit(); edit && max >= 0)
    edit->setMaxLength(max);
}
