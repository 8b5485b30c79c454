// Key maps, keyboard languages and the mapping of typed codes.
#include "controls/textedit/AEditKeyMaps.h"
#include "core/text/AEdit.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Loads pairs of 256-byte key maps, one Latin and one native, and checks how typed codes pass
// through them. Some tests use the shipped maps; others write small maps into a temporary folder,
// so that the result shows which map was used. Remapping depends on the language mode, the input
// mode, a pending font escape and a direct insert armed beforehand. The last tests cover the
// static language tables and the switching of the keyboard layout.
void WriteMap(const std::string& path, const std::string& bytes)
{
  // Binary mode keeps bytes such as 10 from being translated, so the file is exactly as long as
  // the string. The stream closes on return, before a map is loaded.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Every map the editors name ships beside the library, 256 bytes each, and
// keeps the editing keys.
TEST(AEditKeyMaps, ShippedMapsLoadForEveryLanguage)
{
  // A fresh object for each mode keeps one language's maps from hiding a failed load of the next.
  for (BYTE mode = 0; mode < CAEdit::CHARSET_COUNT; ++mode) {
    CAEditKeyMaps maps;
    std::string error;
    ASSERT_TRUE(maps.SetKeyboardMapping(mode, error)) << error;
    for (const BYTE key : {BYTE(8), BYTE(10), BYTE(13)}) {
      EXPECT_EQ(maps.LatinMap()[key], key);
      EXPECT_EQ(maps.NativeMap()[key], key);
    }
    EXPECT_EQ(maps.LatinMap()[0], 0);
    EXPECT_EQ(maps.LatinMap()['7'], '7') << int(mode);
  }
}

// The letters of each language's own layout reach the set's letters.
TEST(AEditKeyMaps, NativeLayoutsTypeTheirOwnLetters)
{
  struct Case {
    BYTE mode;
    BYTE typed; // in the layout's code page
    BYTE scale;
  };
  const Case cases[] = {
      {CAEdit::MODE_ARABIC, 0xC7, 0x67}, // alef
      {CAEdit::MODE_ARABIC, 0xC8, 0x68}, // beh
      {CAEdit::MODE_ARABIC, 0xED, 0x85}, // yeh
      {CAEdit::MODE_ARABIC, 0xC1, 0x62}, // hamza
  };
  for (const Case& c : cases) {
    CAEditKeyMaps maps;
    std::string error;
    ASSERT_TRUE(maps.SetKeyboardMapping(c.mode, error)) << error;
    // The typed byte is the index into the map and the scale's code is the entry: 0xC7 must hold
    // 0x67.
    EXPECT_EQ(maps.NativeMap()[c.typed], c.scale) << std::hex << int(c.typed);
  }
}

TEST(AEditKeyMaps, NativeMapOnlyWithTheLanguagesInputMode)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString() + "/";
  // Entries left at zero stand for refused keys; only 'a' is mapped, to a different letter in each
  // map.
  std::string latin(256, '\0'), native(256, '\0');
  latin['a'] = 'l';
  native['a'] = 'n';
  WriteMap(folder + "en2el.dat", latin);
  WriteMap(folder + "el2el.dat", native);
  CAEditKeyMaps maps;
  std::string error;
  ASSERT_TRUE(maps.SetKeyboardMapping(CAEdit::MODE_GREEK, folder, error)) << error;

  struct Case {
    BYTE mode;
    BYTE inputMode;
    UINT expected;
  };
  // The same key gives 'n' only when mode and input mode are both Greek. Greek mode with Latin
  // input falls back to the Latin map.
  const Case cases[] = {
      {CAEdit::MODE_GREEK, CAEdit::CHARSET_GREEK, 'n'},
      {CAEdit::MODE_GREEK, CAEdit::CHARSET_LATIN, 'l'},
      {CAEdit::MODE_LATIN, CAEdit::CHARSET_LATIN, 'l'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(maps.RemapKeys('a', c.mode, c.inputMode, false), c.expected) << int(c.mode) << int(c.inputMode);
  EXPECT_EQ(maps.RemapKeys('b', CAEdit::MODE_GREEK, CAEdit::CHARSET_GREEK, false), 0u); // refused
  // Codes beyond the 256 entries of a map cannot be looked up and come back unchanged.
  EXPECT_EQ(maps.RemapKeys(0x1234, CAEdit::MODE_GREEK, CAEdit::CHARSET_GREEK, false), 0x1234u);

  // A direct insert passes one code unmapped.
  maps.SetDirectInsert();
  // The map holds 0 for 'b', so only the direct insert lets it through. The first call uses it up
  // and the second is refused again.
  EXPECT_EQ(maps.RemapKeys('b', CAEdit::MODE_GREEK, CAEdit::CHARSET_GREEK, false), UINT('b'));
  EXPECT_EQ(maps.RemapKeys('b', CAEdit::MODE_GREEK, CAEdit::CHARSET_GREEK, false), 0u);

  // After a font escape only a font character comes out.
  EXPECT_EQ(maps.RemapKeys('a', CAEdit::MODE_GREEK, CAEdit::CHARSET_GREEK, true), UINT('D'));
  // Armed anew because 'b' used up the earlier one. Now '7' comes out as itself, though both maps
  // hold 0 for it.
  maps.SetDirectInsert();
  EXPECT_EQ(maps.RemapKeys('7', CAEdit::MODE_GREEK, CAEdit::CHARSET_GREEK, true), UINT('7'));
}

TEST(AEditKeyMaps, MissingOrShortMapFailsAndClears)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString() + "/";
  CAEditKeyMaps maps;
  std::string error;
  // The folder is still empty, so the error must name the Latin map.
  EXPECT_FALSE(maps.SetKeyboardMapping(CAEdit::MODE_ARABIC, folder, error));
  EXPECT_NE(error.find("en2ar.dat"), std::string::npos);
  EXPECT_NE(error.find("The editor can not be used until the\n problem is resolved."), std::string::npos);

  WriteMap(folder + "en2ar.dat", std::string(256, 'x'));
  // One byte short, while the Latin map beside it is valid, so this time the failure comes from
  // the native map.
  WriteMap(folder + "ar2ar.dat", std::string(255, 'x'));
  // Drops the first failure's text, so the next check sees only what the second call reports.
  error.clear();
  EXPECT_FALSE(maps.SetKeyboardMapping(CAEdit::MODE_ARABIC, folder, error));
  EXPECT_NE(error.find("ar2ar.dat"), std::string::npos);
  // The valid Latin file held 'x' in each entry; 0 here shows that it was not kept after the
  // native map failed.
  EXPECT_EQ(maps.LatinMap()['x'], 0); // nothing half-loaded
}

TEST(AEditKeyboardLanguage, Tables)
{
  for (const WORD pid : {0x02, 0x19, 0x1A, 0x22, 0x23, 0x2F})
    EXPECT_TRUE(CAEdit::IsCyrillicPID(pid)) << pid;
  EXPECT_FALSE(CAEdit::IsCyrillicPID(0x09));
  for (const WORD pid : {0x01, 0x08, 0x09, 0x19})
    EXPECT_TRUE(CAEdit::IsKnownPID(pid)) << pid;
  EXPECT_FALSE(CAEdit::IsKnownPID(0x07));

  EXPECT_EQ(CAEdit::GetPLIDDefault(CAEdit::MODE_GREEK), 0x08);
  EXPECT_EQ(CAEdit::GetPLIDDefault(CAEdit::MODE_ARABIC), 0x01);
  EXPECT_EQ(CAEdit::GetPLIDDefault(CAEdit::MODE_CYRILLIC), 0x02);
  EXPECT_EQ(CAEdit::GetPLIDDefault(CAEdit::MODE_LATIN), 0x09);
  // A mode outside the known ones gets the same default as Latin.
  EXPECT_EQ(CAEdit::GetPLIDDefault(9), 0x09);

  struct Case {
    WORD pid;
    BYTE current;
    BYTE mode;
    BYTE expected;
  };
  // A layout changes the character set only if it fits the editor's mode: 0x01 selects Arabic in
  // Arabic mode but leaves the current 3 in Greek mode. The last row shows 0x09 selecting Latin
  // even in Arabic mode.
  const Case cases[] = {
      {0x01, 3, CAEdit::MODE_ARABIC, CAEdit::CHARSET_ARABIC},
      {0x01, 3, CAEdit::MODE_GREEK, 3},
      {0x19, 1, CAEdit::MODE_CYRILLIC, CAEdit::CHARSET_CYRILLIC},
      {0x19, 1, CAEdit::MODE_LATIN, 1},
      {0x08, 2, CAEdit::MODE_GREEK, CAEdit::CHARSET_GREEK},
      {0x08, 2, CAEdit::MODE_ARABIC, 2},
      {0x09, 2, CAEdit::MODE_ARABIC, CAEdit::CHARSET_LATIN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CAEdit::GetCharsetByPLID(c.pid, c.current, c.mode), c.expected) << c.pid << " " << int(c.mode);

  EXPECT_EQ(CAEditKeyMaps::GetAltMode(CAEdit::MODE_GREEK, CAEdit::CHARSET_GREEK), CAEdit::CHARSET_GREEK);
  EXPECT_EQ(CAEditKeyMaps::GetAltMode(CAEdit::MODE_GREEK, CAEdit::CHARSET_LATIN), CAEdit::CHARSET_LATIN);
}

TEST(AEditKeyboardLanguage, LayoutNames)
{
  // SetWindowsKeys changes state that outlives this test, so the language in force is remembered
  // and selected again at the end.
  const DWORD before = CAEdit::GetKeyboardLayout();
  struct Case {
    WORD pid;
    DWORD language;
  };
  const Case cases[] = {{0x09, 0x0809}, {0x1A, 0x0C1A}, {0x08, 0x0408}, {0x01, 0x0401}};
  for (const Case& c : cases) {
    const DWORD layout = CAEdit::SetWindowsKeys(c.pid);
    // The low word of a layout is its language, whose low ten bits are the primary language:
    // 0x0C1A & 0x3FF = 0x1A, the value PIDOfLayout must give back.
    EXPECT_EQ(layout & 0xFFFF, c.language);
    EXPECT_EQ(CAEdit::PIDOfLayout(layout), c.pid);
    EXPECT_EQ(CAEdit::GetKeyboardLayout(), layout);
  }
  CAEdit::SetWindowsKeys(CAEdit::PIDOfLayout(before));
}

} // namespace
