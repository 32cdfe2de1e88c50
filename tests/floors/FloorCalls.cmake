# The floors refuse a call that runs back up: an object of a checked floor may
# refer to no symbol that a floor above it defines. Run as a script:
#
#   cmake -DNM=<nm> -DCXXFILT=<c++filt> -DOBJECTS=<file> -DCHECKED=<floor,floor,...>
#         [-DALLOWED_DIR=<folder>] -P FloorCalls.cmake
#
# OBJECTS sets VK_FLOORS (from the ground up) and VK_OBJECTS_<floor> (its
# object files). Only strong definitions count (T D B R G S): the weak ones
# (W V u) are inline functions, template instances and vtables without a key
# function, of which every object that uses them carries its own copy; an
# inline function of a higher floor's header cannot reach a lower object, as
# the include roots already refuse the header.
#
# A checked floor whose calls up are not all gone yet has a list of those it
# still makes, <ALLOWED_DIR>/<floor>-allowed.txt: one "<source> <symbol>" a
# line (the source as the object's path below its target, the symbol
# demangled), "#" comments saying why. A call missing from the list is
# refused; a listed call no longer made is refused too, so the list shrinks
# with the code and never allows more than is left.
cmake_minimum_required(VERSION 3.19)

include(${OBJECTS})
string(REPLACE "," ";" CHECKED "${CHECKED}")

# Rows "<object>: <name> <type> ..." of every object of a floor.
function(vk_symbols floor out)
  set(rows "")
  if(VK_OBJECTS_${floor})
    execute_process(COMMAND ${NM} -g -P -A ${VK_OBJECTS_${floor}}
                    OUTPUT_VARIABLE rows COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(${out} "${rows}" PARENT_SCOPE)
endfunction()

# The object's source, as it stands below its target's folder: reader/IdChains.cpp.
function(vk_source object out)
  string(REGEX REPLACE "^.*\\.dir/" "" source "${object}")
  string(REGEX REPLACE "\\.(o|obj)$" "" source "${source}")
  set(${out} "${source}" PARENT_SCOPE)
endfunction()

set(floors ${VK_FLOORS})
list(REVERSE floors) # from the top floor down: each checked against those above it
set(calls "")        # "<floor>|<source>|<mangled>|<defined on>"
foreach(floor IN LISTS floors)
  vk_symbols(${floor} rows)
  if(floor IN_LIST CHECKED)
    string(REGEX MATCHALL "[^\n]+: [^\n ]+ U" undefined "${rows}")
    list(REMOVE_DUPLICATES undefined)
    foreach(row IN LISTS undefined)
      string(REGEX MATCH "^(.+): ([^ ]+) U$" _ "${row}")
      set(name "${CMAKE_MATCH_2}")
      if(DEFINED vk_def_${name})
        vk_source("${CMAKE_MATCH_1}" source)
        list(APPEND calls "${floor}|${source}|${name}|${vk_def_${name}}")
      endif()
    endforeach()
  endif()
  # This floor joins "above" for the floors below it.
  string(REGEX MATCHALL "[^\n]+: [^\n ]+ [TDBRGS] " defs "${rows}")
  foreach(row IN LISTS defs)
    string(REGEX MATCH "^(.+): ([^ ]+) [TDBRGS] $" _ "${row}")
    vk_source("${CMAKE_MATCH_1}" source)
    set(vk_def_${CMAKE_MATCH_2} "${floor} (${source})")
  endforeach()
endforeach()

# Readable names, one c++filt a symbol (few are found; a name it does not
# know comes back as it went in).
function(vk_readable name out)
  set(symbol "${name}")
  if(CXXFILT)
    execute_process(COMMAND ${CXXFILT} "${name}" OUTPUT_VARIABLE symbol
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(${out} "${symbol}" PARENT_SCOPE)
endfunction()

# The calls each checked floor is still allowed to make.
foreach(floor IN LISTS CHECKED)
  set(allowed_${floor} "")
  set(list_${floor} "${ALLOWED_DIR}/${floor}-allowed.txt")
  if(ALLOWED_DIR AND EXISTS "${list_${floor}}")
    file(STRINGS "${list_${floor}}" lines)
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      if(line AND NOT line MATCHES "^#")
        list(APPEND allowed_${floor} "${line}")
      endif()
    endforeach()
  endif()
endforeach()

set(refused "")
set(seen "")
foreach(call IN LISTS calls)
  string(REPLACE "|" ";" parts "${call}")
  list(GET parts 0 floor)
  list(GET parts 1 source)
  list(GET parts 2 name)
  list(GET parts 3 where)
  vk_readable("${name}" symbol)
  set(key "${source} ${symbol}")
  list(FIND allowed_${floor} "${key}" at)
  if(at EQUAL -1)
    list(APPEND refused "${floor}: ${source} refers to ${symbol}, defined on ${where}")
  else()
    list(APPEND seen "${floor}|${key}")
  endif()
endforeach()

set(stale "")
foreach(floor IN LISTS CHECKED)
  foreach(key IN LISTS allowed_${floor})
    list(FIND seen "${floor}|${key}" at)
    if(at EQUAL -1)
      list(APPEND stale "${floor}: ${key}")
    endif()
  endforeach()
endforeach()

set(message "")
if(refused)
  list(REMOVE_DUPLICATES refused)
  list(JOIN refused "\n  " lines)
  string(APPEND message "calls that run up a floor:\n  ${lines}\n")
endif()
if(stale)
  list(JOIN stale "\n  " lines)
  string(APPEND message "allowed upward references no longer made (take them off the floor's allowed list):\n  ${lines}\n")
endif()
if(message)
  message(FATAL_ERROR "${message}")
endif()
list(LENGTH seen left)
message(STATUS "floors ${CHECKED}: no call runs up a floor beyond the ${left} allowed")
