// The machine section of an XML data file:
//   <MachineFile>
//     <!--This file contains a list of Machine Parameters-->
//     <MachineParameters> the record's fields (MachineParamsLayout's XML form)
//     <ManagerHotkeys> one <ManagerHotkey Ref State SubSequence SequenceState
//                      StateIdx StateByt/> per 6-byte entry
//     <CustomMenus> one <CustomMenu Ref Val/> per entry
//   </MachineFile>
// The keyboard family writes its KeyboardFile beside it.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/EditLimits.h"
#include "convert/layout/XmlCodec.h"
#include "convert/machine/MachineRows.h"

class CXmlReader;
class CXmlWriter;

namespace machine {

// How a section is written: the form of writtenGeneration (its fields and
// table sizes), from the data of dataGeneration; the LK series leaves out
// LabelTakenMessage and TearBarFitted.
struct MachineXmlWrite {
  int dataGeneration = gen::kP7000;
  int writtenGeneration = gen::kP7000;
  bool lkSeries = false;
};

// The record as the scale takes it from a file: a passport label format
// above the converter's label formats becomes machineLimit3, a sales or
// manager key layout beyond machineLimit1 or machineLimit2 becomes 0.
TZ418CNV_EXPORT void CorrectMachineParamsForXml(MACHINE_PARAMS& params, const EDIT_LIMITS& limits);

// The MachineFile element; afterParams (may be empty) runs once the
// MachineParameters element is written. The hot keys are written as a table
// of HotKeyTableSize bytes (cut or padded with zero entries), the custom
// menus up to CustomMenuRowSize entries (none: no element).
TZ418CNV_EXPORT void WriteMachineFileSection(CXmlWriter& writer, const MACHINE_DATA& data, const MachineXmlWrite& how,
                                             const reclayout::XmlStep& afterParams = {});

// The reader stands on the MachineFile start element: its children into
// data, read in the form of readGeneration with the converter's named limits
// (MachineXmlLimits); leaves the reader on the element's end node. Children
// the section does not name are passed over. A ManagerHotkey's Ref (default
// and most 255) and a CustomMenu's Ref (default and most the last entry of
// readGeneration's menus) file each entry; the table and the menus reach to
// the highest entry read.
TZ418CNV_EXPORT void ReadMachineFileSection(CXmlReader& reader, MACHINE_DATA& data, int readGeneration,
                                            const reclayout::XmlLimits& limits, const reclayout::XmlStep& step);

// What WriteMachineFileSection(data, how) and then ReadMachineFileSection
// in how.writtenGeneration make of into, worked out without the text. False,
// into unchanged, where only the text tells.
TZ418CNV_EXPORT bool ProjectMachineFileSection(const MACHINE_DATA& data, const MachineXmlWrite& how,
                                               const reclayout::XmlLimits& limits, MACHINE_DATA& into);

} // namespace machine
