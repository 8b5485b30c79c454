// libxml2's start-up and the FileType texts (the project's own) by data-kind letter.
#include "platform/xml/XmlShared.h"

#include <libxml/parser.h>

#include <cstring>
#include <mutex>

namespace tzxml {
namespace {

struct FileTypeRow {
  char letter;
  const char* text;
};

constexpr FileTypeRow kFileTypes[] = {
  {'A', "WizardData"},    {'B', "TraceabilityData"}, {'C', "NutrientData"}, {'D', "MachineData"},
  {'E', "EmailAlertData"}, {'F', "LabelFormatData"}, {'G', "KeyboardData"}, {'L', "LogoData"},
  {'P', "PLUData"},       {'S', "SystemData"},
};

} // namespace

void InitXmlLibrary()
{
  // xmlInitParser is not safe to race on its first call.
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

const char* XmlFileTypeOf(char letter)
{
  for (const auto& row : kFileTypes)
    if (row.letter == letter)
      return row.text;
  return "";
}

char LetterOfXmlFileType(const char* text)
{
  if (!text)
    return 0;
  for (const auto& row : kFileTypes)
    if (std::strcmp(row.text, text) == 0)
      return row.letter;
  return 0;
}

} // namespace tzxml
