// Security levels of the XML generations: the SecurityLevels item of the
// system section, what a new object holds, and the moves between a P7000
// object and the security rows of a P6400 database file.
//
// How an object holds its levels. data.salesSecurityLevels: entry j is the
// level of sales function j + 1. data.rows.managerSecurity: entry s is the
// level of manager state s (the states of the P6400 rows, 0 to 3615).
//   P7000, P7100  31 sales levels (functions 1 to 31); function 32 stands
//                 apart in data.xml.salesV64Level, and manager states 941,
//                 1413 and 1414 in data.xml.managerV64Levels (their entries
//                 in the list are 0 after a database conversion).
//   P7200         32 sales levels (functions 1 to 32); salesV64Level and
//                 managerV64Levels still stand apart, and it is
//                 salesV64Level that gives function 32 to the older form and
//                 to P7300. Its own form carries both.
//   P7300 on      35 sales levels (functions 1 to 35), function 32 among
//                 them; the values P7200 kept apart stand in the manager
//                 list at states 942, 1419 and 1420. data.xml's security
//                 values are no longer used.
//
// Forms. P7000 to P7200: SalesV64 (Ref 32), Sales 0, a Sales per level, then,
// when manager levels are held, ManagerV64 941, 1413 and 1414 and a Manager
// per state. P7300 on: the plain lists (Sales 0, a Sales per level, a Manager
// per state). Writing a form older than the object (P7200 for P7000, P7300
// for P7200, the one before from P7400 on) writes the object's levels the
// way that form holds them; the object's data never changes.
//
// Reading a form older than the object also takes the generation's steps
// (taken here rather than while writing the own form, which only ever
// follows that read): levels the form has no place for take
// the object's defaults; P7300 gives function 32 salesV64Level, states 939,
// 943, 1419 and 1423 their new defaults (for the LK series also 1000, 1008,
// 1017 and 1035 level 1) and, when the list reaches state 1420, states 942,
// 1419 and 1420 the values kept apart; P7400 gives states 15, 17 and 280
// level 1 for the LK series; P7500 on give state 281 level 1. So an object's
// own form is written as it holds it and comes back as it was, and the host
// link writes the same plain lists after receiving them.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemRecords.h"
#include "convert/systemxml/SystemXmlContext.h"

#include <cstddef>
#include <vector>

namespace sysxml {

// Highest manager state a SecurityLevels entry names.
inline constexpr WORD kHighestManagerState = 3615;

// The scale's state number of a manager state index: index + 1000 for 1 to
// 3615, 0 for any other.
TZ418CNV_EXPORT WORD StateFromSecurityIdx(std::size_t index);

// Sales security states, the no-function state 0 included: 32 for P7000 and
// P7100, 33 for P7200, 35 from P7300.
TZ418CNV_EXPORT int NumberOfSalesSecurities(int generation);
// The default sales levels an object of the generation holds, entry j for
// function j + 1: 31 for P7000 and P7100 (function 32's default, 1, stands
// apart), 32 for P7200, 35 from P7300.
TZ418CNV_EXPORT std::vector<BYTE> SalesSecurityDefaults(int generation);
// What a new object of the generation holds: the default sales levels, the
// values kept apart at their defaults (sales 1; manager 0, 1, 0), no manager
// levels.
TZ418CNV_EXPORT void InitialiseSecurity(sysdata::SYSTEM_DATA& data, int generation);

// SecurityLevels in the form context.Form() from what an object of
// context.ObjectGeneration() holds; a progress step after each entry.
TZ418CNV_EXPORT void WriteSecurityLevels(CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data);
// The reader stands on SecurityLevels: reads the form context.Form() into
// the object's holding and leaves the reader on its end node. The sales
// levels start from the object's defaults and the values kept apart from
// theirs; manager entries are stored at their state, the list growing. A
// Sales level beyond the object's functions, or a manager state above 3615,
// is passed over.
TZ418CNV_EXPORT void LoadSecurityLevels(CSystemXmlContext& context, sysdata::SYSTEM_DATA& data);

// Converting up from a P6400 database file into a P7000 object: the 32nd
// sales level becomes salesV64Level (31 remain; a shorter list is filled with
// the defaults first), and the levels of manager states 941, 1413 and 1414
// move into managerV64Levels, 0 left in their place. Lists that hold nothing
// stay empty. A manager list that does not reach state 1414 is refused with
// std::invalid_argument before anything changes.
TZ418CNV_EXPORT void SecurityFromDatabase(sysdata::SYSTEM_DATA& data);
// Saving a P7000 object (a copy of it) as P6400 rows: 32 sales levels, the
// 32nd salesV64Level, and managerV64Levels back at states 941, 1413 and 1414;
// refused as SecurityFromDatabase refuses.
TZ418CNV_EXPORT void SecurityToDatabase(sysdata::SYSTEM_DATA& data);

} // namespace sysxml
