#include "keyboard/designer/KeyButtonXml.h"

#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyTextCodec.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardFileNames.h"
#include "keyboard/designer/KeyboardTypes.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

using namespace kbdxml;

namespace {

// Positions beyond this are no layout; they are held back so that the
// integer rectangles made from them stay defined.
constexpr double kMaxCoordinate = 1.0e6;

constexpr int kXmlElement = 1;

void WriteSplitValue(CXmlWriter& writer, const char* hiName, const char* loName, LONGLONG value)
{
  // -1 stands for "no value" and is written as 0 and 0.
  const auto bits = value == -1 ? ULONGLONG{0} : static_cast<ULONGLONG>(value);
  writer.Attribute(hiName, static_cast<int>(static_cast<std::int32_t>(bits >> 32)));
  writer.Attribute(loName, static_cast<int>(static_cast<std::int32_t>(bits & 0xFFFFFFFFu)));
}

// A 32-bit attribute written signed or unsigned; the bits as read.
bool Read32(const CXmlReader& reader, const char* name, std::uint32_t& out)
{
  DWORD unsignedValue = 0;
  if (reader.Attribute(name, unsignedValue)) {
    out = unsignedValue;
    return true;
  }
  LONG signedValue = 0;
  if (reader.Attribute(name, signedValue)) {
    out = static_cast<std::uint32_t>(signedValue);
    return true;
  }
  return false;
}

void ReadColour(const CXmlReader& reader, const char* name, COLORREF& colour)
{
  std::uint32_t value = 0;
  if (Read32(reader, name, value))
    colour = value;
}

void SaveFont(CXmlWriter& writer, const LOGFONT& font)
{
  writer.StartElement(fontStr);
  writer.Attribute(heightStr, static_cast<int>(font.lfHeight));
  writer.Attribute(widthStr, static_cast<int>(font.lfWidth));
  writer.Attribute(escapementStr, static_cast<int>(font.lfEscapement));
  writer.Attribute(orientationStr, static_cast<int>(font.lfOrientation));
  writer.Attribute(weightStr, static_cast<int>(font.lfWeight));
  writer.Attribute(italicStr, font.lfItalic);
  writer.Attribute(underlineStr, font.lfUnderline);
  writer.Attribute(strikeOutStr, font.lfStrikeOut);
  writer.Attribute(charSetStr, font.lfCharSet);
  writer.Attribute(outPrecisionStr, font.lfOutPrecision);
  writer.Attribute(clipPrecisionStr, font.lfClipPrecision);
  writer.Attribute(qualityStr, font.lfQuality);
  writer.Attribute(pitchAndFamilyStr, font.lfPitchAndFamily);
  writer.Attribute(faceNameStr, GetFaceName(font).c_str(), nullptr);
  writer.EndElement();
}

LOGFONT LoadFont(const CXmlReader& reader)
{
  LOGFONT font;
  reader.Attribute(heightStr, font.lfHeight);
  reader.Attribute(widthStr, font.lfWidth);
  reader.Attribute(escapementStr, font.lfEscapement);
  reader.Attribute(orientationStr, font.lfOrientation);
  reader.Attribute(weightStr, font.lfWeight);
  reader.Attribute(italicStr, font.lfItalic);
  reader.Attribute(underlineStr, font.lfUnderline);
  reader.Attribute(strikeOutStr, font.lfStrikeOut);
  reader.Attribute(charSetStr, font.lfCharSet);
  reader.Attribute(outPrecisionStr, font.lfOutPrecision);
  reader.Attribute(clipPrecisionStr, font.lfClipPrecision);
  reader.Attribute(qualityStr, font.lfQuality);
  reader.Attribute(pitchAndFamilyStr, font.lfPitchAndFamily);
  SetFaceName(font, reader.Attribute(faceNameStr, ""));
  return font;
}

void SaveObject(CXmlWriter& writer, const CKeyObject& object, const CKeyboard* keyboard)
{
  writer.StartElement(objectStr);
  writer.Attribute(typeStr, object.GetKeyType());
  const std::string text =
    object.GetKeyType() == KEYOBJ_IMAGE ? object.GetTitle() : UnicodeToUTF8(object.GetTextString());
  writer.Attribute(textStr, text.c_str(), nullptr);
  writer.Attribute(colourStr, static_cast<DWORD>(object.GetColour()));
  writer.Attribute(formatStr, static_cast<DWORD>(object.GetFormat()));
  writer.Attribute(enableBorderStr, static_cast<int>(object.GetBorder()));
  writer.Attribute(borderColourStr, static_cast<DWORD>(object.GetBorderColour()));
  writer.Attribute(lineWidthStr, object.GetLineWidth());
  SaveFont(writer, object.GetFont());
  const CRect rect = object.GetRect();
  writer.StartElement(positionStr);
  CKeyButtonXml::SetRectElement(writer, keyboard, rect.left, rect.top, rect.right, rect.bottom);
  writer.EndElement();
  writer.EndElement();
}

void LoadObject(CXmlReader& reader, CKeyButton& button, const CKeyboard* keyboard,
                const KeyButtonReadContext& context)
{
  LONG type = 0;
  reader.Attribute(typeStr, type);
  // Only what is drawn on a key; a button inside a button is no layout.
  std::unique_ptr<CKeyObject> object =
    type >= KEYOBJ_TEXT && type <= KEYOBJ_IMAGE ? CKeyFactory::Create(type) : nullptr;
  if (!object) {
    if (context.notes)
      context.notes->push_back("An object of unknown type " + std::to_string(type) + " was left out.");
    return;
  }
  const std::string text = reader.Attribute(textStr, "");
  if (type == KEYOBJ_IMAGE) {
    auto* image = static_cast<CKeyImage*>(object.get());
    KeyImageError error = KeyImageError::None;
    if (!image->LoadFromFile(text, context.pictureFolder, &error)) {
      // The path is kept so that a save writes it back.
      image->SetTitle(text);
      if (context.notes)
        context.notes->push_back("The picture \"" + text + "\" could not be loaded.");
    }
  } else {
    CWordArray unicode;
    UTF8ToUnicode(unicode, text);
    object->SetText(unicode.data());
  }
  COLORREF colour = object->GetColour();
  ReadColour(reader, colourStr, colour);
  object->SetColour(colour);
  std::uint32_t format = object->GetFormat();
  Read32(reader, formatStr, format);
  object->SetFormat(format);
  LONG border = object->GetBorder();
  reader.Attribute(enableBorderStr, border);
  object->SetBorder(border != 0 ? TRUE : FALSE);
  COLORREF borderColour = object->GetBorderColour();
  ReadColour(reader, borderColourStr, borderColour);
  object->SetBorderColour(borderColour);
  LONG lineWidth = object->GetLineWidth();
  reader.Attribute(lineWidthStr, lineWidth);
  object->SetLineWidth(lineWidth);

  const int depth = reader.GetDepth();
  ++reader;
  while (reader.GetDepth() > depth) {
    if (CKeyButtonXml::IsChildElement(reader, depth, fontStr)) {
      object->SetFont(LoadFont(reader));
    } else if (CKeyButtonXml::IsChildElement(reader, depth, positionStr)) {
      double left = 0, top = 0, right = 0, bottom = 0;
      if (CKeyButtonXml::GetRectElement(reader, keyboard, left, top, right, bottom))
        object->SetRect(left, top, right, bottom);
    }
    ++reader;
  }
  button.GetItemContainer()->Add(std::move(object));
}

} // namespace

