// One page of a keyboard: the key buttons of the page, and the clipboard
// that every page of a keyboard document shares. Both keep button groups
// whole and linked: a copied, pasted or restored group leads its own copied
// members, never the buttons it was copied from.
#pragma once
#include "keyboard/diagram/DiagramClipboardHandler.h"
#include "keyboard/diagram/DiagramEntityContainer.h"
#include "Tz418L2_export.h"

#include <functional>
#include <memory>
#include <vector>

class CKeyButton;

class TZ418L2_EXPORT CKeyboardContainer : public CDiagramEntityContainer {
public:
  // Made without a clipboard handler; the page editor gives it the
  // document's.
  CKeyboardContainer();
  ~CKeyboardContainer() override;

  // Blanks the selected buttons and makes them one group under a leader,
  // which moves to the end so that it draws over its members.
  void Group() override;
  // Blanks every selected grouped button: group 0, no flags, no items.
  void Ungroup() override;
  // Snapshots and restores keep each group's members together, at its
  // leader's place, linked among the copies.
  void Snapshot() override;
  void Undo() override;

  // Sets the side flags of adjacent members, chooses the leader (the
  // leftmost member with no member on its left or top), gives it the group's
  // outline relative to itself and the member list, and points every other
  // member at it. Null without members or without a candidate. Throws
  // std::invalid_argument for a member whose list is empty.
  static CKeyButton* NominateLeader(std::vector<CKeyButton*>& members);

  // Called with each clone as it is made, and its source.
  using CloneAdjust = std::function<void(CDiagramEntity& clone, CDiagramEntity& source)>;
  // Takes each clone and returns where it now lives.
  using CloneSink = std::function<CDiagramEntity*(std::unique_ptr<CDiagramEntity> clone)>;
  // Clones the objects in order: an ungrouped object alone, a group through
  // its leader (every member of the leader's list, in that order, then the
  // clones relinked to the cloned leader); grouped non-leaders are skipped.
  // With selectedOnly only selected objects start a clone.
  static void CloneLinked(const CDiagramEntityArray& objs, bool selectedOnly, const CloneAdjust& adjust,
                          const CloneSink& sink);
};

// The clipboard of a keyboard document: buttons and whole groups go between
// pages and keyboards.
class TZ418L2_EXPORT CKeyboardClipboard : public CDiagramClipboardHandler {
public:
  CKeyboardClipboard();
  ~CKeyboardClipboard() override;

  // Replaces the buffer with clones of the page's selected buttons, 10 units
  // right of and below them and selected; a group is copied through its
  // leader only.
  void CopyAllSelected(CDiagramEntityContainer* page) override;
  // Adds clones of the buffer to the page; each distinct group of the buffer
  // gets a new number on every paste. The buffer stays.
  void Paste(CDiagramEntityContainer* page) override;
};
