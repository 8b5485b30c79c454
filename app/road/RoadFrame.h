// What the road of a data file works on: the main frame's state that other
// rooms may not reach through the shell's headers. The frame fills one each
// time the road acts, so the road never keeps a stale pointer.
#pragma once
#include <functional>
#include <string>

class CDocument;
class CKeyboardDoc;
class CLabelDoc;
class CMDITabFrame;
class CPageManager;
class CProductDoc;
class CSystemDoc;
class CTimer;

struct RoadFrame {
  // Parent of the road's dialogs, and the tabs of the four editors.
  CMDITabFrame* frame = nullptr;
  // The current data file (the frame's m_strDataFile).
  std::string* dataFile = nullptr;
  // Byte order of written data files, 'N' or 'H'.
  char fileEndian = 'N';
  CTimer* backupTimer = nullptr;
  CProductDoc* product = nullptr;
  CSystemDoc* system = nullptr;
  CLabelDoc* label = nullptr;
  CKeyboardDoc* keyboard = nullptr;
  CPageManager* productPages = nullptr;
  CPageManager* systemPages = nullptr;
  // The application's count of modified documents; without it the road
  // counts the four editors' documents above.
  std::function<int()> countModifiedDocs;
};
