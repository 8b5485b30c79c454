#include "keyboard/designer/KeyObject.h"

#include "keyboard/designer/KeyPaint.h"
#include "keyboard/diagram/DiagramPropertyDlg.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

void FrameKeyRegion(QPainter* painter, const QRegion& region, int width, COLORREF colour)
{
  const QRegion inner = region.intersected(region.translated(width, 0))
                          .intersected(region.translated(-width, 0))
                          .intersected(region.translated(0, width))
                          .intersected(region.translated(0, -width));
  const QColor qcolour = KeyColour(colour);
  for (const QRect& band : region.subtracted(inner))
    painter->fillRect(band, qcolour);
}

void FillKeyRegion(QPainter* painter, const QRegion& region, COLORREF colour)
{
  const QColor qcolour = KeyColour(colour);
  for (const QRect& part : region)
    painter->fillRect(part, qcolour);
}

CKeyObject::CKeyObject() { CKeyObject::ResetToDefault(); }

CKeyObject::~CKeyObject() = default;

std::unique_ptr<CDiagramEntity> CKeyObject::Clone()
{
  auto obj = std::make_unique<CKeyObject>();
  obj->Copy(this);
  return obj;
}

void CKeyObject::ResetToDefault()
{
  m_colour = 0xFFFFFF;
  m_borderColour = 0;
  m_format = kKeyDefaultFormat;
  m_lineWidth = 1;
  m_background = true;
  m_border = TRUE;
  m_modifiable = false;
  SetGroup(0);
  m_font = MakePointFont(80, "Arial");
  Select(FALSE);
  m_text.assign(1, 0);
  m_text.shrink_to_fit();
}

void CKeyObject::Copy(CKeyObject* source)
{
  if (!source || source == this)
    return;
  CDiagramEntity::Copy(source);
  // The entity copy leaves groups to the caller.
  SetGroup(source->GetGroup());
  m_background = source->m_background;
  m_border = source->m_border;
  m_borderColour = source->m_borderColour;
  m_font = source->m_font;
  m_colour = source->m_colour;
  m_format = source->m_format;
  m_lineWidth = source->m_lineWidth;
  m_keyType = source->m_keyType;
  m_modifiable = source->m_modifiable;
  m_text = source->m_text;
}

bool CKeyObject::From(int type) const { return m_keyType == type; }

void CKeyObject::GetText(CWordArray& text) const { text = m_text; }

void CKeyObject::SetText(const WCHAR* text)
{
  std::size_t count = 0;
  while (text && text[count] != 0)
    ++count;
  m_text.assign(text, text + count);
  m_text.push_back(0);
  m_text.shrink_to_fit();
}

std::u16string CKeyObject::GetTextString() const { return std::u16string(m_text.data(), m_text.size() - 1); }

QString CKeyObject::GetQText() const { return QString::fromUtf16(m_text.data(), static_cast<qsizetype>(m_text.size() - 1)); }

void CKeyObject::SetQText(const QString& text)
{
  // A QString may hold 0 code units; the text ends at the first, as it would
  // when read back.
  SetText(reinterpret_cast<const WCHAR*>(text.utf16()));
}

BOOL CKeyObject::DoMessage(UINT msg, CDiagramEntity* sender, QWidget* from)
{
  // A handled command has acted on this object (which a cut has deleted);
  // the delivery goes on to the next selected objects.
  if (CDiagramEntity::DoMessage(msg, sender, from))
    return FALSE;
  if (msg == static_cast<UINT>(OBJCMD_CLOSEPROPERTIES)) {
    CDiagramPropertyDlg* dlg = GetPropertyDialog();
    if (dlg && dlg->IsCreated() && dlg->isVisible()) {
      ShowProperties(from, FALSE);
      return TRUE;
    }
  }
  return FALSE;
}

void CKeyObject::Draw(QPainter* painter, CRect rect) { DrawAnObject(painter, rect, GetZoom()); }

int CKeyObject::GetZoomedLineWidth(double zoom) const
{
  const LONG width = RoundZoomed(m_lineWidth * zoom);
  return width == 0 ? 1 : static_cast<int>(width);
}

void CKeyObject::FrameRect(QPainter* painter, const CRect& rect, int width) const
{
  FrameKeyRegion(painter, QRegion(KeyQRect(rect)), width, m_borderColour);
}

