# Run by CTest before the tests (see _mirlet_suite_tests in Mirlet.cmake): lists the value-parameterised
# cases of a test program and writes one test per suite ("Prefix/Suite", run with --gtest_filter=Prefix/Suite.*)
# into CTEST_FILE. The program's other cases are registered one per test by gtest_discover_tests.
function(mirlet_suite_tests_impl)
  cmake_parse_arguments(S "" "EXECUTABLE;CTEST_FILE;TIMEOUT" "" ${ARGN})
  # The test main picks the offscreen platform itself.
  execute_process(COMMAND ${S_EXECUTABLE} --gtest_list_tests "--gtest_filter=*/*.*/*" OUTPUT_VARIABLE _out
                  RESULT_VARIABLE _rc TIMEOUT 60)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${S_EXECUTABLE} --gtest_list_tests failed (${_rc}):\n${_out}")
  endif()
  set(_content "")
  string(REPLACE "\n" ";" _lines "${_out}")
  foreach(_line IN LISTS _lines)
    # Suite lines start at the first column ("Prefix/Suite."); case lines are indented.
    if(_line MATCHES "^([^ #][^ ]*/[^ ]*)\\.( |$)")
      set(_suite ${CMAKE_MATCH_1})
      string(APPEND _content "add_test([==[${_suite}]==] [==[${S_EXECUTABLE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
                             "set_tests_properties([==[${_suite}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen "
                             "TIMEOUT ${S_TIMEOUT})\n")
    endif()
  endforeach()
  file(WRITE ${S_CTEST_FILE} "${_content}")
endfunction()
