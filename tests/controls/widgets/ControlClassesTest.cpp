/*
 * Checks two registries that find things by name. Window classes map a name to a function that
 * makes the widget for a given parent; clipboard formats map a name to one number, and that number
 * back to a MIME type. Some entries are made when the library loads, the grid's with its first
 * object.
 */
#include "controls/grid/GridCtrl.h"
#include "controls/widgets/IPAddrCtl.h"
#include "core/text/AEdit.h"
#include "platform/wndclass/WndClassRegistry.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

TEST(ControlClasses, TheLibraryRegistersTheEditorFormatAndTheAddressClassWhenItLoads)
{
  EXPECT_EQ(ClipboardFormatMimeType(CAEdit::m_cfEdit), "application/x-TZ418EditCtrlClipboard");
  EXPECT_EQ(RegisterClipboardFormat(CAEdit::CLIPBOARD_FORMAT_NAME), CAEdit::m_cfEdit) << "one number per name";
  ASSERT_TRUE(CWndClassRegistry::IsRegistered("IPAddrKVD"));
  EXPECT_FALSE(RegisterIPAddrClass()) << "the class exists already";

  QWidget dialog;
  // The new widget belongs to the dialog, which deletes it.
  QWidget* placed = CWndClassRegistry::Create("IPAddrKVD", &dialog);
  ASSERT_NE(placed, nullptr);
  EXPECT_NE(qobject_cast<CIPAddrCtl*>(placed), nullptr);
  EXPECT_EQ(placed->parentWidget(), &dialog);
}

TEST(ControlClasses, UnknownNamesAndFormatsGiveNothing)
{
  QWidget dialog;
  EXPECT_EQ(CWndClassRegistry::Create("NoSuchClass", &dialog), nullptr);
  EXPECT_EQ(CWndClassRegistry::Create(nullptr, &dialog), nullptr);
  // The empty name is refused although the function that makes the widget is usable.
  EXPECT_FALSE(CWndClassRegistry::Register("", [](QWidget* parent) -> QWidget* { return new QWidget(parent); }));
  EXPECT_EQ(ClipboardFormatMimeType(0x0D), "") << "a standard format has no name here";
  EXPECT_EQ(ClipboardFormatMimeType(0xFFFF), "");
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);

  const unsigned other = RegisterClipboardFormat("TZ418TestFormat");
  EXPECT_NE(other, CAEdit::m_cfEdit);
  EXPECT_EQ(ClipboardFormatMimeType(other), "application/x-TZ418TestFormat");
}

// The grid enters its class with its first object; a dialog then places one by name.
TEST(ControlClasses, TheGridClassExistsOnceAGridWasMade)
{
  { CGridCtrl first; }
  // The grid above is already destroyed, so the entry must outlive the object that made it.
  ASSERT_TRUE(CWndClassRegistry::IsRegistered("MFCGridCtrl"));
  QWidget dialog;
  EXPECT_NE(dynamic_cast<CGridCtrl*>(CWndClassRegistry::Create("MFCGridCtrl", &dialog)), nullptr);
}
