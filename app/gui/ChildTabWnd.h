// The child frame of one editor tab: a window with the tab's view (or the
// panes a derived frame builds), its own tool bars and a status area of two
// panes (a message and a version text).
#pragma once
#include "platform/runtimeclass/RuntimeClass.h"
#include "platform/types/WinTypes.h"

#include <QMainWindow>
#include <QPointer>

#include <string>

class CDocument;
class CMultiTabDocTemplate;
class QLabel;

// What a frame is created with: the view class to make, the document it shows
// and the template it belongs to.
struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CMultiTabDocTemplate* m_pNewDocTemplate = nullptr;
};

class CChildTabWnd : public QMainWindow, public CObject {
  Q_OBJECT
  TZ_DECLARE_DYNAMIC(CChildTabWnd)
public:
  ~CChildTabWnd() override;

  // OnCreate, then OnCreateClient; false when either fails (the frame is then
  // not usable and its owner deletes it).
  BOOL Create(CCreateContext* context);

  // The menu and resource id of the frame's template; 0 before Create.
  UINT GetTemplateID() const;
  CMultiTabDocTemplate* GetTemplate() const { return m_pTemplate; }
  CDocument* GetActiveDocument() const { return m_pDocument; }

  void SetStatusText(const std::string& text);
  void SetVersionText(const std::string& text);
  QString GetStatusText() const;
  QString GetVersionText() const;

  QWidget* GetActiveView() const { return m_activeView; }
  void SetActiveView(QWidget* view) { m_activeView = view; }

  // The tab became active (true) or another did: the frame's menu follows.
  virtual void OnUpdateFrameMenu(bool active);

  // A view of the context's class for the context's document, made a child
  // of parent; null when the class does not make a widget.
  static QWidget* CreateView(CCreateContext* context, QWidget* parent);

protected:
  CChildTabWnd();
  // The status area; -1 fails the creation.
  virtual int OnCreate(CCreateContext* context);
  // The client area: by default one view of the context's class.
  virtual BOOL OnCreateClient(CCreateContext* context);

private:
  CMultiTabDocTemplate* m_pTemplate = nullptr;
  CDocument* m_pDocument = nullptr;
  QPointer<QWidget> m_activeView;
  QLabel* m_statusPane = nullptr;
  QLabel* m_versionPane = nullptr;
};
