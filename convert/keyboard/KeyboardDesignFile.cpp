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
