# Run after a test program is linked (cmake -P): lists its cases and writes the CTest file
# that runs them, one process a suite. A sanitizer process costs most of a second to start
# and to run its leak check at exit, so a process a case would spend more on that than on
# most cases. The suites named alone run a process a case: their cases are slow enough to
# be worth running side by side. The cases on the embedded Firebird engine (named
# ".../firebird") end their process without the leak check at exit
# (kk_test_firebird::end_program), so they run in a process of their own, apart from their
# suite's others, which keep the check.
#   -D PROGRAM=path -D OUT=file -D ALONE=suite;suite -D LOCKS=suite;lock;...
#   -D PROPERTIES=name;value;...   (for every entry; a value holding ';' is not supported)
#   -D COSTS=entry;seconds;...      (where CTest has no timings yet, the long entries first)
#   -D BOUND=seconds -D BOUND_PER_COST=factor
#                                   (an entry's time limit: BOUND, or its cost times the
#                                   factor where that is more)
#   -D RUNNER=path                  (tests/support/kk_test_entry.sh, which runs the program)
# An entry is named after its suite ("sql_entry"), or "suite.case" for a case alone; a
# failure's output names the failing case. An entry's name is one in all the programs: a
# second program with an entry of that name gets, in place of it, an entry
# "NAME_IN_TWO_PROGRAMS" that fails and names both.
#
# A program that lists no case (its listing failed, ended before gtest had listed its
# cases, or gave none) would have no entry, and so no run that could fail: it gets the
# one entry "PROGRAM_LISTS_NO_CASE", which fails with what the listing said. The build
# goes on, so that the other programs' entries still run and the run names it.
cmake_minimum_required(VERSION 3.16)

get_filename_component(program_name "${PROGRAM}" NAME)
# gtest makes TEST_PREMATURE_EXIT_FILE at the start of its run and removes it at its
# normal end; made here first, it is left by a program that ends before gtest has
# listed its cases (a static object's constructor or its main that ends it, by exit or
# _exit), also with status 0.
string(REGEX REPLACE "[.]cmake$" "" stem "${OUT}")
set(running "${stem}_running")
file(WRITE "${running}" "")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "TEST_PREMATURE_EXIT_FILE=${running}"
    "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
# The one entry of a program that lists no case.
function(no_case_entry why)
  set(said "${listing}${errors}")
  if(said STREQUAL "")
    set(said "its listing (--gtest_list_tests) printed nothing")
  else()
    set(said "its listing (--gtest_list_tests) printed:\n${said}")
  endif()
  set(words "[  FAILED  ] the test program ${PROGRAM} ${why}, so none of its cases runs; ${said}")
  file(WRITE "${stem}_listing.txt" "${words}\n")
  file(WRITE "${OUT}" "add_test([==[${program_name}_LISTS_NO_CASE]==] /bin/sh -c [==[cat -- \"$0\" >&2; exit 1]==] [==[${stem}_listing.txt]==])\n")
  message(WARNING "${words}")
endfunction()
if(EXISTS "${running}")
  file(REMOVE "${running}")
  no_case_entry("ended before gtest had listed its cases (status ${result}): a static object's constructor or its main ended it")
  return()
elseif(NOT result EQUAL 0)
  no_case_entry("ended with status ${result} while listing its cases")
  return()
endif()

# gtest's listing: "Suite." on a line of its own, then "  case" (a parameter's or a type's
# value follows as "  # GetParam() = ...").
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "[ ]+#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(cases_${suite})
  elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
    list(APPEND "cases_${suite}" "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(lock_suites)
while(LOCKS)
  list(POP_FRONT LOCKS lock_suite lock)
  if(lock_suite STREQUAL "*")
    set(lock_of_every "${lock}")
  else()
    list(APPEND lock_suites "${lock_suite}")
    set("lock_of_${lock_suite}" "${lock}")
  endif()
endwhile()
while(COSTS)
  list(POP_FRONT COSTS cost_entry cost)
  set("cost_of_${cost_entry}" "${cost}")
endwhile()

set(script "")
function(add_entry name filter suite)
  # The entry's status is the exit code of its runner: the program's, or 1 where the
  # program ended before its run of cases had finished. CTest's skip pattern would win
  # over a failure (an entry whose cases all failed, or that a leak report ends after
  # its summary, would count as skipped), so an entry whose cases all skipped passes,
  # and its output says which skipped.
  set(properties ${PROPERTIES})
  # The bare name, with no folder of the parameterised suite before it ("servers/x": "x").
  string(REGEX REPLACE "^.*/" "" bare "${suite}")
  if(suite IN_LIST lock_suites)
    list(APPEND properties RESOURCE_LOCK "${lock_of_${suite}}")
  elseif(bare IN_LIST lock_suites)
    list(APPEND properties RESOURCE_LOCK "${lock_of_${bare}}")
  elseif(DEFINED lock_of_every)
    list(APPEND properties RESOURCE_LOCK "${lock_of_every}")
  endif()
  set(bound "${BOUND}")
  if(DEFINED "cost_of_${name}")
    list(APPEND properties COST "${cost_of_${name}}")
    math(EXPR bound_of_cost "${cost_of_${name}} * ${BOUND_PER_COST}")
    if(bound_of_cost GREATER bound)
      set(bound "${bound_of_cost}")
    endif()
  endif()
  list(APPEND properties TIMEOUT "${bound}")
  # The programs' listings are read one after the other into one scope of CTest's.
  set(program_of "kk_entry_program_of_${name}")
  set(text "if(DEFINED [==[${program_of}]==])\n")
  string(APPEND text "  add_test([==[${name}_IN_TWO_PROGRAMS]==] /bin/sh -c \"echo 'the entry ${name} is one of ")
  string(APPEND text "\${${program_of}} and of ${PROGRAM}: give one of the two suites another name' >&2; exit 1\")\n")
  string(APPEND text "else()\n  set([==[${program_of}]==] [==[${PROGRAM}]==])\n")
  string(APPEND text "  add_test([==[${name}]==] /bin/sh [==[${RUNNER}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND text "  set_tests_properties([==[${name}]==] PROPERTIES")
  while(properties)
    list(POP_FRONT properties key value)
    string(APPEND text " ${key} [==[${value}]==]")
  endwhile()
  string(APPEND script "${text})\nendif()\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

set(cases)
foreach(suite IN LISTS suites)
  list(APPEND cases ${cases_${suite}})
endforeach()
if(NOT cases)
  no_case_entry("lists no case: it holds no TEST, or none that this build compiles")
  return()
endif()

foreach(suite IN LISTS suites)
  string(REGEX REPLACE "^.*/" "" bare "${suite}")
  if(suite IN_LIST ALONE OR bare IN_LIST ALONE)
    foreach(case IN LISTS "cases_${suite}")
      add_entry("${suite}.${case}" "${suite}.${case}" "${suite}")
    endforeach()
  else()
    set(apart "${cases_${suite}}")
    list(FILTER apart INCLUDE REGEX "/firebird$")
    if(apart)
      add_entry("${suite}.firebird" "${suite}.*/firebird" "${suite}")
      list(LENGTH apart apart_count)
      list(LENGTH "cases_${suite}" count)
      if(count GREATER apart_count)
        add_entry("${suite}" "${suite}.*-${suite}.*/firebird" "${suite}")
      endif()
    else()
      add_entry("${suite}" "${suite}.*" "${suite}")
    endif()
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
