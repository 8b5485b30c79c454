// The update a label document sends to the panes that show it (the drawing
// view, the form, the preview): a hint saying what changed and, for some
// hints, the objects or the PLU record it concerns.
#pragma once
#include "platform/types/WinTypes.h"

#include <vector>

class CDrawRect;
class CPLUItem;
class QWidget;

namespace labelhint {
enum : LPARAM {
  kAll = 0,          // everything: scroll sizes and a full repaint
  kObject = 1,       // one object changed (LabelUpdate::object)
  kObjects = 2,      // the listed objects, or the selection when none
  kRemoved = 3,      // the listed objects leave the selection
  kEmbedded = 4,     // every embedded object (none are supported)
  kReload = 5,       // example texts reloaded; scroll sizes, full repaint
  kLivePosition = 6, // the mouse moves a field: the form shows its position
  kRender = 7,       // the preview renders again
  kReset = 8,        // the form resets
};
}

struct LabelUpdate {
  const CDrawRect* object = nullptr;
  const std::vector<CDrawRect*>* objects = nullptr;
  const CPLUItem* record = nullptr;
};

class CLabelPane {
public:
  virtual ~CLabelPane() = default;
  // sender: the pane that caused the update (may be null).
  virtual void OnLabelUpdate(QWidget* sender, LPARAM hint, const LabelUpdate& update) = 0;
};
