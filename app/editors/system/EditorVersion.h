// The caption of an editor frame that tells which data generation the editor
// edits: "<scale type> - Editor version <short version>".
#pragma once
#include <string>

class CChildTabWnd;
class QWidget;

std::string EditorVersionText(int versionIndex, int scaleType);
void ShowEditorVersion(CChildTabWnd* frame, int versionIndex, int scaleType);
// The editor frame a page or view sits in; null when none.
CChildTabWnd* EditorFrameOf(const QWidget* widget);
