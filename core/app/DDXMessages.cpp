/*
 * Looks up the translated text for a data exchange prompt id and uses it when a field is too long.
 * The check works in both directions: saving tests the value, and the edit's own limit is set
 * afterwards.
 */
#include "core/app/DDXMessages.h"

#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"

#include <QLineEdit>
#include <QString>

namespace {

constexpr int kDDXCategory = 4;

struct DDXText {
  unsigned promptId;
  const char* key;
  UINT defaultId;
};

constexpr DDXText kTexts[] = {
  {AFX_IDP_PARSE_INT, "parseInt", 6103},
  {AFX_IDP_PARSE_INT_RANGE, "parseIntRange", 6105},
  {AFX_IDP_PARSE_STRING_SIZE, "parseStringSize", 6106},
  {AFX_IDP_PARSE_RADIO_BUTTON, "parseRadioButton", 6107},
  {AFX_IDP_PARSE_BYTE, "parseByte", 6102},
  {AFX_IDP_PARSE_UINT, "parseUint", 6104},
  {AFX_IDP_PARSE_STRING_RANGE, "parseStringRange", 6131},
};

} // namespace

std::string FormatDDXMessage(unsigned promptId)
{
  // An id missing from the table, such as AFX_IDP_PARSE_REAL, falls through to the fixed text.
  for (const DDXText& text : kTexts)
    if (text.promptId == promptId)
      return GetLangString(kDDXCategory, text.key, text.defaultId);
  return "Undefined Message";
}

void DDV_MaxChars2(CDataExchange* pDX, const std::string& value, int maxChars)
{
  // Counts UTF-16 units after decoding UTF-8, not bytes: "ä" is two bytes but counts as 1.
  if (pDX->m_bSaveAndValidate && QString::fromStdString(value).size() > maxChars) {
    QString message = QString::fromStdString(FormatDDXMessage(AFX_IDP_PARSE_STRING_SIZE));
    message.replace(QStringLiteral("%1"), QString::number(maxChars));
    // The message box has no help button here, so the framework's help id
    // (AFX_IDP_PARSE_STRING_SIZE) has nowhere to go.
    TzMessageBox(message.toStdString(), TZ_MB_OK | TZ_MB_ICONWARNING);
    pDX->Fail();
  }
  if (QLineEdit* edit = pDX->GetLastEdit())
    edit->setMaxLength(maxChars);
}
