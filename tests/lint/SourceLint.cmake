# Fails when a source of ours calls strncpy: gcc at -O2 and above reports it
# as a possible truncation whenever the source may fill the field, an error in
# the Release build that the test build (its drivers unoptimised) never sees.
# CopyFixedText (core/text/FixedText.h) is the copy to use.
set(rooms app bench comms controls convert core keyboard platform servicetool tests)
set(offenders "")
foreach(room IN LISTS rooms)
  file(GLOB_RECURSE sources "${SOURCE_ROOT}/${room}/*.h" "${SOURCE_ROOT}/${room}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" hits REGEX "strncpy[ \t]*\\(")
    if(hits)
      file(RELATIVE_PATH name "${SOURCE_ROOT}" "${source}")
      list(APPEND offenders "${name}")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " listed)
  message(FATAL_ERROR "strncpy is refused by the Release build's optimiser; use CopyFixedText in:\n  ${listed}")
endif()
