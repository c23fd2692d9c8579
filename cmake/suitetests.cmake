# Registers the test suites of a test program with CTest, one test per suite:
# run after the program is linked, it lists the program's tests and writes the
# CTest file its folder includes. A suite runs in one process, its tests one
# after the other; a suite whose every test skipped itself ends with code 77.
#
# cmake -D EXE=program -D NAME=name -D WORKDIR=folder -D SOURCE_DIR=checkout
#       -D OUT=file -P suitetests.cmake
execute_process(COMMAND "${EXE}" --gtest_list_tests WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${listing}${errors}")
endif()

# The listing names a suite on a line of its own ("Suite." or
# "Instance/Suite.", a typed suite followed by its type) and each of its tests
# below it, indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(line MATCHES "^  [A-Za-z0-9_/]" AND DEFINED suite)
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()

# The suites with the most tests start first, so that a long one does not end
# the run alone.
set(script "")
foreach(suite IN LISTS suites)
  set(test "${NAME}/${suite}")
  string(APPEND script
    "add_test([==[${test}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] SKIP_RETURN_CODE 77"
    " COST ${count_${suite}} ENVIRONMENT [==[BALEMO_SOURCE_DIR=${SOURCE_DIR}]==])\n")
endforeach()
file(WRITE "${OUT}" "${script}")
