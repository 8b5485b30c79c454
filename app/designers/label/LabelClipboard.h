// The label designer's private clipboard format: the archived form of the
// copied fields. What is read back from the clipboard may come from any
// program, so a paste checks every length and count before it trusts them.
#pragma once
#include <QByteArray>

#include <cstddef>
#include <memory>
#include <vector>

class CDrawRect;
class CLabelDoc;
class QMimeData;

namespace labelclipboard {

// The format registered as "TZ418 Label Designer".
inline constexpr char kMimeType[] = "application/x-tz418-label-designer";
// The most objects a payload may claim; no label holds more fields.
inline constexpr std::size_t kMaxObjects = 255;

// The objects archived, in the given order.
QByteArray Archive(const std::vector<CDrawRect*>& objects);
// The mime data of the objects; null for none.
std::unique_ptr<QMimeData> MakeMimeData(const std::vector<CDrawRect*>& objects);

enum class Status {
  Ok,
  NotOurs, // no data of the private format
  Damaged, // the private format, but not objects this program archived
};
struct Pasted {
  Status status = Status::NotOurs;
  std::vector<std::unique_ptr<CDrawRect>> objects;
};
// The archived objects read back, owned by no format yet (their document
// set); nothing is made from data that are cut short, too long or claim
// more objects than they hold.
Pasted Read(const QByteArray& payload, CLabelDoc* doc);
Pasted Read(const QMimeData* data, CLabelDoc* doc);

} // namespace labelclipboard
