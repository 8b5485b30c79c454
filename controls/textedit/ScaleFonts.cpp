// The scale fonts are the project's own: a small text file per face (see
// controls/textedit/fonts/) names the free fixed-pitch families that draw it
// and the pixel size that makes a cell about as wide as the scale's raster
// font. The files are read on every call, so a font file removed or replaced
// while the program runs counts at once, as the character-set maps do.
#include "controls/textedit/ScaleFonts.h"

#include "core/app/ModulePath.h"
#include "core/text/AEdit.h"

#include <QFontDatabase>
#include <QStringList>

#include <climits>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>

namespace {

// Anything else is a damaged file, and a face with a damaged file is not installed.
constexpr int kMinPixels = 6;
constexpr int kMaxPixels = 64;

struct FontFile {
  QStringList families;
  QStringList files;
  int pixels = 0;
};

std::string& FontFolder()
{
  static std::string folder;
  return folder;
}

// Lives in the library, so its address names the library to GetModulePath.
const char kLibraryAnchor = 0;

std::string FolderOfFonts()
{
  if (!FontFolder().empty())
    return FontFolder();
  char folder[PATH_MAX];
  const DWORD length = GetModulePath(const_cast<char*>(&kLibraryAnchor), folder, sizeof folder);
  return length == 0 ? std::string() : std::string(folder, length) + '/';
}

// "TZ418 Font6 EN" lies in "TZ418Font6EN.fnt".
std::string FontFileName(const std::string& face)
{
  std::string name;
  for (const char c : face)
    if (c != ' ')
      name += c;
  return name + ".fnt";
}

// The face's file, when it is there and describes exactly this face.
bool ReadFontFile(const char* face, FontFile& font)
{
  if (!face || !*face)
    return false;
  const std::string folder = FolderOfFonts();
  if (folder.empty())
    return false;
  std::ifstream in(folder + FontFileName(face));
  if (!in)
    return false;

  FontFile read;
  bool faceMatches = false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line[0] == '#')
      continue;
    const std::string::size_type space = line.find(' ');
    if (space == std::string::npos)
      return false;
    const std::string key = line.substr(0, space);
    const std::string value = line.substr(space + 1);
    if (key == "face") {
      faceMatches = value == face;
    } else if (key == "family") {
      read.families << QString::fromStdString(value);
    } else if (key == "file") {
      read.files << QString::fromStdString(value);
    } else if (key == "pixels") {
      if (value.empty() || value.size() > 2 || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
      read.pixels = std::stoi(value);
    } else {
      return false;
    }
  }
  if (in.bad() || !faceMatches || read.families.isEmpty() || read.pixels < kMinPixels
      || read.pixels > kMaxPixels)
    return false;
  font = read;
  return true;
}

// Adds the families' font files to the application once; a family the system
// already has needs none. True when the first family can be drawn.
bool MakeFamiliesAvailable(const FontFile& font)
{
  static std::set<QString> tried;
  if (QFontDatabase::hasFamily(font.families.front()))
    return true;
  for (const QString& file : font.files)
    if (tried.insert(file).second)
      QFontDatabase::addApplicationFont(file);
  return QFontDatabase::hasFamily(font.families.front());
}

// The charset's byte-to-Unicode map beside the program, as CAEdit reads it.
bool ReadUnicodeMap(BYTE charset, unsigned char (&map)[512])
{
  if (charset >= CAEdit::CHARSET_COUNT)
    return false;
  std::string path;
  if (CAEdit::GetModulePath(path) == 0)
    return false;
  path += CAEdit::uniTables[charset];
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  return file && std::fread(map, 1, sizeof map, file.get()) == sizeof map;
}

} // namespace

bool CScaleFonts::FindFont(const char* face)
{
  FontFile font;
  return ReadFontFile(face, font);
}

bool CScaleFonts::CreateScaleFont(const char* face, QFont& font)
{
  FontFile file;
  // A face whose drawing family cannot be had is no more use than a missing one.
  if (!ReadFontFile(face, file) || !MakeFamiliesAvailable(file))
    return false;
  QFont created;
  created.setFamilies(file.families);
  created.setPixelSize(file.pixels);
  created.setFixedPitch(true);
  created.setStyleHint(QFont::TypeWriter, QFont::PreferBitmap);
  created.setKerning(false);
  created.setHintingPreference(QFont::PreferFullHinting);
  font = created;
  return true;
}

QString CScaleFonts::GlyphText(BYTE code, BYTE charset)
{
  unsigned char map[512];
  if (!ReadUnicodeMap(charset, map))
    return QString();
  const char16_t unit = static_cast<char16_t>((map[2 * code] << 8) | map[2 * code + 1]);
  return unit == 0 ? QString() : QString(QChar(unit));
}

void CScaleFonts::SetFontFolder(const std::string& folder)
{
  FontFolder() = folder;
}
