/*
 * Builds the caption naming an editor's data generation and finds the frame that shows it by
 * climbing a widget's parents; a null frame gets no caption.
 */
#include "app/editors/system/EditorVersion.h"

#include "app/gui/ChildTabWnd.h"
#include "core/app/AppCore.h"
#include "platform/vertz418/VersionTables.h"

std::string EditorVersionText(int versionIndex, int scaleType)
{
  const char* version = GetAVersionShort(versionIndex, VERTYPE_VERSION);
  return GetScaleTypeStr(scaleType) + " - " + GetLangString(4, "editorVersion", 6108) + " " + (version ? version : "");
}

void ShowEditorVersion(CChildTabWnd* frame, int versionIndex, int scaleType)
{
  if (frame)
    frame->SetVersionText(EditorVersionText(versionIndex, scaleType));
}

CChildTabWnd* EditorFrameOf(const QWidget* widget)
{
  // Starts at the parent, so a frame passed in does not find itself.
  for (QWidget* parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget())
    if (auto* frame = qobject_cast<CChildTabWnd*>(parent))
      return frame;
  return nullptr;
}
