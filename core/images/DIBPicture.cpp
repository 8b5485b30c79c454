/*
 * Owns logo bitmaps in a row of slots and paints the selected one's thumbnail centred in the
 * widget. Inserts by path or from memory meet in one InsertAt, which checks the limits, builds the
 * logo and then puts it in its slot. The slots own the logos, while the selection and the
 * compacted list are plain pointers to them, so code that releases a logo must drop those pointers
 * too. SlotsChanged recounts, empties the compacted list and asks for a repaint; CompactLogos must
 * then run again before compacted entries can be read.
 */
#include "core/images/DIBPicture.h"

#include "core/app/AppCore.h"
#include "core/images/Dib.h"
#include "core/images/LogoLimits.h"
#include "core/images/LogoObject.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace {

bool IsNutriOrSafeUsage(DWORD usage)
{
  return usage == LOGO_LARGE_NUTRITION || usage == LOGO_SMALL_NUTRITION || usage == LOGO_SAFE_HANDLING;
}

} // namespace

CDIBPicture::CDIBPicture(QWidget* parent) : QWidget(parent)
{
  m_background = QApplication::palette(this).color(QPalette::Button);
  // Painting covers the whole client area; nothing is erased before it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The count members already start at 4, 2 and 6, but the slot vector is empty until this call
  // sizes it.
  SetMaxLogos(4, 2);
}

CDIBPicture::~CDIBPicture() { EmptySlots(); }

void CDIBPicture::SetMaxLogos(int maxLogos, int reserved)
{
  // Logos still held are released, not dropped.
  EmptySlots();
  // Negative counts become 0. With 4 and 2, slots 0 to 3 are ordinary and 4 to 5 reserved, so
  // GetNutriIndex(1) is 5.
  m_nMaxLogos = std::max(0, maxLogos);
  m_nReservedSlots = std::max(0, reserved);
  m_nTotalSlots = m_nMaxLogos + m_nReservedSlots;
  InitSlots();
}

void CDIBPicture::InitSlots()
{
  m_slots.clear();
  m_slots.resize(static_cast<std::size_t>(m_nTotalSlots));
  m_compacted.clear();
  m_compacted.reserve(static_cast<std::size_t>(m_nTotalSlots));
  SlotsChanged();
}

void CDIBPicture::EmptySlots()
{
  // The plain pointers go first, so none is left pointing at a logo released below. No repaint is
  // requested here; callers that need one go through SlotsChanged.
  m_pSelected = nullptr;
  m_compacted.clear();
  for (auto& logo : m_slots)
    logo.reset();
  m_nLogoCount = 0;
  m_nSpecialCount = 0;
}

std::size_t CDIBPicture::CheckedSlot(int slot, const char* operation) const
{
  if (slot < 0 || slot >= GetArraySize())
    throw std::invalid_argument(std::string(operation) + ": slot " + std::to_string(slot) + " outside the " +
                                std::to_string(GetArraySize()) + " logo slots");
  return static_cast<std::size_t>(slot);
}

void CDIBPicture::SlotsChanged()
{
  m_nLogoCount = 0;
  m_nSpecialCount = 0;
  // A logo is counted by where it sits, not by its usage: a panel placed below m_nMaxLogos counts
  // as an ordinary logo.
  for (int slot = 0; slot < GetArraySize(); ++slot)
    if (m_slots[static_cast<std::size_t>(slot)])
      ++(slot < m_nMaxLogos ? m_nLogoCount : m_nSpecialCount);
  m_compacted.clear();
  update();
}

CLogoObject* CDIBPicture::GetAt(int n) const
{
  return n >= 0 && n < GetArraySize() ? m_slots[static_cast<std::size_t>(n)].get() : nullptr;
}

CLogoObject* CDIBPicture::GetCompactedElement(int n) const
{
  if (n < 0 || n >= GetCompactedSize())
    throw std::invalid_argument("compacted logo " + std::to_string(n) + " outside the " +
                                std::to_string(GetCompactedSize()) + " present");
  return m_compacted[static_cast<std::size_t>(n)];
}

bool CDIBPicture::FileNameLengthOK(const std::string& path)
{
  // Paths made on Windows use backslashes.
  const auto slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The length is counted in QString's UTF-16 units, not in UTF-8 bytes, so an accented letter
  // stored as two bytes counts once.
  return QString::fromStdString(name).size() <= kMaxFileNameLength;
}

