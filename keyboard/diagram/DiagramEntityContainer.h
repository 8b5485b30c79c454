// The objects of one diagram page in drawing order (index 0 at the bottom),
// with the page's paper size, modified flag, bounded undo stack and its link
// to a clipboard handler. Groups are kept whole: selecting, cutting and
// removing a grouped object takes its whole group along.
#pragma once
#include "keyboard/diagram/DiagramClipboardHandler.h"
#include "keyboard/diagram/DiagramEntity.h"
#include "keyboard/diagram/GroupFactory.h"
#include "platform/runtimeclass/RuntimeClass.h"
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QPoint>
#include <QSize>

#include <memory>
#include <string>
#include <vector>

class QWidget;

using CDiagramEntityArray = std::vector<std::unique_ptr<CDiagramEntity>>;

// One undo snapshot: clones of the page's objects (group numbers kept) and
// its paper size.
class TZ418L2_EXPORT CUndoItem : public CObject {
public:
  CUndoItem() = default;
  ~CUndoItem() override;

  CDiagramEntityArray arr;
  QSize pt;
};

class TZ418L2_EXPORT CDiagramEntityContainer {
public:
  // Snapshots kept unless a caller sets another limit: every nudge takes
  // one, and each holds a copy of the whole page.
  static constexpr int kDefaultUndoStackSize = 100;

  // The handler is not owned; null uses the container's own.
  explicit CDiagramEntityContainer(CDiagramClipboardHandler* clip = nullptr);
  virtual ~CDiagramEntityContainer();
  CDiagramEntityContainer(const CDiagramEntityContainer&) = delete;
  CDiagramEntityContainer& operator=(const CDiagramEntityContainer&) = delete;

  // "paper:width,height;"
  virtual std::string GetString() const;
  // Reads a paper line; false leaves the size as it was.
  virtual BOOL FromString(const std::string& str);
  // Appends every object's export, in drawing order.
  virtual void Export(std::vector<std::string>& stra, UINT format = 0) const;

  virtual void SetClipboardHandler(CDiagramClipboardHandler* clip);
  virtual CDiagramClipboardHandler* GetClipboardHandler();

  // Null outside the array.
  virtual CDiagramEntity* GetAt(int index) const;
  // Takes ownership and puts the object at the front.
  virtual void Add(std::unique_ptr<CDiagramEntity> obj);
  virtual void RemoveAt(int index);
  virtual void RemoveAll();
  // Removes the selected objects and every member of their groups.
  virtual void RemoveAllSelected();
  virtual void Remove(CDiagramEntity* obj);

  virtual void SelectAll();
  virtual void UnselectAll();

  virtual void Undo();
  // Takes a snapshot of the state to return to; call before each change.
  virtual void Snapshot();
  virtual void ClearUndo();

  virtual void Group();
  virtual void Ungroup();

  // Adds a clone 10 units right of and below the object.
  virtual void Duplicate(CDiagramEntity* obj);
  // Cuts the object, its group and, when it is selected, every other
  // selected object, all in one clipboard copy; the caller's one snapshot
  // undoes it.
  virtual void Cut(CDiagramEntity* obj);
  virtual void Copy(CDiagramEntity* obj);
  virtual void Up(CDiagramEntity* obj);
  virtual void Down(CDiagramEntity* obj);
  virtual void Front(CDiagramEntity* obj);
  virtual void Bottom(CDiagramEntity* obj);

  virtual void Paste();
  virtual void CopyAllSelected();
  virtual int ObjectsInPaste();
  virtual void ClearPaste();

  // Delivers an object command until the first object handles it.
  virtual void SendMessageToObjects(int command, BOOL selected, CDiagramEntity* sender, QWidget* from = nullptr);

  // Empties the page and its undo stack; not modified afterwards.
  void Clear();
  int GetSize() const { return static_cast<int>(m_objs.size()); }
  const CDiagramEntityArray& GetData() const { return m_objs; }
  void SetVirtualSize(QSize size) { m_virtualSize = size; }
  QSize GetVirtualSize() const { return m_virtualSize; }
  void SetModified(BOOL dirty) { m_dirty = dirty; }
  BOOL IsModified() const { return m_dirty; }
  // 0 keeps every snapshot.
  void SetUndoStackSize(int maxstacksize) { m_maxstacksize = maxstacksize; }
  int GetUndoStackSize() const { return m_maxstacksize; }
  // The number of snapshots.
  int IsUndoPossible() const { return static_cast<int>(m_undo.size()); }
  // Drops the newest snapshot without restoring it.
  void PopUndo();
  int GetSelectCount() const;
  // Top-left of all objects, from 2000 down.
  QPoint GetStartPoint() const;
  // Extent of all objects from the start point.
  QSize GetTotalSize() const;

protected:
  // Last index holding the object, -1 when absent.
  int Find(CDiagramEntity* obj) const;
  // Puts the object at an index in range; the old one is handed back.
  std::unique_ptr<CDiagramEntity> SetAt(int index, std::unique_ptr<CDiagramEntity> obj);
  // The current handler's buffer, null when none is set.
  CDiagramClipboardHandler::Buffer* GetPaste();
  std::vector<std::unique_ptr<CUndoItem>>& GetUndo() { return m_undo; }
  // A clone that keeps the group number, which Clone leaves to the class.
  static std::unique_ptr<CDiagramEntity> CloneWithGroup(CDiagramEntity* obj);

private:
  void Swap(int index1, int index2);
  CDiagramClipboardHandler* CurrentClipboardHandler();

  CDiagramEntityArray m_objs;
  std::vector<std::unique_ptr<CUndoItem>> m_undo;
  int m_maxstacksize = kDefaultUndoStackSize;
  QSize m_virtualSize{0, 0};
  CDiagramClipboardHandler* m_clip = nullptr;
  CDiagramClipboardHandler m_internalClip;
  BOOL m_dirty = FALSE;
};