bool CKeyButtonXml::IsChildElement(const CXmlReader& reader, int parentDepth, const char* name)
{
  return reader.GetDepth() == parentDepth + 1 && reader.GetNodeType() == kXmlElement &&
         reader.GetValidElementName() == name;
}

std::string CKeyButtonXml::FormatDouble(double value)
{
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void CKeyButtonXml::SetRectElement(CXmlWriter& writer, const CKeyboard* keyboard, double left, double top,
                                   double right, double bottom)
{
  const double xScale = keyboard ? static_cast<double>(keyboard->GetButtonWidth()) / kCellUnits : 1.0;
  const double yScale = keyboard ? static_cast<double>(keyboard->GetButtonHeight()) / kCellUnits : 1.0;
  writer.Attribute(leftStr, FormatDouble(left * xScale).c_str(), nullptr);
  writer.Attribute(topStr, FormatDouble(top * yScale).c_str(), nullptr);
  writer.Attribute(rightStr, FormatDouble(right * xScale).c_str(), nullptr);
  writer.Attribute(bottomStr, FormatDouble(bottom * yScale).c_str(), nullptr);
}

void CKeyButtonXml::SaveAButton(CXmlWriter& writer, const CKeyButton& button, const CKeyboard* keyboard)
{
  writer.StartElement(buttonStr);
  writer.Attribute(typeStr, button.GetKeyType());
  writer.Attribute(colourStr, static_cast<DWORD>(button.GetColour()));
  writer.Attribute(enableBorderStr, static_cast<int>(button.GetBorder()));
  writer.Attribute(borderColourStr, static_cast<DWORD>(button.GetBorderColour()));
  writer.Attribute(lineWidthStr, button.GetLineWidth());
  writer.Attribute(assignStr, button.GetAssignType());
  int code = 0;
  if (button.GetCode() != -1 && keyboard)
    code = CKeyboardTypes::GetPhysicalKeyIndex(button, keyboard->GetColumnButtonCount()) + 1;
  writer.Attribute(codeStr, code);
  WriteSplitValue(writer, hiValStr, loValStr, button.GetValue());
  writer.Attribute(lotNumStr, button.GetLotNumber().c_str(), nullptr);
  WriteSplitValue(writer, hiGTINStr, loGTINStr, button.GetGTIN());

  const CRect rect = button.GetRect();
  writer.StartElement(positionStr);
  SetRectElement(writer, keyboard, rect.left, rect.top, rect.right, rect.bottom);
  writer.EndElement();

  const CDiagramEntityContainer* items = button.GetItemContainer();
  if (items->GetSize() > 0) {
    writer.StartElement(buttonObStr);
    for (const auto& item : items->GetData())
      if (const auto* object = dynamic_cast<const CKeyObject*>(item.get()))
        SaveObject(writer, *object, keyboard);
    writer.EndElement();
  }
  writer.EndElement();
}

bool CKeyButtonXml::ReadDouble(const CXmlReader& reader, const char* name, double& out)
{
  const std::string text = reader.Attribute(name, "");
  const char* first = text.data();
  const char* last = text.data() + text.size();
  while (first != last && (*first == ' ' || *first == '\t'))
    ++first;
  if (first != last && *first == '+')
    ++first;
  double value = 0.0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
    return false;
  out = value;
  return true;
}

LONGLONG CKeyButtonXml::ReadSplitValue(const CXmlReader& reader, const char* hiName, const char* loName)
{
  std::uint32_t hi = 0;
  std::uint32_t lo = 0;
  Read32(reader, hiName, hi);
  Read32(reader, loName, lo);
  return static_cast<LONGLONG>((static_cast<ULONGLONG>(hi) << 32) | lo);
}

bool CKeyButtonXml::GetRectElement(const CXmlReader& reader, const CKeyboard* keyboard, double& left, double& top,
                                   double& right, double& bottom)
{
  double values[4] = {};
  const char* names[4] = {leftStr, topStr, rightStr, bottomStr};
  for (int i = 0; i < 4; ++i)
    if (!ReadDouble(reader, names[i], values[i]))
      return false;
  if (keyboard) {
    const double width = keyboard->GetButtonWidth();
    const double height = keyboard->GetButtonHeight();
    // A keyboard without a button size has no positions (it is refused
    // when read).
    if (!(width > 0.0) || !(height > 0.0))
      return false;
    for (int i = 0; i < 4; ++i)
      values[i] = std::trunc(values[i] * kCellUnits / (i % 2 == 0 ? width : height) + 0.5);
  }
  for (double& value : values)
    value = std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
  left = values[0];
  top = values[1];
  right = values[2];
  bottom = values[3];
  return true;
}

void CKeyButtonXml::LoadButtonDetails(const CXmlReader& reader, CKeyButton& button)
{
  LONG type = KEYOBJ_BUTTON;
  reader.Attribute(typeStr, type);
  button.SetType(std::string(1, static_cast<char>(type)));
  COLORREF colour = button.GetColour();
  ReadColour(reader, colourStr, colour);
  button.SetColour(colour);
  LONG border = button.GetBorder();
  reader.Attribute(enableBorderStr, border);
  button.SetBorder(border != 0 ? TRUE : FALSE);
  COLORREF borderColour = button.GetBorderColour();
  ReadColour(reader, borderColourStr, borderColour);
  button.SetBorderColour(borderColour);
  LONG lineWidth = button.GetLineWidth();
  reader.Attribute(lineWidthStr, lineWidth);
  button.SetLineWidth(lineWidth);
  BYTE assignment = 0;
  reader.Attribute(assignStr, assignment, BYTE{0}, BYTE{0}, BYTE{255});
  button.SetAssignType(assignment);
  LONG code = 0;
  reader.Attribute(codeStr, code);
  button.SetCode(code);
  button.SetValue(ReadSplitValue(reader, hiValStr, loValStr));
  button.SetLotNumber(reader.Attribute(lotNumStr, ""));
  button.SetGTIN(ReadSplitValue(reader, hiGTINStr, loGTINStr));
}

void CKeyButtonXml::LoadButtonObjects(CXmlReader& reader, CKeyButton& button, const CKeyboard* keyboard,
                                      const KeyButtonReadContext& context)
{
  const int depth = reader.GetDepth();
  ++reader;
  while (reader.GetDepth() > depth) {
    if (IsChildElement(reader, depth, objectStr))
      LoadObject(reader, button, keyboard, context);
    ++reader;
  }
}
