# Run by CTest before the tests (see _mirlet_suite_tests in Mirlet.cmake): lists the cases of a test program
# and writes into CTEST_FILE one test per suite ("Suite", or "Prefix/Suite" for a value-parameterised one,
# run with --gtest_filter=Suite.*: its cases share one process), and one test per case ("Suite.Case") for
# the suites named in PER_CASE.
#
# A suite test counts as skipped only when every case of it was skipped: a suite with some skipped cases
# passes, and its output (Testing/Temporary/LastTest.log, or ctest -V) lists them under "[  SKIPPED ]".
function(mirlet_suite_tests_impl)
  cmake_parse_arguments(S "" "EXECUTABLE;CTEST_FILE;TIMEOUT;CASE_TIMEOUT" "PER_CASE" ${ARGN})
  # The test main picks the offscreen platform itself.
  execute_process(COMMAND ${S_EXECUTABLE} --gtest_list_tests OUTPUT_VARIABLE _out RESULT_VARIABLE _rc TIMEOUT 60)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${S_EXECUTABLE} --gtest_list_tests failed (${_rc}):\n${_out}")
  endif()
  # gtest's summary when no case passed, some were skipped and none failed: only the skipped list (and the
  # count of disabled cases) follows it.
  set(_all_skipped [==[\[  PASSED  \] 0 tests\.
\[  SKIPPED \] [0-9]+ tests?, listed below:
(\[  SKIPPED \] [^
]*
)*(
 *YOU HAVE [0-9]+ DISABLED TESTS?
)?
*$]==])
  set(_props ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  set(_content "")
  set(_suite "")
  string(REPLACE "\n" ";" _lines "${_out}")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([^ #][^ ]*)\\.( |$)")
      # Suite lines start at the first column ("Suite." or "Prefix/Suite.", a comment may follow).
      set(_suite ${CMAKE_MATCH_1})
      list(FIND S_PER_CASE "${_suite}" _per_case)
      if(_per_case LESS 0)
        string(APPEND _content "add_test([==[${_suite}]==] [==[${S_EXECUTABLE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
                               "set_tests_properties([==[${_suite}]==] PROPERTIES ${_props} TIMEOUT ${S_TIMEOUT} "
                               "SKIP_REGULAR_EXPRESSION [==[${_all_skipped}]==])\n")
        if(_suite MATCHES "^DISABLED_|/DISABLED_")
          string(APPEND _content "set_tests_properties([==[${_suite}]==] PROPERTIES DISABLED TRUE)\n")
        endif()
      endif()
    elseif(_line MATCHES "^  ([^ ]+)" AND NOT _suite STREQUAL "")
      list(FIND S_PER_CASE "${_suite}" _per_case)
      if(_per_case GREATER_EQUAL 0)
        set(_case ${_suite}.${CMAKE_MATCH_1})
        string(APPEND _content "add_test([==[${_case}]==] [==[${S_EXECUTABLE}]==] [==[--gtest_filter=${_case}]==])\n"
                               "set_tests_properties([==[${_case}]==] PROPERTIES ${_props} TIMEOUT ${S_CASE_TIMEOUT} "
                               "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
        if(_case MATCHES "(^|/|\\.)DISABLED_")
          string(APPEND _content "set_tests_properties([==[${_case}]==] PROPERTIES DISABLED TRUE)\n")
        endif()
      endif()
    endif()
  endforeach()
  file(WRITE ${S_CTEST_FILE} "${_content}")
endfunction()
