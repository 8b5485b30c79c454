// The scale's text display frame (":DISPFRAME:", also the fields of the first
// display bitmap chunk): fixed character positions turned into the captions of
// the segment fields, the alpha line and the LED flags. Pure; no widgets.
#pragma once

#include <QByteArray>
#include <QString>

struct DisplayFrameFields
{
  QString weight;
  QString unitPrice;
  QString totalPrice;
  QString tare;
  QString alpha;       // LF and CR mapped to the display font's glyphs 26 and 29
  QByteArray ledFlags; // all 17 flag characters, kept for the audit line
  bool tareLed = false;
  bool zeroLed = false;
  bool fixLed = false;
};

// Throws ServiceToolError when a decimal count is not a digit or does not fit
// its field, or when the frame is too short to hold its fields.
DisplayFrameFields decodeDisplayFrameFields(const QByteArray& reply);

// Whether a new alpha text replaces the shown caption. A change of two or more
// characters shows at once; a single-character change at most every 0.1 s, so
// a flickering character does not make the line unreadable. Times are seconds
// since midnight.
struct AlphaDecision
{
  bool replace = false;
  double updateTime = 0; // the alpha update time after this frame
};
AlphaDecision decideAlphaUpdate(const QString& newText, const QString& caption, double updateTime, double now);
