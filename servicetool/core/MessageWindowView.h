// Shows the message window's last change in its text box: new text is added
// at the end, and only a cut or a clear redraws the whole (at most about 4000
// characters plus the newest text). A text box lays out a whole line again
// when text is added to it, so a scale text without line breaks would cost
// the whole window on every arrival: the view breaks lines longer than
// kMaxShownLine (the window's content and its log keep the text as it came).
#pragma once

#include <QtGlobal>

class MessageWindowModel;
class QPlainTextEdit;

inline constexpr qsizetype kMaxShownLine = 256;

void showMessageWindowChange(const MessageWindowModel& model, QPlainTextEdit& view);
