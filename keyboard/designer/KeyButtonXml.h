// One key button in the keyboard file: its attributes, its position and the
// objects drawn on it, shared by the keyboard file and the style file.
// Positions are physical units of a keyboard in the file (x by its button
// width / 56, y by its button height / 56); without a keyboard (style
// models) they are editor units as they stand.
#pragma once
#include "platform/types/Rect.h"
#include "Tz418L2_export.h"

#include <memory>
#include <string>
#include <vector>

class CKeyboard;
class CKeyButton;
class CKeyObject;
class CXmlReader;
class CXmlWriter;

// Where relative picture paths are found and what a read passed over.
struct KeyButtonReadContext {
  // The keyboard file's folder; pictures are looked up relative to it.
  std::string pictureFolder;
  // Texts of what was passed over (pictures not loaded, unknown objects),
  // for the user; the read still succeeds.
  std::vector<std::string>* notes = nullptr;
};

class TZ418L2_EXPORT CKeyButtonXml {
public:
  // ---- Writing ----------------------------------------------------------
  // One member "Button" with "Position" and, when it holds objects,
  // "ButtonObjects". Code: 0 for a button without code (-1), else its grid
  // position + 1 on the keyboard (0 without a keyboard).
  static void SaveAButton(CXmlWriter& writer, const CKeyButton& button, const CKeyboard* keyboard);
  // The four position attributes of the open element.
  static void SetRectElement(CXmlWriter& writer, const CKeyboard* keyboard, double left, double top, double right,
                             double bottom);
  // A double as the shortest decimal that reads back the same (C locale).
  static std::string FormatDouble(double value);

  // ---- Reading ----------------------------------------------------------
  // The attributes of a member "Button" at the reader's element.
  static void LoadButtonDetails(const CXmlReader& reader, CKeyButton& button);
  // The "Object" children of the "ButtonObjects" element at the reader; it
  // ends on that element's end node. Unknown object types are skipped.
  static void LoadButtonObjects(CXmlReader& reader, CKeyButton& button, const CKeyboard* keyboard,
                                const KeyButtonReadContext& context);
  // The position attributes at the reader: with a keyboard converted to
  // editor units and rounded (x * 56 / button width + 0.5, truncated);
  // without one as they stand. False when one is missing or no number
  // (out is left alone then).
  static bool GetRectElement(const CXmlReader& reader, const CKeyboard* keyboard, double& left, double& top,
                             double& right, double& bottom);
  // A double attribute (C locale); false, out left alone, when it is
  // missing, not a number or not finite.
  static bool ReadDouble(const CXmlReader& reader, const char* name, double& out);
  // True at a child element of that name of the element at parentDepth.
  static bool IsChildElement(const CXmlReader& reader, int parentDepth, const char* name);
  // The 64-bit value of a Hi/Lo pair: Hi * 2^32 + Lo taken unsigned.
  static LONGLONG ReadSplitValue(const CXmlReader& reader, const char* hiName, const char* loName);
};
