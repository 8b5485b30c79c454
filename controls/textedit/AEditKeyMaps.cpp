// Key maps of the scale-text editor, read again on every initialisation,
// focus gain and keyboard-language change so an edited map takes effect.
#include "controls/textedit/AEditKeyMaps.h"

#include "core/text/AEdit.h"

#include <cstdio>
#include <memory>

namespace {

// Loads a pair of key tables from disk and maps typed codes through one of them. A load that fails
// on either file leaves both tables zeroed, so lookups never mix two languages. The table is
// chosen for each key from the mode and input mode passed in, unless a one-shot flag lets the code
// through unmapped.
bool ReadMap(const std::string& path, CAEditKeyMaps::Map& map, std::string& error)
{
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    error = "The key map file " + path + " could not be opened.";
    return false;
  }
  // A separate buffer keeps the bytes of a short file out of the caller's map.
  CAEditKeyMaps::Map read{};
  if (std::fread(read.data(), 1, read.size(), file.get()) != read.size()) {
    error = "The key map file " + path + " could not be read.";
    return false;
  }
  map = read;
  return true;
}

} // namespace

bool CAEditKeyMaps::SetKeyboardMapping(BYTE mode, const std::string& folder, std::string& error)
{
  if (mode >= CAEdit::CHARSET_COUNT)
    mode = CAEdit::MODE_LATIN;
  m_latin.fill(0);
  m_native.fill(0);
  std::string fileError;
  if (!ReadMap(folder + CAEdit::keyTables[mode][0], m_latin, fileError)
      || !ReadMap(folder + CAEdit::keyTables[mode][1], m_native, fileError)) {
    // The first map may already be filled when the second file fails.
    m_latin.fill(0);
    m_native.fill(0);
    error = fileError + "\n\nThe editor can not be used until the\n problem is resolved.";
    return false;
  }
  return true;
}

bool CAEditKeyMaps::SetKeyboardMapping(BYTE mode, std::string& error)
{
  std::string folder;
  CAEdit::GetModulePath(folder);
  return SetKeyboardMapping(mode, folder, error);
}

BYTE CAEditKeyMaps::GetAltMode(BYTE mode, BYTE keyboardCharset)
{
  return keyboardCharset == mode && mode < CAEdit::CHARSET_COUNT ? mode : static_cast<BYTE>(CAEdit::CHARSET_LATIN);
}

UINT CAEditKeyMaps::RemapKeys(UINT code, BYTE mode, BYTE inputMode, bool fontPending)
{
  if (code >= MAP_SIZE)
    return code;
  UINT result = code;
  // Codes of 256 and above have returned already and leave the flag set.
  if (m_directInsert)
    m_directInsert = false;
  else {
    const bool native = mode != CAEdit::MODE_LATIN && mode < CAEdit::CHARSET_COUNT && inputMode == mode;
    result = (native ? m_native : m_latin)[code];
  }
  // Direct inserts are checked here as well as mapped keys.
  if (fontPending && !CAEdit::IsFontChar(static_cast<BYTE>(result)))
    result = 'D';
  return result;
}
