// The editors' data as the file manager gathers it: each data kind from the
// document that edits it (all records, those selected in that editor's list,
// or those marked modified), handed to a converter afterwards. The documents
// come from the frame's state at each call, so no stale one is kept; what is
// gathered is refilled for every conversion.
#pragma once
#include "app/road/RoadFrame.h"
#include "convert/plu/PluItem.h"
#include "convert/system/EditorNutrient.h"
#include "keyboard/filemanager/FileManagerPorts.h"

#include <functional>
#include <vector>

class CDesignerFormat;
class CEmailAlertDoc;
class CKeyboard;
class CLogoObject;

class CFileManagerDocs : public IFileManagerDocs {
public:
  using StateSource = std::function<RoadFrame()>;
  // The keys selected in the list of a kind's editor: PLU numbers, format
  // numbers, logo slots or keyboard keys.
  using SelectionSource = std::function<std::vector<ULONGLONG>(int type)>;

  // selection: null for the editors' own lists (EditorSelection).
  explicit CFileManagerDocs(StateSource state, SelectionSource selection = {});

  // The selection in the list of the product, label, logo or keyboard
  // editor (logos by slot); nothing for the other kinds.
  static std::vector<ULONGLONG> EditorSelection(const RoadFrame& state, int type);

  bool HasChanged(int type) const override;
  bool EditorGeneration(int type, int& versionIndex, int& scaleType) const override;
  int Gather(int type, int choice) override;
  void LoadInto(CFileConvert& convert, unsigned flags) override;
  bool SaveKeyboardsXml(const std::string& path) override;

  // What the last gathering holds.
  const PLUBucket& GatheredPLUs() const { return m_plus; }
  const std::vector<const CDesignerFormat*>& GatheredFormats() const { return m_formats; }
  const std::vector<sysdata::EDITOR_NUTRIENT>& GatheredNutrients() const { return m_nutrients; }
  const CEmailAlertDoc* GatheredEmail() const { return m_email; }
  const std::vector<CKeyboard*>& GatheredKeyboards() const { return m_keyboards; }
  const std::vector<const CLogoObject*>& GatheredLogos() const { return m_logos; }

private:
  std::vector<ULONGLONG> Selected(const RoadFrame& state, int type) const;
  int GatherPLUs(const RoadFrame& state, int choice);
  int GatherFormats(const RoadFrame& state, int choice);
  int GatherLogos(const RoadFrame& state, int choice);
  int GatherNutrients(const RoadFrame& state);
  int GatherEmail(const RoadFrame& state);
  int GatherKeyboards(const RoadFrame& state, int choice);

  StateSource m_state;
  SelectionSource m_selection;
  PLUBucket m_plus;
  std::vector<const CDesignerFormat*> m_formats;
  std::vector<const CLogoObject*> m_logos;
  std::vector<sysdata::EDITOR_NUTRIENT> m_nutrients;
  CEmailAlertDoc* m_email = nullptr;
  std::vector<CKeyboard*> m_keyboards;
};
