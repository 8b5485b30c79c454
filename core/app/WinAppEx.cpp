/*
 * Builds the Qt application object and finds it again by a checked cast.
 */
#include "core/app/WinAppEx.h"

CWinAppEx::CWinAppEx(int& argc, char** argv) : QApplication(argc, argv) {}

CWinAppEx::~CWinAppEx() = default;

CWinAppEx* AfxGetAppEx() { return dynamic_cast<CWinAppEx*>(AfxGetAppCore()); }