void CKeyObject::DrawAnObject(QPainter* painter, const CRect& rect, double zoom)
{
  if (m_background) {
    CRect body = rect;
    body.NormalizeRect();
    FillKeyRegion(painter, QRegion(KeyQRect(body)), m_colour);
    if (m_border)
      FrameRect(painter, body, GetZoomedLineWidth(zoom));
  }
  DrawText(painter, rect, zoom);
}

void CKeyObject::DrawText(QPainter* painter, const CRect& rect, double zoom)
{
  if (!HasText())
    return;
  QRect area = KeyQRect(rect);
  // The system's text sits one pixel higher than Qt's in the same box.
  area.setTop(area.top() - 1);
  painter->save();
  painter->setFont(FontFromLogFont(GetZoomedFont(zoom)));
  painter->setPen(KeyColour(m_colour));
  painter->setBackgroundMode(Qt::TransparentMode);
  DrawTextW(painter, m_text.data(), -1, &area, m_format);
  painter->restore();
}

LOGFONT CKeyObject::GetZoomedFont(double zoom) const
{
  LOGFONT font = m_font;
  font.lfHeight = RoundZoomed(font.lfHeight * zoom);
  return font;
}

CRect CKeyObject::GetZoomRect(double zoom) const
{
  return CRect(RoundZoomed(GetLeft() * zoom), RoundZoomed(GetTop() * zoom), RoundZoomed(GetRight() * zoom),
               RoundZoomed(GetBottom() * zoom));
}

void CKeyObject::ClipRect(const QSize& keySize, CRect& rect)
{
  const LONG width = keySize.width();
  const LONG height = keySize.height();
  rect = CRect(rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1);
  if (rect.right > width - 2)
    rect.right = width - 2;
  if (rect.bottom > height - 2)
    rect.bottom = height - 2;
  const LONG dx = (width - rect.right + rect.left) / 2;
  const LONG dy = (rect.top - rect.bottom + height) / 2;
  rect = CRect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
}

CRect CKeyObject::MeasureText(const QString& text) const
{
  const QFontMetrics metrics(FontFromLogFont(m_font));
  // From a one-pixel box, word breaking puts each word on a line of its own
  // and the box grows to the widest.
  const QRect bounds = metrics.boundingRect(QRect(0, 0, 1, 1), TextFlagsFromFormat(m_format), text);
  return CRect(0, 0, bounds.width(), bounds.height());
}

void CKeyObject::AddTextAndData(const std::string& text, const QSize& keySize, LONGLONG data, bool asCharacter)
{
  std::string full = text;
  if (data != -1) {
    if (!asCharacter) {
      full += '\n';
      full += std::to_string(data);
    } else {
      const bool alnum = (data >= '0' && data <= '9') || (data >= 'A' && data <= 'Z') || (data >= 'a' && data <= 'z');
      if (alnum) {
        full += '\n';
        full += static_cast<char>(data);
      }
    }
  }
  const QString wide = QString::fromUtf8(full);
  CRect rect = MeasureText(wide);
  rect.right += 1;
  ClipRect(keySize, rect);
  SetRect(rect);
  SetQText(wide);
}

void CKeyObject::CalcTextFieldRect(const WCHAR* text, const QSize& keySize)
{
  SetText(text);
  CRect rect = MeasureText(GetQText());
  ClipRect(keySize, rect);
  SetRect(rect);
}

CKeyText::CKeyText()
{
  SetKeyType(KEYOBJ_TEXT);
  SetQText(QStringLiteral("Text"));
  SetColour(0x000000);
  AllowBackground(false);
}

std::unique_ptr<CDiagramEntity> CKeyText::Clone()
{
  auto obj = std::make_unique<CKeyText>();
  obj->Copy(this);
  return obj;
}

void CKeyText::Draw(QPainter* painter, CRect rect) { DrawAnObject(painter, rect, GetZoom()); }

std::unique_ptr<CKeyText> CKeyText::CreateObject(int type)
{
  auto obj = std::make_unique<CKeyText>();
  return obj->From(type) ? std::move(obj) : nullptr;
}

CKeyRect::CKeyRect() { SetKeyType(KEYOBJ_RECT); }

std::unique_ptr<CDiagramEntity> CKeyRect::Clone()
{
  auto obj = std::make_unique<CKeyRect>();
  obj->Copy(this);
  return obj;
}

void CKeyRect::Draw(QPainter* painter, CRect rect) { DrawAnObject(painter, rect, GetZoom()); }

std::unique_ptr<CKeyRect> CKeyRect::CreateObject(int type)
{
  auto obj = std::make_unique<CKeyRect>();
  return obj->From(type) ? std::move(obj) : nullptr;
}
