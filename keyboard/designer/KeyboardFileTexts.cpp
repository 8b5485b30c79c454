// The user texts of keyboard file results and layout faults.
#include "keyboard/designer/KeyboardFile.h"

#include "core/app/AppCore.h"
#include "keyboard/designer/Keyboard.h"

#include <array>

namespace {

constexpr int kFileCategory = 4;
constexpr int kDesignerCategory = 33;

// One row ties a result code to the three arguments GetLangString takes, so a new result needs
// only a row here and no code in GetXmlErrorString.
struct ResultText {
  int result;
  int category;
  const char* key;
  UINT id;
};

// The size is fixed: an eighth row does not compile until the 7 is raised. KBDFILE_OK has no row
// and so gets the "noError" text.
constexpr std::array<ResultText, 7> kResultTexts{{
  {KBDFILE_OPEN_FAILED, kFileCategory, "failedToOpenFile", 6143},
  {KBDFILE_SAVE_FAILED, kFileCategory, "failedToSaveFile", 6144},
  {KBDFILE_ABORTED, kFileCategory, "operationAborted", 6145},
  {KBDFILE_NOT_KEYBOARD, kDesignerCategory, "notAKeyboardFile", 4290},
  {KBDFILE_BAD_LAYOUT, kDesignerCategory, "keyboardLayoutFaults", 4291},
  {KBDFILE_BAD_BUTTON_SIZE, kDesignerCategory, "keyboardButtonSizeZero", 4292},
  {KBDFILE_BAD_ID, kDesignerCategory, "keyboardIdOutOfRange", 4295},
}};

// %1, %2, ... replaced by the arguments in turn.
std::string Fill(std::string text, std::initializer_list<std::string> args)
{
  int index = 1;
  for (const std::string& arg : args) {
    // The marks count from %1, and just the first occurrence of each is replaced. A text without
    // the mark stays as it is and that argument is dropped.
    const std::string mark = "%" + std::to_string(index++);
    const std::size_t at = text.find(mark);
    if (at != std::string::npos)
      text.replace(at, mark.size(), arg);
  }
  return text;
}

std::string RectText(const CRect& rect)
{
  // The order is left, top, right, bottom: a rectangle from 0, 10 to 50, 30 gives "(0, 10, 50,
  // 30)".
  return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " + std::to_string(rect.right) +
         ", " + std::to_string(rect.bottom) + ")";
}

} // namespace

std::string GetXmlErrorString(int result)
{
  for (const ResultText& text : kResultTexts)
    if (text.result == result)
      return GetLangString(text.category, text.key, text.id);
  return GetLangString(kFileCategory, "noError", 6141);
}

std::string DescribeIdOutOfRange(const CKeyboard& keyboard)
{
  return "Keyboard " + std::to_string(keyboard.GetID()) + " of type " + std::to_string(keyboard.GetType()) +
         " has an ID outside " + std::to_string(kFirstKeyboardId) + " to " + std::to_string(kLastKeyboardId) + ".";
}

std::string DescribeLayoutFaults(const std::vector<KeyboardLayoutFault>& faults)
{
  std::string lines;
  for (const KeyboardLayoutFault& fault : faults) {
    // The line break goes before each line but the first, so the text has no trailing break, and
    // no faults give an empty string.
    if (!lines.empty())
      lines += '\n';
    // Only an overlap has a second rectangle and so a fourth argument. Pages count from 0 inside
    // and from 1 for the user: page 0 is shown as 1.
    if (fault.kind == KeyboardLayoutFault::Overlap)
      lines += Fill(GetLangString(kDesignerCategory, "buttonsOverlap", 4293),
                    {std::to_string(fault.keyboardId), std::to_string(fault.page + 1), RectText(fault.rect),
                     RectText(fault.other)});
    else
      lines += Fill(GetLangString(kDesignerCategory, "buttonOutsideArea", 4294),
                    {std::to_string(fault.keyboardId), std::to_string(fault.page + 1), RectText(fault.rect)});
  }
  return lines;
}
