// The two 256-byte key maps of one editor (keys typed with the English layout
// and with the language's own layout) and the mapping of typed codes.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <array>
#include <string>

class TZ418L1_EXPORT CAEditKeyMaps {
public:
  static constexpr int MAP_SIZE = 256;
  using Map = std::array<BYTE, MAP_SIZE>;

  // Reads the language's two map files from folder (with its trailing '/').
  // Both maps are cleared first; false, with error holding the message to
  // show, when either file is missing or shorter than a map.
  bool SetKeyboardMapping(BYTE mode, const std::string& folder, std::string& error);
  // The same from the folder of the library's map files.
  bool SetKeyboardMapping(BYTE mode, std::string& error);

  // The character set keys are mapped to: the language's own when the
  // keyboard's set equals it, else Latin.
  static BYTE GetAltMode(BYTE mode, BYTE keyboardCharset);

  // A typed code to a scale byte (0: refused). Codes of 256 and above pass.
  // fontPending: the character after a font escape is awaited.
  UINT RemapKeys(UINT code, BYTE mode, BYTE inputMode, bool fontPending);
  // The next RemapKeys passes its code unchanged.
  void SetDirectInsert() { m_directInsert = true; }

  const Map& LatinMap() const { return m_latin; }
  const Map& NativeMap() const { return m_native; }

private:
  Map m_latin{};
  Map m_native{};
  bool m_directInsert = false;
};
