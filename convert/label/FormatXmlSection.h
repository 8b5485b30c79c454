// The LabelFile section of an XML data file: LabelFormats holding one
// LabelFormat per format (Ref, Rotation, Width, Description) with its
// non-empty fields in Fields (Usage, Rotation, Type, XLeft, YTop, XRight,
// YBottom, Font, Parameter; Font a number for type '4', else a font
// character). The header byte, the header values and the reserved values
// have no place in it.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/label/LabelFormat.h"

#include <functional>

class CXmlReader;
class CXmlWriter;

namespace labelfmt {

inline constexpr const char* kLabelFileComment = "This file contains a list of label formats. Dimensions are in 0.1mm";

// Moves the reader to the next node (throwing when there is none).
using XmlNextNode = std::function<void()>;
// Runs after each field considered and each format written.
using XmlProgress = std::function<void()>;

// The section of the formats numbered up to maxLabelFormats, in ascending
// number, each with its first 50 fields that are not empty; nothing at all
// for a bucket without a label.
TZ418CNV_EXPORT void WriteLabelFile(CXmlWriter& writer, const FormatBucket& bucket, int maxLabelFormats,
                                    const XmlProgress& progress);

// The reader stands on a LabelFile element: each format of its LabelFormats
// goes into formats under its Ref (default and highest maxLabelFormats),
// replacing a label held there, with at most 50 fields (not filled up).
// Leaves the reader on the element's end node.
TZ418CNV_EXPORT void ReadLabelFile(CXmlReader& reader, FormatBucket& formats, BYTE maxLabelFormats,
                                   const XmlNextNode& next);

// What WriteLabelFile(bucket, writerMaxLabelFormats) and then ReadLabelFile
// (readerMaxLabelFormats) make of the formats, worked out without the text:
// into formats as the reader puts them. False, formats unchanged, for a
// bucket without a label (no section is written) and wherever a value's
// text alone would tell.
TZ418CNV_EXPORT bool ProjectLabelFile(const FormatBucket& bucket, int writerMaxLabelFormats, FormatBucket& formats,
                                      BYTE readerMaxLabelFormats);

} // namespace labelfmt
