// The wait cursor for a moment of work on the window thread; restored however
// the work ends.
#pragma once
#include <QApplication>

class CWaitCursor {
public:
  CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};
