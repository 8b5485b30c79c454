// The design file's text in the XML section, and back.
#include "convert/keyboard/KeyboardDesignFile.h"

#include "platform/xml/XmlTextCodec.h"

#include <QByteArray>

#include <algorithm>

namespace keyboard {

namespace {

// What a parser gives back unchanged from a CDATA node: XML text without
// the line ends it would normalise and without the section's end mark.
bool CarriesAsText(std::string_view text)
{
  return text.find('\r') == std::string_view::npos && text.find("]]>") == std::string_view::npos &&
         CleanXmlText(text) == text;
}

} // namespace

DesignFileText EncodeDesignFile(std::span<const BYTE> bytes)
{
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (CarriesAsText(text))
    return {std::string(text), false};
  const QByteArray encoded =
    QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())).toBase64();
  return {encoded.toStdString(), true};
}

std::vector<std::string_view> DesignFileSections(std::string_view text, std::size_t oneNode, std::size_t section)
{
  if (text.size() <= oneNode)
    return {text};
  std::vector<std::string_view> sections;
  // A piece holds at least one character (of four bytes at most).
  section = std::max<std::size_t>(section, 4);
  while (text.size() > section) {
    std::size_t cut = section;
    // Back to the start of a character: continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
      --cut;
    if (cut == 0)
      cut = section;
    sections.push_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  sections.push_back(text);
  return sections;
}

bool DecodeDesignFile(std::string_view text, bool base64, std::vector<BYTE>& bytes)
{
  if (!base64) {
    bytes.assign(text.begin(), text.end());
    return true;
  }
  QByteArray symbols;
  symbols.reserve(static_cast<qsizetype>(text.size()));
  for (const char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
      symbols.append(c);
  const QByteArray::FromBase64Result decoded =
    QByteArray::fromBase64Encoding(symbols, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded)
    return false;
  bytes.assign(decoded.decoded.begin(), decoded.decoded.end());
  return true;
}

} // namespace keyboard
