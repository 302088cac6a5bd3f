# Runs the decode program once and checks its exit status, and its output against an expected file
# or patterns. Called by ctest as
#   cmake -DPROGRAM=<program> [-DARGS=<arguments, &&-separated>] -DEXIT=<status>
#         [-DEXPECTED=<file stdout must equal>] [-DSTDOUT_REGEX=<patterns, &&-separated>]
#         [-DSTDERR_REGEX=<pattern>] -P RunDecode.cmake
string(REPLACE "&&" ";" ARGS "${ARGS}")
string(REPLACE "&&" ";" STDOUT_REGEX "${STDOUT_REGEX}")
execute_process(COMMAND ${PROGRAM} ${ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)

set(failures "")
if(NOT status STREQUAL EXIT)
  string(APPEND failures "exit status ${status}, expected ${EXIT}\nstderr: ${err}\n")
endif()
if(DEFINED EXPECTED)
  file(READ "${EXPECTED}" expected)
  if(NOT out STREQUAL expected)
    get_filename_component(name "${EXPECTED}" NAME)
    set(actual "${CMAKE_CURRENT_BINARY_DIR}/${name}.actual")
    file(WRITE "${actual}" "${out}")
    execute_process(COMMAND diff -u "${EXPECTED}" "${actual}" OUTPUT_VARIABLE diff)
    string(SUBSTRING "${diff}" 0 4000 diff)
    string(APPEND failures "stdout differs from ${EXPECTED} (all of it in ${actual}):\n${diff}\n")
  endif()
endif()
foreach(pattern IN LISTS STDOUT_REGEX)
  if(NOT out MATCHES "${pattern}")
    string(LENGTH "${out}" length)
    string(APPEND failures "stdout (${length} characters) does not match: ${pattern}\n")
  endif()
endforeach()
if(DEFINED STDERR_REGEX AND NOT err MATCHES "${STDERR_REGEX}")
  string(APPEND failures "stderr does not match: ${STDERR_REGEX}\nstderr: ${err}\n")
endif()
if(failures)
  message(FATAL_ERROR "${PROGRAM} ${ARGS}\n${failures}")
endif()
