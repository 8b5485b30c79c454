// The keyboard tab's two panes in a splitter over one keyboard document, as
// the keyboard frame lays them out, with the user's answers and the Shift
// key under the test's control.
#pragma once
#include "keyboard/designer/CreateKeyboardDlg.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "keyboard/designer/KeyboardForm.h"
#include "keyboard/designer/KeyboardView.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QSplitter>

#include <functional>
#include <memory>
#include <string>

namespace keyboard_panes_test {

class TestView : public CKeyboardView {
public:
  bool shift = false;

protected:
  bool IsShiftHeld() const override { return shift; }
};

class TestForm : public CKeyboardForm {
public:
  // Plays the user in the create dialog; unset cancels it.
  std::function<int(CCreateKbrdDlg&)> dialog;
  int dialogsShown = 0;

protected:
  int RunCreateDialog(CCreateKbrdDlg& shown) override
  {
    ++dialogsShown;
    return dialog ? dialog(shown) : int(QDialog::Rejected);
  }
};

class KeyboardPanes : public ::testing::Test {
protected:
  void SetUp() override
  {
    m_splitter = std::make_unique<QSplitter>(Qt::Vertical);
    view = new TestView;
    form = new TestForm;
    m_splitter->addWidget(view);
    m_splitter->addWidget(form);
    view->SetKeyboardDoc(&doc);
    form->SetKeyboardDoc(&doc);
    doc.AddView(view);
    doc.AddView(form);
    m_splitter->resize(900, 700);
    m_splitter->show();
    QCoreApplication::processEvents();
  }

  void TearDown() override { m_splitter.reset(); }

  // A keyboard of the kind added through the form; the first becomes
  // current and shown.
  CKeyboard* Add(int type, int id, const std::string& description, bool buttons = true)
  {
    std::unique_ptr<CKeyboard> made = doc.CreateKeyboard(type, id, buttons);
    EXPECT_NE(made, nullptr);
    if (!made)
      return nullptr;
    made->SetDescription(description);
    CKeyboard* keyboard = made.get();
    form->AddKeyboard(std::move(made), keyboard->MakeKey());
    if (!doc.GetCurrentKeyboard()) {
      doc.SetCurrentKeyboard(keyboard);
      view->OnInitialUpdate();
      form->OnInitialUpdate();
      view->InitNewView();
    }
    return keyboard;
  }

  CKeyboardEditor* Page() const { return view->GetCurrentPage(); }
  // Where the page window shows a point of the page.
  QPoint InView(const CRect& virtualRect) const
  {
    CRect r = virtualRect;
    Page()->VirtualToScreen(r);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2) + Page()->pos();
  }

  tztest::RecordingPrompt prompt;
  // The document outlives the panes, as the program's template keeps it.
  CKeyboardDoc doc;
  TestView* view = nullptr;
  TestForm* form = nullptr;

private:
  std::unique_ptr<QSplitter> m_splitter;
};

} // namespace keyboard_panes_test
