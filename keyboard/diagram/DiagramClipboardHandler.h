// The in-process clipboard of diagram objects. It keeps clones of what was
// copied (selected, 10 units right of and below their sources) and pastes
// clones of them, with fresh group numbers on every paste. Containers given
// the same handler share one paste buffer.
#pragma once
#include "Tz418L2_export.h"

#include <memory>
#include <vector>

class CDiagramEntity;
class CDiagramEntityContainer;

class TZ418L2_EXPORT CDiagramClipboardHandler {
public:
  using Buffer = std::vector<std::unique_ptr<CDiagramEntity>>;

  CDiagramClipboardHandler();
  virtual ~CDiagramClipboardHandler();
  CDiagramClipboardHandler(const CDiagramClipboardHandler&) = delete;
  CDiagramClipboardHandler& operator=(const CDiagramClipboardHandler&) = delete;

  // Replaces the buffer with a clone of the object.
  virtual void Copy(CDiagramEntity* obj);
  // Adds clones of the buffer to the container; the buffer stays.
  virtual void Paste(CDiagramEntityContainer* container);
  // Replaces the buffer with clones of the container's selected objects,
  // keeping their group numbers.
  virtual void CopyAllSelected(CDiagramEntityContainer* container);
  virtual int ObjectsInPaste();
  virtual void ClearPaste();
  virtual Buffer* GetData();

private:
  Buffer m_paste;
};
