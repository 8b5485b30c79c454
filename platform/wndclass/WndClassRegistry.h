// Window classes by name. Dialog templates name the class of a custom control
// ("IPAddrKVD", "MFCGridCtrl"…); here a control kind enters its name with a
// way to make one, and a dialog asks for the class by name to place it.
#pragma once
#include "tz418L1_export.h"

#include <string>

class QWidget;

class TZ418L1_EXPORT CWndClassRegistry {
public:
  using Factory = QWidget* (*)(QWidget* parent);

  // Enters name; false when a class of that name exists already (the first
  // one stays) or the name is empty.
  static bool Register(const char* name, Factory create);
  static bool IsRegistered(const char* name);
  // A new window of the class as a child of parent; null for an unknown name.
  static QWidget* Create(const char* name, QWidget* parent);
  static void Unregister(const char* name);
};

// Clipboard formats registered by name: one number per name, from 0xC000 up,
// the same on every call. A registered format's data travels under the MIME
// type "application/x-" + its name.
TZ418L1_EXPORT unsigned RegisterClipboardFormat(const char* name);
// The MIME type of a registered format; empty for a number never handed out.
TZ418L1_EXPORT std::string ClipboardFormatMimeType(unsigned format);
