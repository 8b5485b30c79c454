// The picture control that holds the logos of one data file in numbered
// slots and shows the selected one. Slot n holds the logo whose number is n:
// first the ordinary logos (labels and receipts), then a few reserved slots
// for the nutrition panels and the safe-handling mark. Every bitmap is
// checked against the scale's limits before the control takes it.
//
// The counts always describe the slots: the logo count is the number of
// logos in ordinary slots, the special count the number in reserved slots.
// Any change to the slots empties the compacted list, which would otherwise
// point at logos released or moved since CompactLogos built it.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QColor>
#include <QSize>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class CDib;
class CLogoObject;

// Results of the inserts beyond the limit checks of LogoLimits.h.
inline constexpr int LOGO_UNEXPECTED = -1;
inline constexpr int LOGO_NO_ROOM = -6;
inline constexpr int LOGO_NAME_TOO_LONG = -7;

class TZ418L1_EXPORT CDIBPicture : public QWidget {
  Q_OBJECT
public:
  // The longest file name (with extension, without folder) a logo may have.
  static constexpr int kMaxFileNameLength = 30;

  explicit CDIBPicture(QWidget* parent = nullptr);
  ~CDIBPicture() override;

  // Releases every logo, then makes maxLogos ordinary and reserved slots.
  void SetMaxLogos(int maxLogos, int reserved);
  int GetMaxLogos() const { return m_nMaxLogos; }
  int GetMaxElements() const { return m_nTotalSlots; }
  int GetArraySize() const { return static_cast<int>(m_slots.size()); }
  int GetUpperBound() const { return GetArraySize() - 1; }
  int GetLogoCount() const { return m_nLogoCount; }
  int GetSpecialCount() const { return m_nSpecialCount; }
  // The reserved slot of nutrition panel or safe-handling mark n.
  int GetNutriIndex(int n) const { return m_nMaxLogos + n; }
  // -1 lifts the colour and size limits.
  void SetMaxColours(int colours) { m_nMaxColours = colours; }
  // After a bitmap was refused as too wide: its excess width, height 0.
  QSize GetErrorSize() const { return m_errorSize; }
  // The box every thumbnail is made for: the client area.
  QSize GetThumbSize() const { return contentsRect().size(); }

  // The logo in slot n; null for an empty slot or one outside the slots.
  CLogoObject* GetAt(int n) const;
  // The logo shown; null when none.
  CLogoObject* GetSelected() const { return m_pSelected; }
  // Entry n of the compacted list (std::invalid_argument outside it).
  CLogoObject* GetCompactedElement(int n) const;
  int GetCompactedSize() const { return static_cast<int>(m_compacted.size()); }

  // A .bmp file into the first free ordinary slot: the slot, or a negative code.
  int Insert(const std::string& path);
  // A .bmp file into the slot: 0, or a negative code.
  int InsertAt(int slot, const std::string& path);
  // The common step: the bitmap into the slot, its thumbnail made for the
  // box; 0 or a negative code (the bitmap is then released).
  int InsertAt(int slot, std::unique_ptr<CDib> dib, QSize thumbBox);
  // A logo read from a data file (the memory image of a .bmp file) into its
  // slot with its usage: the slot, or a negative code.
  int InsertAt(int slot, const BYTE* image, std::size_t length, const std::string& path, DWORD usage);

  // Indexes outside the slots throw std::invalid_argument in these.
  void RemoveAt(int slot);
  void RemoveAll();
  void CompactLogos();
  // 1 when a present logo has that number, else 0.
  int IsDuplicateRef(int number) const;
  // Moves the slot's logo to the new number; the number it ends at, or -1.
  // Without duplicates a number in use sends it to the first free ordinary
  // slot instead; with duplicates the logo there trades places with it.
  int ChangeIndex(int slot, int newNumber, bool duplicatesAllowed);
  // -1 clears the selection.
  void Select(int slot);
  // The slot logo's size in millimetres when it holds one and a logo is
  // selected; else empty.
  void GetFormattedBmpDims(int slot, std::string& text) const;

  // The user text of an insert's result code.
  static std::string GetErrorString(int code);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  static bool FileNameLengthOK(const std::string& path);
  int PictureType(const CDib* dib);
  int FindASlot() const;
  void InitSlots();
  void EmptySlots();
  std::size_t CheckedSlot(int slot, const char* operation) const;
  // The slots changed: counts, compacted list and picture follow.
  void SlotsChanged();

  std::vector<std::unique_ptr<CLogoObject>> m_slots;
  std::vector<CLogoObject*> m_compacted;
  CLogoObject* m_pSelected = nullptr;
  QSize m_errorSize{0, 0};
  int m_nLogoCount = 0;
  int m_nSpecialCount = 0;
  int m_nMaxLogos = 4;
  int m_nReservedSlots = 2;
  int m_nTotalSlots = 6;
  int m_nMaxColours = 2;
  int m_nMaxWidth = 448;
  DWORD m_dwMaxImageSize = 65000;
  QColor m_background;
};
