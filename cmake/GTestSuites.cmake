# One ctest test per GoogleTest suite instead of one per case: every process of a test program
# pays for its start (and, in the sanitizer builds, for its shadow memory and the leak check at exit),
# so a suite's cases share one. A suite with many cases is split into shards of about
# CASES_PER_SHARD cases (gtest's own GTEST_TOTAL_SHARDS/GTEST_SHARD_INDEX among the suite's cases), so
# that ctest -j can spread it over the cores.
#
# After each link the program lists its cases (--gtest_list_tests, through the target's
# CROSSCOMPILING_EMULATOR when it has one); ctest reads that list and adds
#   Suite                 --gtest_filter=Suite.*
#   Prefix/Suite          --gtest_filter=Prefix/Suite.*        (value-parameterised)
#   Suite:2/3             the second of three shards of Suite
#   Suite+Suite+Suite     small suites run by one process (GROUP_CASES)
# A failing case prints "[  FAILED  ] Suite.Case", and a case that crashes leaves its "[ RUN      ]
# Suite.Case" line last: ctest --output-on-failure shows either. The program's exit status is the
# test's result.
#
#   zelna_gtest_suites(target
#     [DISCOVERY_TIMEOUT seconds]     listing the cases (default 120)
#     [CASES_PER_SHARD n]             (default 200)
#     [GROUP_CASES n]                 small suites share a process: consecutive suites of fewer
#                                     than n cases each are run together, up to n cases and
#                                     GROUP_SUITES suites per process (ctest name Suite+Suite+...,
#                                     --gtest_filter=Suite.*:Suite.*); not given: no groups
#     [GROUP_SUITES n]                (default 12)
#     [CASE_TIMEOUT seconds]          a shard's TIMEOUT is this times its number of cases
#     [CASE_PER_PROCESS suite ...]    suites whose cases each need a process of their own, because
#                                     a case leaves the process changed for the next (ctest name
#                                     Suite.Case, --gtest_filter=Suite.Case)
#     [LABELS ...] [RESOURCE_LOCK ...] [ENVIRONMENT ...])
#
# Run as a script (cmake -P) it is the listing step itself.

if(CMAKE_SCRIPT_MODE_FILE)
  # Listing step: EXECUTABLE, EMULATOR (a list, may be empty), OUTPUT, TIMEOUT.
  execute_process(COMMAND ${EMULATOR} "${EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                  TIMEOUT ${TIMEOUT}
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}")
    string(REPLACE "\n" "\n    " listing "    ${listing}")
    message(FATAL_ERROR "Listing the cases of ${EXECUTABLE} failed (${result}):\n${listing}\n${errors}")
  endif()
  # Lines without indentation name a suite ("Suite." or "Prefix/Suite/0.  # TypeParam = int"), the
  # indented ones its cases ("  Case" or "  Case/3  # GetParam() = ..."). gtest runs no case
  # whose suite or own name starts with DISABLED_ (or has a /DISABLED_ part).
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  set(enabled 0)
  set(disabled 0)
  set(cases "")
  macro(zelna_flush_suite)
    if(NOT suite STREQUAL "")
      list(APPEND suites "${suite}|${enabled}|${disabled}|${cases}")
    endif()
  endmacro()
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      zelna_flush_suite()
      set(suite "${CMAKE_MATCH_1}")
      set(enabled 0)
      set(disabled 0)
      set(cases "")
    elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
      set(case "${CMAKE_MATCH_1}")
      if(suite MATCHES "(^|/)DISABLED_" OR case MATCHES "(^|/)DISABLED_")
        math(EXPR disabled "${disabled} + 1")
      else()
        math(EXPR enabled "${enabled} + 1")
        string(APPEND cases ",${case}")
      endif()
    endif()
  endforeach()
  zelna_flush_suite()
  if(suites STREQUAL "")
    message(FATAL_ERROR "${EXECUTABLE} lists no cases:\n${listing}")
  endif()
  file(WRITE "${OUTPUT}.new" "set(zelna_suites [==[${suites}]==])\n")
  file(RENAME "${OUTPUT}.new" "${OUTPUT}")
  return()
endif()

