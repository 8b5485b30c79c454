// A drop-down list whose entries can be dragged out, with their text and
// item data, onto a window that takes the drag-list format.
#pragma once
#include <QByteArray>
#include <QComboBox>
#include <QPoint>
#include <QString>

#include <optional>

class QMimeData;

namespace daDList {
// The drag-list format: the entry's text NUL-terminated in the first 260
// bytes, then its item data as a 32-bit integer.
inline constexpr const char* kMimeFormat = "application/x-tz418-dadlist";
inline constexpr int kTextBytes = 260;
inline constexpr int kDataBytes = kTextBytes + 4;

struct Entry {
  QString text;
  int data = 0;
};
QByteArray Encode(const Entry& entry);
// Null for data of another length.
std::optional<Entry> Decode(const QByteArray& bytes);
// Null when the mime data holds no entry of the format.
std::optional<Entry> FromMimeData(const QMimeData* mime);
} // namespace daDList

class CDragListCombo : public QComboBox {
  Q_OBJECT
public:
  explicit CDragListCombo(QWidget* parent = nullptr);
  ~CDragListCombo() override;

  // Inserted in text order, with the data.
  void AddSorted(const QString& text, int data);
  // The mime data of the selected entry; null when none is selected.
  QMimeData* MimeDataOfSelection() const;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  std::optional<QPoint> m_pressAt;
};
