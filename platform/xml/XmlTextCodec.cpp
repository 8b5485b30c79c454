// Scale text to and from XML text, and plain text kept fit for XML.
#include "platform/xml/XmlTextCodec.h"
#include "platform/xml/XmlNames.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

namespace {

constexpr char32_t kScaleByteBase = 0xF700;

bool IsXmlChar(char32_t c);

// How scale bytes and characters meet under the known character sets.
struct KwTables {
  // The character a byte is written as; 0: printable ASCII as itself, any
  // other byte in the private use area.
  std::array<char32_t, 256> encode{};
  // Bytes written as themselves.
  std::array<bool, 256> asIs{};
  // Characters of the sets and their bytes, by character.
  std::vector<std::pair<char32_t, unsigned char>> decode;

  KwTables()
  {
    for (int b = 0x20; b <= 0x7E; ++b)
      asIs[static_cast<std::size_t>(b)] = true;
  }

  // The byte of a set's character; -1 when no set has it.
  int Find(char32_t c) const
  {
    const auto at = std::lower_bound(decode.begin(), decode.end(), c,
                                     [](const auto& entry, char32_t value) { return entry.first < value; });
    return at != decode.end() && at->first == c ? at->second : -1;
  }
};

// A set's character that may stand for its byte in a file: beyond ASCII
// (ASCII reads as itself), not of the private use block the bytes take, and
// one XML can carry.
bool UsableCharacter(char32_t c)
{
  return c >= 0x80 && !(c >= kScaleByteBase && c <= kScaleByteBase + 0xFF) && !(c >= 0xD800 && c <= 0xDFFF) &&
         IsXmlChar(c);
}

std::unique_ptr<KwTables> BuildTables(const std::vector<KwCharsetMap>& sets, int current)
{
  auto tables = std::make_unique<KwTables>();
  // The current set claims its characters first, then the others in order.
  std::vector<std::size_t> order;
  if (current >= 0 && static_cast<std::size_t>(current) < sets.size())
    order.push_back(static_cast<std::size_t>(current));
  for (std::size_t set = 0; set < sets.size(); ++set)
    if (order.empty() || set != order.front())
      order.push_back(set);
  for (const std::size_t set : order)
    for (std::size_t b = 0; b < 256; ++b) {
      const char32_t c = sets[set][b];
      if (UsableCharacter(c) && tables->Find(c) < 0) {
        const auto at = std::lower_bound(tables->decode.begin(), tables->decode.end(), c,
                                         [](const auto& entry, char32_t value) { return entry.first < value; });
        tables->decode.insert(at, {c, static_cast<unsigned char>(b)});
      }
    }
  if (current < 0 || static_cast<std::size_t>(current) >= sets.size())
    return tables;
  // A byte is written as its character only when reading it back gives the byte.
  for (std::size_t b = 0; b < 256; ++b) {
    const char32_t c = sets[static_cast<std::size_t>(current)][b];
    if (UsableCharacter(c) && tables->Find(c) == static_cast<int>(b)) {
      tables->encode[b] = c;
      tables->asIs[b] = false;
    }
  }
  return tables;
}

// The tables in force; every set installed stays until the program ends, so
// a conversion on another thread never holds a dangling one.
std::atomic<const KwTables*>& CurrentTables()
{
  static const KwTables unknown;
  static std::atomic<const KwTables*> current{&unknown};
  return current;
}


// Decodes one UTF-8 character at text[pos]; gives its length, 0 when the bytes
// there are no valid character (overlong forms and surrogates included).
std::size_t NextUtf8(std::string_view text, std::size_t pos, char32_t& c)
{
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length;
  char32_t min;
  if (lead < 0x80) {
    c = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (pos + length > text.size())
    return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80)
      return 0;
    c = (c << 6) | (byte(pos + i) & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return 0;
  return length;
}

// The end of the run of ASCII bytes (of printable ones) from pos.
std::size_t AsciiRun(std::string_view text, std::size_t pos)
{
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80)
    ++pos;
  return pos;
}

std::size_t AsIsRun(const KwTables& tables, std::string_view text, std::size_t pos)
{
  while (pos < text.size() && tables.asIs[static_cast<unsigned char>(text[pos])])
    ++pos;
  return pos;
}

bool IsXmlChar(char32_t c)
{
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         c >= 0x10000;
}

} // namespace

void SetKwUnicodeCharsets(const std::vector<KwCharsetMap>& sets, int current)
{
  static std::mutex lock;
  static std::vector<std::unique_ptr<KwTables>> installed;
  std::unique_ptr<KwTables> tables = BuildTables(sets, current);
  const std::lock_guard<std::mutex> guard(lock);
  installed.push_back(std::move(tables));
  CurrentTables().store(installed.back().get());
}

bool IsKwUnicodeLabel(const char* label)
{
  return label && std::strcmp(label, xmlKwUnicodeLabel) == 0;
}

std::string EncodeKwUnicode(std::string_view bytes)
{
  const KwTables& tables = *CurrentTables().load();
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    // Bytes that stand for themselves: each run goes over whole.
    const std::size_t run = AsIsRun(tables, bytes, pos);
    if (run > pos) {
      out.append(bytes.substr(pos, run - pos));
      pos = run;
      continue;
    }
    const auto byte = static_cast<unsigned char>(bytes[pos++]);
    AppendUtf8(out, tables.encode[byte] != 0 ? tables.encode[byte] : kScaleByteBase + byte);
  }
  return out;
}

std::string DecodeKwUnicode(std::string_view utf8)
{
  const KwTables& tables = *CurrentTables().load();
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    // ASCII is its own byte: each run goes over whole.
    const std::size_t run = AsciiRun(utf8, pos);
    if (run > pos) {
      out.append(utf8.substr(pos, run - pos));
      pos = run;
      continue;
    }
    char32_t c = 0;
    std::size_t length = NextUtf8(utf8, pos, c);
    if (length == 0) {
      // Not from a parser; keep going byte by byte.
      out += '?';
      ++pos;
      continue;
    }
    pos += length;
    if (c >= kScaleByteBase && c <= kScaleByteBase + 0xFF)
      out += static_cast<char>(c - kScaleByteBase);
    else if (const int byte = tables.Find(c); byte >= 0)
      out += static_cast<char>(byte);
    else if (c <= 0xFF)
      out += static_cast<char>(c);
    else
      out += '?';
  }
  return out;
}

std::string CleanXmlText(std::string_view utf8)
{
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t c = 0;
    const std::size_t length = NextUtf8(utf8, pos, c);
    if (length == 0 || !IsXmlChar(c)) {
      out += '?';
      pos += length == 0 ? 1 : length;
      continue;
    }
    out.append(utf8.substr(pos, length));
    pos += length;
  }
  return out;
}

std::string TruncateUtf8(std::string_view utf8, std::size_t maxBytes)
{
  if (utf8.size() <= maxBytes)
    return std::string(utf8);
  std::size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
    --cut;
  return std::string(utf8.substr(0, cut));
}

void AppendUtf8(std::string& out, char32_t c)
{
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