int CDIBPicture::PictureType(const CDib* dib)
{
  // Starting from 0 on each check keeps the excess of an earlier bitmap from lingering in
  // m_errorSize.
  int excess = 0;
  const int result = CheckLogoLimits(*dib, LogoLimits{m_nMaxColours, m_nMaxWidth, m_dwMaxImageSize}, &excess);
  m_errorSize = QSize(excess, 0);
  return result;
}

int CDIBPicture::FindASlot() const
{
  for (int slot = 0; slot < m_nMaxLogos && slot < GetArraySize(); ++slot)
    if (!m_slots[static_cast<std::size_t>(slot)])
      return slot;
  return LOGO_NO_ROOM;
}

int CDIBPicture::Insert(const std::string& path)
{
  if (!FileNameLengthOK(path))
    return LOGO_NAME_TOO_LONG;
  // Only ordinary slots are counted, so logos in the reserved slots never use up this room.
  if (m_nLogoCount >= m_nMaxLogos)
    return LOGO_NO_ROOM;
  const int slot = FindASlot();
  if (slot < 0)
    return LOGO_NO_ROOM;
  const int result = InsertAt(slot, path);
  // The path form of InsertAt reports success as 0, which is turned into the slot number here;
  // negative codes pass through.
  return result == 0 ? slot : result;
}

int CDIBPicture::InsertAt(int slot, const std::string& path)
{
  return InsertAt(slot, std::make_unique<CDib>(path), GetThumbSize());
}

int CDIBPicture::InsertAt(int slot, std::unique_ptr<CDib> dib, QSize thumbBox)
{
  if (!dib || !dib->HasHeader())
    return LOGO_UNEXPECTED;
  if (const int type = PictureType(dib.get()); type != LOGO_OK)
    return type;
  // Slot -1 gives a result code, and only after the limit check, so a fault of the bitmap itself
  // is reported first. Other slots out of range throw from CheckedSlot.
  if (slot == -1)
    return LOGO_NO_ROOM;
  const std::size_t at = CheckedSlot(slot, "InsertAt");

  // The logo is finished before the slot is touched, so an exception on the way leaves the old
  // logo in place. Size and path are read before SetDib because the move leaves dib null.
  auto logo = std::make_unique<CLogoObject>();
  dib->CreateDeviceBitmap();
  logo->SetBmpSize(QSize(dib->GetWidth(), dib->GetHeight()));
  logo->SetPathName(dib->GetPathName());
  logo->SetDib(std::move(dib));
  logo->SetReference(slot);
  logo->CreateScaleBmp();
  logo->CreateThumbBmp(thumbBox.width(), thumbBox.height());

  // Storing the new logo destroys the old one, so a selection of that one is cleared. A selection
  // in another slot stays.
  if (m_pSelected && m_pSelected == m_slots[at].get())
    m_pSelected = nullptr;
  m_slots[at] = std::move(logo);
  SlotsChanged();
  return 0;
}

int CDIBPicture::InsertAt(int slot, const BYTE* image, std::size_t length, const std::string& path, DWORD usage)
{
  // A slot past the end is answered with a code here, before the image is parsed, instead of the
  // exception CheckedSlot would throw.
  if (slot >= m_nTotalSlots)
    return LOGO_UNEXPECTED;
  std::unique_ptr<CDib> dib;
  try {
    dib = std::make_unique<CDib>(image, length, path);
  } catch (const CDibException&) {
    return LOGO_UNEXPECTED;
  }
  if (const int result = InsertAt(slot, std::move(dib), GetThumbSize()); result != 0)
    return result;
  CLogoObject* logo = m_slots[static_cast<std::size_t>(slot)].get();
  logo->SetUsage(usage);
  // Panels and the safe-handling mark keep their number.
  if (IsNutriOrSafeUsage(usage))
    logo->SetOldRefVal(logo->GetReferenceVal());
  return slot;
}

void CDIBPicture::RemoveAt(int slot)
{
  const std::size_t at = CheckedSlot(slot, "RemoveAt");
  if (!m_slots[at])
    return;
  // The selection is cleared whichever logo is removed, but removing from an empty slot has
  // returned already and keeps it.
  m_pSelected = nullptr;
  m_slots[at].reset();
  SlotsChanged();
}

void CDIBPicture::RemoveAll()
{
  EmptySlots();
  SlotsChanged();
}

