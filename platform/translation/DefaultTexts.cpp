// The built-in English texts behind the default text ids. Where the system
// gives a text it stands here exactly; the others are our own plain English.
// Keep the table sorted by id: it is searched by halving.
#include "platform/translation/TransLang.h"

#include <algorithm>
#include <iterator>

namespace {

// One row of the table. The text points to a string literal, which lives as long as the program,
// so the lookup can hand out the pointer without copying and the caller must not free it.
struct DefaultText {
  unsigned id;
  const char* text;
};

// Rows are found by the value of their id, not by position, and the ids have gaps: 5515 follows
// 5502 directly. A new text therefore goes where its id belongs, not at the end. Placeholders such
// as the %s of 6063 are returned as they stand, for the caller to fill in.
constexpr DefaultText kDefaultTexts[] = {
  {5502, "OLE initialisation failed. Make sure that the OLE libraries are the correct version."},
  {5515, "The file is newer than the target version and cannot be converted back."},
  {5520, "Only one level of conversion is possible."},
  {5521, "Block data file error"},
  {5522, "This is not a valid data file."},
  {5524, "This version is a development version."},
  {5525, "This version is not supported."},
  {5526, "The file is up to date."},
  {5527, "This file type is not supported."},
  {5528, "The file is empty."},
  {5529, "The file needs converting."},
  {5552, "The file could not be opened."},
  {5562, "The version tables are damaged."},
  {5571, "The scale sent a start request that the link does not accept."},
  {5575, "The scale did not end its file with DC4."},
  {5576, "The scale did not confirm the file it was sent."},
  {5577, "The file does not start with SOH."},
  {5578, "An unexpected error occurred."},
  {5579, "The file header has more than 500 characters."},
  {5580, "The file header holds a control character."},
  {5581, "A block of the file has too many characters."},
  {5582, "A block of the file holds SOH or STX."},
  {5583, "A block of the file failed its check byte."},
  {5584, "A block of the file is not followed by STX."},
  {5585, "The link did not take a character."},
  {5586, "The scale sent no next character in time."},
  {5587, "The transfer was cancelled."},
  {5589, "A file error occurred."},
  {5590, "The file could not be found."},
  {5591, "The path is not valid."},
  {5592, "Too many files are open."},
  {5593, "Access to the file was denied."},
  {5594, "The file handle is not valid."},
  {5595, "The current folder cannot be removed."},
  {5596, "The folder is full."},
  {5597, "The position in the file could not be set."},
  {5598, "A hardware error occurred while reading or writing the file."},
  {5599, "The file is in use by another program."},
  {5600, "Part of the file is locked by another program."},
  {5601, "The disk is full."},
  {5602, "The end of the file was reached unexpectedly."},
  {5619, "This version of the operating system is not supported."},
  {5627, "The file could not be transferred to or from the scale."},
  {5642, "The file and the scale are of different versions."},
  {6015, "PLU data"},
  {6016, "Label formats"},
  {6017, "System data"},
  {6018, "Machine data"},
  {6019, "Logos"},
  {6020, "Not supported"},
  {6024, "No version"},
  {6025, "File name"},
  {6026, "File type"},
  {6027, "Scale type"},
  {6029, "Version"},
  {6034, "Processing command"},
  {6053, "Scale IP address"},
  {6063, "%s already exists.\nDo you want to replace it?"},
  {6066, "Application program"},
  {6089, "Boot program"},
  {6109, "Carcass data"},
  {6110, "Processor type"},
  {6120, "Keyboards"},
  {6124, "Bitmap file"},
  {6125, "The file could not be backed up."},
  {6126, "Nutrient definitions"},
  {6127, "Wizard data"},
  {6129, "Recent folders"},
  {6130, "E-mail alerts"},
  {6140, "Spreadsheet workbook"},
  {6592, "Do you want to continue"},
  {6607, "OK"},
};

// Checked while compiling, so a row in the wrong place stops the build instead of making lookups
// miss at run time. Equal ids pass this test, so keep them unique by hand: of two equal ids the
// lookup would give only the first.
static_assert(std::is_sorted(std::begin(kDefaultTexts), std::end(kDefaultTexts),
                             [](const DefaultText& a, const DefaultText& b) { return a.id < b.id; }),
              "default texts must be sorted by id");

} // namespace

// Finds the text by binary search, about seven comparisons for the table's present size. Null
// means that the id is unknown; GetLangString then falls back to the key itself.
const char* GetDefaultLangText(unsigned defaultId)
{
  // Gives the first row whose id is not below the one asked for, which need not be equal. Asking
  // for 5523 lands on 5524, and an id above 6607 gives the end.
  const auto it = std::lower_bound(std::begin(kDefaultTexts), std::end(kDefaultTexts), defaultId,
                                   [](const DefaultText& entry, unsigned id) { return entry.id < id; });
  // The end is tested first because it must not be dereferenced. The id is then compared, so 5523
  // yields null and not the text of 5524.
  return it != std::end(kDefaultTexts) && it->id == defaultId ? it->text : nullptr;
}
