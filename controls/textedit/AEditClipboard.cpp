// The scale-text editor's clipboard: its own format carries scale bytes in
// editing form; plain text from other programs is mapped key by key.
#include "core/text/AEdit.h"

#include "controls/textedit/AEditKeyMaps.h"
#include "controls/textedit/AEditLines.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

void CAEdit::OnCopyToClipboard()
{
  if (!m_lines->HasSelection())
    return;
  const std::string text = m_lines->SelectedText();
  auto* data = new QMimeData;
  data->setData(ClipboardMimeType(), QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  QGuiApplication::clipboard()->setMimeData(data);
  setFocus(Qt::OtherFocusReason);
}

void CAEdit::OnCutUsingClipboard()
{
  if (!m_lines->HasSelection())
    return;
  OnCopyToClipboard();
  OnChar(DELETE_CODE, false);
}

void CAEdit::OnPasteFromClipboard()
{
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data)
    return;
  std::string text;
  bool plain = false;
  if (data->hasFormat(ClipboardMimeType())) {
    // Another program may put anything under the name: only codes a text may hold.
    const QByteArray bytes = data->data(ClipboardMimeType());
    for (const char c : bytes)
      if (!IsAsciiControlChar(static_cast<BYTE>(c)))
        text += c;
  } else if (data->hasText()) {
    plain = true;
    // Each character as the English keyboard would type it.
    const QByteArray bytes = data->text().toLatin1();
    const CAEditKeyMaps::Map& latin = m_maps->LatinMap();
    for (const char c : bytes) {
      const BYTE mapped = latin[static_cast<BYTE>(c)];
      if (mapped != 0 && !IsAsciiControlChar(mapped))
        text += static_cast<char>(mapped);
    }
  } else
    return;

  const DWORD room = m_lines->GetLimitText() - std::min(m_lines->GetLimitText(), m_lines->GetTextLength());
  if (text.size() > room)
    text.resize(room);
  bool changed = false;
  if (plain)
    changed = m_lines->DeleteSelection();
  // Right to left each character goes in at the same place, so the text keeps its order.
  const bool advance = !IsRightToLeft();
  for (const char c : text) {
    if (!m_lines->Insert(static_cast<BYTE>(c), advance))
      break;
    changed = true;
  }
  if (changed)
    m_modified = true;
  m_lines->ClearSelection();
  UpdateScrollSizes();
  Notify(EN_CHANGE);
  EnsureCaretVisible();
  viewport()->update();
  setFocus(Qt::OtherFocusReason);
}
