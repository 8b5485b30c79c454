// The editor's own context menu: cut, copy, paste, group, ungroup, enabled
// by the editor's selection and the paste buffer.
#pragma once
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <memory>

class CDiagramEditor;
class CDiagramEntityContainer;
class QAction;
class QMenu;

// Command ids of the editor menu; item data holds them.
inline constexpr int ID_EDIT_COPY = 0xE122;
inline constexpr int ID_EDIT_CUT = 0xE123;
inline constexpr int ID_EDIT_PASTE = 0xE125;
inline constexpr int ID_DIAGRAM_GROUP = 0xE12D;
inline constexpr int ID_DIAGRAM_UNGROUP = 0xE12E;

class TZ418L2_EXPORT CDiagramMenu {
public:
  CDiagramMenu();
  virtual ~CDiagramMenu();
  CDiagramMenu(const CDiagramMenu&) = delete;
  CDiagramMenu& operator=(const CDiagramMenu&) = delete;

  // Builds the menu the first time and sets its items' states from the
  // editor; the menu stays owned by this object.
  virtual QMenu* PrepareMenu(CDiagramEditor* editor);
  // The same from the three facts the states depend on; the container may be
  // null (nothing to paste).
  QMenu* PrepareMenu(BOOL anySelected, CDiagramEntityContainer* container, int selectCount);
  // The item of a command id, null before the menu is built.
  QAction* FindAction(int id) const;

private:
  std::unique_ptr<QMenu> m_menu;
};
