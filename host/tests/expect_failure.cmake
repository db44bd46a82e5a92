# Runs a command that must fail in one way: exit code CODE and one line on
# stderr that holds TEXT (a plain substring).
#
#   cmake "-DCOMMAND=program|arg|..." -DCODE=1 "-DTEXT=..." -P expect_failure.cmake
string(REPLACE "|" ";" command "${COMMAND}")
execute_process(COMMAND ${command} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(REPLACE "\r" "" err "${err}")
string(STRIP "${err}" line)
string(FIND "${line}" "${TEXT}" at)
string(FIND "${line}" "\n" newline)
if(NOT rc STREQUAL CODE OR at EQUAL -1 OR NOT newline EQUAL -1)
  message(FATAL_ERROR "want exit ${CODE} and one line holding \"${TEXT}\"; got exit ${rc} and:\n${err}")
endif()
message(STATUS "exit ${rc}: ${line}")