void CDIBPicture::CompactLogos()
{
  m_compacted.clear();
  for (const auto& logo : m_slots)
    if (logo)
      m_compacted.push_back(logo.get());
}

int CDIBPicture::IsDuplicateRef(int number) const
{
  // Compares the logos' own reference numbers, in reserved slots as well as ordinary ones.
  for (const auto& logo : m_slots)
    if (logo && logo->GetReferenceVal() == number)
      return 1;
  return 0;
}

int CDIBPicture::ChangeIndex(int slot, int newNumber, bool duplicatesAllowed)
{
  if (slot == -1 || newNumber == -1)
    return -1;
  const std::size_t from = CheckedSlot(slot, "ChangeIndex");
  if (!m_slots[from])
    return -1;
  // A logo's own number is not taken by another logo.
  int target = newNumber;
  if (target != slot && !duplicatesAllowed && IsDuplicateRef(target)) {
    target = FindASlot();
    if (target < 0)
      return -1;
  }
  // Both slots are checked before anything moves, so a throw or a -1 leaves the slots as they
  // were.
  const std::size_t to = CheckedSlot(target, "ChangeIndex");

  // The logo itself moves, so it is never released, whatever the target,
  // and pointers to it (the selection) stay good.
  std::unique_ptr<CLogoObject> moving = std::move(m_slots[from]);
  moving->SetReference(target);
  moving->SetModified(1);
  // With duplicates allowed, moving slot 0 to an occupied 2 puts the displaced logo in slot 0 with
  // number 0. When both slots are the same, the logo just returns to the place it was taken from.
  if (to != from) {
    std::unique_ptr<CLogoObject> displaced = std::move(m_slots[to]);
    if (displaced) {
      displaced->SetReference(slot);
      displaced->SetModified(1);
    }
    m_slots[from] = std::move(displaced);
  }
  m_slots[to] = std::move(moving);
  SlotsChanged();
  return target;
}

void CDIBPicture::Select(int slot)
{
  if (slot == -1) {
    m_pSelected = nullptr;
  } else {
    m_pSelected = m_slots[CheckedSlot(slot, "Select")].get();
    // A missing thumbnail is made on selection, in the logo's own thumbnail size or, if that is
    // empty, in the client area's.
    if (m_pSelected && m_pSelected->GetThumbBmp().isNull()) {
      QSize box = m_pSelected->GetThumbSize();
      if (box.isEmpty())
        box = GetThumbSize();
      m_pSelected->CreateThumbBmp(box.width(), box.height());
    }
  }
  update();
}

void CDIBPicture::GetFormattedBmpDims(int slot, std::string& text) const
{
  text.clear();
  const CLogoObject* logo = m_slots[CheckedSlot(slot, "GetFormattedBmpDims")].get();
  if (logo && m_pSelected)
    text = logo->GetFormattedSize();
}

std::string CDIBPicture::GetErrorString(int code)
{
  switch (code) {
  case LOGO_NOT_MONOCHROME:
    return GetLangString(3, "bmpNotMonochrome", 5508);
  case LOGO_COMPRESSED:
    return GetLangString(3, "bmpCompressed", 5509);
  case LOGO_TOO_WIDE:
    return GetLangString(3, "bmpTooWide", 5510);
  case LOGO_TOO_BIG:
    return GetLangString(3, "bmpTooBig", 5511);
  case LOGO_NO_ROOM:
    return GetLangString(3, "bmpNoRoom", 5540);
  case LOGO_NAME_TOO_LONG: {
    std::string text = GetLangString(3, "fileNameTooLong", 5624);
    if (const auto at = text.find("%1"); at != std::string::npos)
      text.replace(at, 2, std::to_string(kMaxFileNameLength));
    return text;
  }
  // LOGO_UNEXPECTED ends up here together with any code not listed above.
  default:
    return GetLangString(3, "unexpectedError", 5578);
  }
}

void CDIBPicture::paintEvent(QPaintEvent* /*event*/)
{
  QPainter painter(this);
  painter.fillRect(rect(), m_background);
  if (!m_pSelected)
    return;
  const QRect client = contentsRect();
  const QSize thumb = m_pSelected->GetThumbSize();
  // A thumbnail 120 wide in a client area 200 wide starts 40 from its left edge.
  const int left = client.left() + (client.width() - thumb.width()) / 2;
  const int top = client.top() + (client.height() - thumb.height()) / 2;
  m_pSelected->BltThumbDib(&painter, left, top);
}
