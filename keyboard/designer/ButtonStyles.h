// Button styles: a model button per key assignment whose colours, border and
// drawn objects are copied onto every button of a keyboard with the same
// assignment. Saving a keyboard file collects the first button written of
// each assignment as its model; a style file is a keyboard file whose
// "Styles" section alone is read; applying restyles the buttons of static 5
// and physical keyboards.
#pragma once
#include "keyboard/designer/KeyButtonXml.h"
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <memory>
#include <string>
#include <vector>

class CKeyboard;
class CKeyButton;
class CKeyObject;
class CXmlReader;
class CXmlWriter;

class TZ418L2_EXPORT CButtonStyles {
public:
  CButtonStyles();
  ~CButtonStyles();
  CButtonStyles(const CButtonStyles&) = delete;
  CButtonStyles& operator=(const CButtonStyles&) = delete;

  // ---- The models, by assignment code (index 0 is never a model) --------
  // A clone of the button, unless its assignment holds a model already.
  void AddClone(const CKeyButton& button);
  // The button itself, or freed when its assignment holds a model already.
  void Add(std::unique_ptr<CKeyButton> button);
  // Null for 0, beyond the last index and for an empty slot.
  CKeyButton* FindStyle(int assignment) const;
  // Slots, models or not (index 0 included).
  int GetSize() const { return static_cast<int>(m_models.size()); }
  // True when a model is held at an index above 0.
  bool HasModels() const;
  void RemoveAll();
  // Code -1 and value -1: a model stands for no key.
  static void ConvertButtonToStyle(CKeyButton& button);

  // ---- Style sections -----------------------------------------------------
  // Writes the "Styles" section when a model is held (positions with the
  // keyboard), then empties the models in any case.
  void SaveStyles(CXmlWriter& writer, const CKeyboard* keyboard);
  // Reads the "Styles" of a keyboard file from a reader that has read
  // nothing yet; keyboards in it are passed over. The first model of an
  // assignment wins; a model of width or height 0 is refused (noted). False
  // when the root is not a keyboard file's or no model was read; on a read
  // error the models read before it stay. styleFile gets the root's
  // "StyleFile".
  bool LoadStyle(CXmlReader& reader, std::string* styleFile = nullptr);
  // Opens the file (no entities, no DTD, no network) and LoadStyle; the
  // models are emptied first. Relative pictures are found from its folder.
  bool LoadStyleFile(const std::string& path, std::string* styleFile = nullptr);
  // What the last load passed over or why it failed.
  const std::vector<std::string>& GetNotes() const { return m_notes; }

  // ---- Applying ---------------------------------------------------------------
  // Restyles every button of the keyboard's current page; only static 5
  // and physical keyboards. A button without model and without objects
  // gets the default caption. True when a model was applied.
  bool ApplyStyle(CKeyboard* keyboard) const;
  // Colours, border and line width of the model; the button leaves its
  // group. A button without objects gets the model's objects mapped onto
  // one key cell (or the assignment text when the model has none) and, for
  // a data key, its value. A model of width or height 0 gives no objects.
  static void ApplyStyle(CKeyButton& button, const CKeyButton& model, float buttonWidth, float buttonHeight);

  // The default caption of a button: its assignment text, one word a line,
  // and for a data key the last 8 digits of its value; black or white to
  // read on the button.
  static std::unique_ptr<CKeyObject> CreateTextObject(const CKeyButton& button);
  // White when the button's colour has a luminance of at most 0.5, else black.
  static COLORREF GetNearestTextColour(const CKeyButton& button);
  // A "numbers" key's digit (the value's low byte '0'..'9') into a text
  // object; false for anything else.
  static bool AutoFillText(CKeyObject& object, int assignment, LONGLONG value);

  // ---- The default style file ------------------------------------------------
  // "Keyboard Designer Setup" / "Style File", else "styles/style.xml" in
  // the program's folder; empty when no file is there.
  static std::string GetStylePath();
  static void SaveDefaultStylePath(const std::string& path);

private:
  std::unique_ptr<CKeyButton> LoadAStyleButton(CXmlReader& reader, int type);

  std::vector<std::unique_ptr<CKeyButton>> m_models;
  // Relative pictures of the style file being read are found here.
  std::string m_pictureFolder;
  std::vector<std::string> m_notes;
};