set(ZELNA_GTEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(zelna_gtest_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DISCOVERY_TIMEOUT;CASES_PER_SHARD;CASE_TIMEOUT;GROUP_CASES;GROUP_SUITES"
                        "LABELS;RESOURCE_LOCK;ENVIRONMENT;CASE_PER_PROCESS")
  if(NOT arg_DISCOVERY_TIMEOUT)
    set(arg_DISCOVERY_TIMEOUT 120)
  endif()
  if(NOT arg_CASES_PER_SHARD)
    set(arg_CASES_PER_SHARD 200)
  endif()
  if(NOT arg_GROUP_SUITES)
    set(arg_GROUP_SUITES 12)
  endif()
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(list_file "${base}_suites.cmake")
  set(include_file "${base}_suites_include.cmake")
  set(workdir "${CMAKE_CURRENT_BINARY_DIR}")

  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS "${list_file}"
    COMMAND "${CMAKE_COMMAND}"
            -D "EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "EMULATOR=${emulator}"
            -D "OUTPUT=${list_file}"
            -D "WORKING_DIRECTORY=${workdir}"
            -D "TIMEOUT=${arg_DISCOVERY_TIMEOUT}"
            -P "${ZELNA_GTEST_SUITES_SCRIPT}"
    VERBATIM)

  # A change to the listing step lists the cases anew.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${ZELNA_GTEST_SUITES_SCRIPT}")

  # What ctest reads: the suites as the last build listed them, each with its properties.
  set(q "[==[")
  set(e "]==]")
  set(props "WORKING_DIRECTORY ${q}${workdir}${e}")
  if(arg_LABELS)
    string(APPEND props " LABELS ${q}${arg_LABELS}${e}")
  endif()
  if(arg_RESOURCE_LOCK)
    string(APPEND props " RESOURCE_LOCK ${q}${arg_RESOURCE_LOCK}${e}")
  endif()
  file(GENERATE OUTPUT "${include_file}" CONTENT
"# Generated by cmake/GTestSuites.cmake for ${target}.
set(exe ${q}$<TARGET_FILE:${target}>${e})
set(emulator ${q}${emulator}${e})
set(environment ${q}${arg_ENVIRONMENT}${e})
set(case_timeout ${q}${arg_CASE_TIMEOUT}${e})
set(case_per_process ${q}${arg_CASE_PER_PROCESS}${e})
set(group_cases ${q}${arg_GROUP_CASES}${e})
set(zelna_suites \"\")
# The small suites waiting for a process of their own: names, filter, number of cases.
set(group_suites \"\")
set(group_filter \"\")
set(group_size 0)
macro(zelna_add_group)
  if(NOT group_suites STREQUAL \"\")
    string(JOIN \"+\" name \${group_suites})
    add_test(\"\${name}\" \${emulator} \"\${exe}\" \"--gtest_filter=\${group_filter}\")
    set_tests_properties(\"\${name}\" PROPERTIES COST \${group_size} ${props})
    if(environment)
      set_tests_properties(\"\${name}\" PROPERTIES ENVIRONMENT \"\${environment}\")
    endif()
    if(case_timeout)
      math(EXPR timeout \"\${case_timeout} * \${group_size}\")
      set_tests_properties(\"\${name}\" PROPERTIES TIMEOUT \${timeout})
    endif()
  endif()
  set(group_suites \"\")
  set(group_filter \"\")
  set(group_size 0)
endmacro()
if(EXISTS ${q}${list_file}${e})
  include(${q}${list_file}${e})
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
foreach(entry IN LISTS zelna_suites)
  # Suite|enabled cases|disabled cases|,Case,Case...
  string(REGEX MATCH \"^([^|]+)[|]([0-9]+)[|]([0-9]+)[|](.*)$\" entry \"\${entry}\")
  set(suite \"\${CMAKE_MATCH_1}\")
  set(enabled \"\${CMAKE_MATCH_2}\")
  set(cases \"\${CMAKE_MATCH_4}\")
  if(enabled EQUAL 0)
    # Only disabled cases: shown as such, as gtest would not run them.
    add_test(\"\${suite}\" \${emulator} \"\${exe}\" \"--gtest_filter=\${suite}.*\")
    set_tests_properties(\"\${suite}\" PROPERTIES DISABLED TRUE ${props})
    continue()
  endif()
  list(FIND case_per_process \"\${suite}\" one_per_case)
  if(one_per_case GREATER -1)
    string(REPLACE \",\" \";\" cases \"\${cases}\")
    foreach(case IN LISTS cases)
      if(case STREQUAL \"\")
        continue()
      endif()
      add_test(\"\${suite}.\${case}\" \${emulator} \"\${exe}\" \"--gtest_filter=\${suite}.\${case}\")
      set_tests_properties(\"\${suite}.\${case}\" PROPERTIES COST 1 ${props})
      if(environment)
        set_tests_properties(\"\${suite}.\${case}\" PROPERTIES ENVIRONMENT \"\${environment}\")
      endif()
      if(case_timeout)
        set_tests_properties(\"\${suite}.\${case}\" PROPERTIES TIMEOUT \${case_timeout})
      endif()
    endforeach()
    continue()
  endif()
  if(group_cases AND enabled LESS group_cases)
    # A small suite: it joins the suites before it, unless the group is full.
    list(LENGTH group_suites suites_in_group)
    math(EXPR size_with \"\${group_size} + \${enabled}\")
    if(size_with GREATER group_cases OR suites_in_group EQUAL ${arg_GROUP_SUITES})
      zelna_add_group()
    endif()
    list(APPEND group_suites \"\${suite}\")
    if(NOT group_filter STREQUAL \"\")
      string(APPEND group_filter \":\")
    endif()
    string(APPEND group_filter \"\${suite}.*\")
    math(EXPR group_size \"\${group_size} + \${enabled}\")
    continue()
  endif()
  math(EXPR shards \"(\${enabled} + ${arg_CASES_PER_SHARD} - 1) / ${arg_CASES_PER_SHARD}\")
  foreach(index RANGE 1 \${shards})
    set(name \"\${suite}\")
    set(env \"\${environment}\")
    math(EXPR cases \"(\${enabled} - \${index} + \${shards}) / \${shards}\")
    if(shards GREATER 1)
      set(name \"\${suite}:\${index}/\${shards}\")
      math(EXPR shard_index \"\${index} - 1\")
      list(APPEND env \"GTEST_TOTAL_SHARDS=\${shards}\" \"GTEST_SHARD_INDEX=\${shard_index}\")
    endif()
    add_test(\"\${name}\" \${emulator} \"\${exe}\" \"--gtest_filter=\${suite}.*\")
    # COST: on a first run (no timings yet) ctest starts the biggest shards first.
    set_tests_properties(\"\${name}\" PROPERTIES COST \${cases} ${props})
    if(env)
      set_tests_properties(\"\${name}\" PROPERTIES ENVIRONMENT \"\${env}\")
    endif()
    if(case_timeout)
      math(EXPR timeout \"\${case_timeout} * \${cases}\")
      set_tests_properties(\"\${name}\" PROPERTIES TIMEOUT \${timeout})
    endif()
  endforeach()
endforeach()
zelna_add_group()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
