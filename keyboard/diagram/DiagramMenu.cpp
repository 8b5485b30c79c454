#include "keyboard/diagram/DiagramMenu.h"

#include "keyboard/diagram/DiagramEditor.h"
#include "keyboard/diagram/DiagramEntityContainer.h"

#include <QAction>
#include <QMenu>

CDiagramMenu::CDiagramMenu() = default;

CDiagramMenu::~CDiagramMenu() = default;

QMenu* CDiagramMenu::PrepareMenu(CDiagramEditor* editor)
{
  return PrepareMenu(editor->IsAnyObjectSelected(), editor->GetDiagramEntityContainer(), editor->GetSelectCount());
}

QMenu* CDiagramMenu::PrepareMenu(BOOL anySelected, CDiagramEntityContainer* container, int selectCount)
{
  if (!m_menu) {
    // Fixed English texts: the editor menu is not translated.
    struct Item {
      const char* text;
      int command;
    };
    static constexpr Item kItems[] = {
      {"Cut", ID_EDIT_CUT}, {"Copy", ID_EDIT_COPY},           {"Paste", ID_EDIT_PASTE},
      {nullptr, 0},         {"Group", ID_DIAGRAM_GROUP}, {"Ungroup", ID_DIAGRAM_UNGROUP},
    };
    m_menu = std::make_unique<QMenu>();
    for (const auto& item : kItems) {
      if (!item.text)
        m_menu->addSeparator();
      else
        m_menu->addAction(QString::fromLatin1(item.text))->setData(item.command);
    }
  }
  const bool canPaste = container && container->ObjectsInPaste() != 0;
  FindAction(ID_EDIT_CUT)->setEnabled(anySelected != FALSE);
  FindAction(ID_EDIT_COPY)->setEnabled(anySelected != FALSE);
  FindAction(ID_EDIT_PASTE)->setEnabled(canPaste);
  FindAction(ID_DIAGRAM_GROUP)->setEnabled(selectCount > 1);
  FindAction(ID_DIAGRAM_UNGROUP)->setEnabled(selectCount > 1);
  return m_menu.get();
}

QAction* CDiagramMenu::FindAction(int id) const
{
  if (!m_menu)
    return nullptr;
  for (QAction* action : m_menu->actions()) {
    if (!action->isSeparator() && action->data().toInt() == id)
      return action;
  }
  return nullptr;
}
