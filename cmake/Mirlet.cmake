# Module helpers. A module is one folder of src/ that holds a CMakeLists.txt calling mirlet_module():
# a STATIC library named mirlet_<name>.
#
# mirlet_module(<name> [DEPS <modules>...] [QT <components>...] [LIBS <link targets>...] [SOURCES <files>...])
#   sources: every *.cpp/*.h/*.c of the folder (not of its subfolders) and SOURCES.
#   DEPS: the modules whose headers the folder includes, and no other (the layering test checks both ways).
#     Their headers, and those of their own dependencies, are visible; nothing else of src/ is.
#   QT: the Qt components besides Core whose headers the folder includes (Widgets brings Gui).
#   LIBS: other libraries (imported targets), e.g. PkgConfig::FFI.
#   The module's headers are included as "<folder below src>/<Header>.h", e.g. "platform/db/Query.h".
# mirlet_test(<name> MODULES <modules>... [LIBS ...] [SOURCES ...] [PER_CASE_SUITES <suites>...])
#   one gtest executable tests_<name> from the *.cpp of the calling folder, linked with the modules it
#   names (and so with their dependencies) and with the test kit of tests/support. Each gtest suite is one
#   CTest test named after it (its cases share one process); each case of a suite in PER_CASE_SUITES is
#   one CTest test "Suite.Case" (a process of its own).
# mirlet_executable(<target> MODULES ... [LIBS ...] SOURCES ...)
#
# Every object of a module is linked into the programs that use it (whole archive), so a unit's start-up
# registration runs as in the family's programs, whichever of its functions the program calls. A whole
# archive may appear only once on a link line: link modules only through DEPS and MODULES, never with a
# plain target_link_libraries.
# mirlet_finalize() (at the end of the top CMakeLists.txt) checks the module names and writes the
# manifest that the layering test reads.

set(MIRLET_ROOT ${CMAKE_SOURCE_DIR})
# One folder per module holding a link to the module's folder under its include name.
set(MIRLET_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

function(_mirlet_sources out dir)
  file(GLOB _s CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.c)
  set(${out} ${_s} PARENT_SCOPE)
endfunction()

# Makes <root>/<relative> a link to <folder>, so that <root> as include folder exposes only <folder>.
function(_mirlet_include_root root folder relative)
  set(_link ${root}/${relative})
  get_filename_component(_parent ${_link} DIRECTORY)
  file(MAKE_DIRECTORY ${_parent})
  if(IS_SYMLINK ${_link})
    file(READ_SYMLINK ${_link} _target)
    if(_target STREQUAL folder)
      return()
    endif()
    file(REMOVE ${_link})
  endif()
  file(CREATE_LINK ${folder} ${_link} SYMBOLIC)
endfunction()

# With MIRLET_UNITY, a target compiles its sources in batches of MIRLET_UNITY_BATCH: each batch is one
# translation unit, so the headers its files share are read once. Names private to a file (anonymous
# namespace, static) must then differ between the files of one folder.
function(_mirlet_unity target)
  if(MIRLET_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                               UNITY_BUILD_BATCH_SIZE ${MIRLET_UNITY_BATCH})
  endif()
endfunction()

function(_mirlet_link_item out module)
  set(${out} "$<LINK_LIBRARY:WHOLE_ARCHIVE,mirlet_${module}>" PARENT_SCOPE)
endfunction()

# Records a folder, its files, and the modules and Qt components it may use, for mirlet_finalize and the
# layering test.
function(_mirlet_record kind name folder files modules qt)
  set(_rel)
  foreach(f IN LISTS files)
    file(RELATIVE_PATH _r ${MIRLET_ROOT} ${f})
    if(NOT _r MATCHES "^\\.\\./")
      list(APPEND _rel ${_r})
    endif()
  endforeach()
  file(RELATIVE_PATH _folder ${MIRLET_ROOT} ${folder})
  list(JOIN _rel "," _rel)
  list(JOIN modules "," _modules)
  list(JOIN qt "," _qt)
  set_property(GLOBAL APPEND PROPERTY MIRLET_UNITS "${kind}|${name}|${_folder}|${_rel}|${_modules}|${_qt}")
endfunction()

function(mirlet_module name)
  cmake_parse_arguments(M "" "" "DEPS;QT;LIBS;SOURCES" ${ARGN})
  _mirlet_sources(_s ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(mirlet_${name} STATIC ${_s} ${M_SOURCES})
  _mirlet_unity(mirlet_${name})
  file(RELATIVE_PATH _rel ${MIRLET_ROOT}/src ${CMAKE_CURRENT_SOURCE_DIR})
  _mirlet_include_root(${MIRLET_INCLUDE_ROOT}/${name} ${CMAKE_CURRENT_SOURCE_DIR} ${_rel})
  # The build folder holds the headers a module generates.
  target_include_directories(mirlet_${name} PUBLIC ${MIRLET_INCLUDE_ROOT}/${name} ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(mirlet_${name} PUBLIC Qt6::Core)
  foreach(c IN LISTS M_QT)
    target_link_libraries(mirlet_${name} PUBLIC Qt6::${c})
  endforeach()
  target_link_libraries(mirlet_${name} PUBLIC ${M_LIBS})
  foreach(d IN LISTS M_DEPS)
    _mirlet_link_item(_item ${d})
    target_link_libraries(mirlet_${name} PUBLIC ${_item})
  endforeach()
  _mirlet_record(module ${name} ${CMAKE_CURRENT_SOURCE_DIR} "${_s}" "${M_DEPS}" "${M_QT}")
  set_property(GLOBAL PROPERTY MIRLET_DEPS_${name} ${M_DEPS})
endfunction()

# Programs link their modules in mirlet_finalize, once every module's dependencies are known.
function(_mirlet_link_modules target)
  set_property(TARGET ${target} APPEND PROPERTY MIRLET_WANTS ${ARGN})
  set_property(GLOBAL APPEND PROPERTY MIRLET_PROGRAMS ${target})
endfunction()

function(mirlet_executable target)
  cmake_parse_arguments(E "" "" "MODULES;LIBS;SOURCES" ${ARGN})
  add_executable(${target} ${E_SOURCES})
  _mirlet_unity(${target})
  target_link_libraries(${target} PRIVATE ${E_LIBS})
  _mirlet_link_modules(${target} ${E_MODULES})
  _mirlet_record(executable ${target} ${CMAKE_CURRENT_SOURCE_DIR} "${E_SOURCES}" "${E_MODULES}" "")
endfunction()

# One CTest test per gtest suite of `target` (the suite's cases in one process; `timeout` seconds), and one per
# case for the suites in `per_case` (`case_timeout` seconds each), listed before the tests run, as
# gtest_discover_tests does in PRE_TEST mode.
function(_mirlet_suite_tests target timeout case_timeout per_case)
  set(_base ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites)
  set(_exe "$<TARGET_FILE:${target}>")
  # The list of per-case suites is part of the generated file, so changing it redoes the listing.
  string(REPLACE ";" " " _per_case "${per_case}")
  file(GENERATE OUTPUT ${_base}_include.cmake CONTENT
"if(EXISTS \"${_exe}\")
  if(NOT EXISTS \"${_base}_tests.cmake\" OR NOT \"${_base}_tests.cmake\" IS_NEWER_THAN \"${_exe}\"
     OR NOT \"${_base}_tests.cmake\" IS_NEWER_THAN \"${_base}_include.cmake\")
    include(\"${MIRLET_ROOT}/cmake/MirletSuiteTests.cmake\")
    mirlet_suite_tests_impl(EXECUTABLE \"${_exe}\" CTEST_FILE \"${_base}_tests.cmake\" TIMEOUT ${timeout}
                            CASE_TIMEOUT ${case_timeout} PER_CASE ${_per_case})
  endif()
  include(\"${_base}_tests.cmake\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_base}_include.cmake)
endfunction()

# PER_CASE_SUITES: suites whose cases each run in a process of their own (one CTest test per case), for
# cases that need it (say why beside the call); every other suite is one CTest test.
function(mirlet_test name)
  cmake_parse_arguments(T "" "" "MODULES;LIBS;SOURCES;PER_CASE_SUITES" ${ARGN})
  _mirlet_sources(_s ${CMAKE_CURRENT_SOURCE_DIR})
  add_executable(tests_${name} ${_s} ${T_SOURCES})
  _mirlet_unity(tests_${name})
  if(MIRLET_UNITY)
    # gcc takes every file of a batch but the first for a header, and so warns of a test fixture of an
    # anonymous namespace as base of its TEST_F classes.
    target_compile_options(tests_${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  target_link_libraries(tests_${name} PRIVATE mirlet_testkit ${T_LIBS})
  target_compile_definitions(tests_${name} PRIVATE MIRLET_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  _mirlet_link_modules(tests_${name} ${T_MODULES})
  _mirlet_record(test tests_${name} ${CMAKE_CURRENT_SOURCE_DIR} "${_s}" "${T_MODULES}" "")
  _mirlet_suite_tests(tests_${name} 900 300 "${T_PER_CASE_SUITES}")
endfunction()

# The Qt components that linking `components` brings (Widgets brings Gui and Core).
function(_mirlet_qt_closure out)
  set(_todo ${ARGN} Core)
  set(_seen)
  while(_todo)
    list(POP_FRONT _todo _c)
    if(_c IN_LIST _seen OR NOT TARGET Qt6::${_c})
      continue()
    endif()
    list(APPEND _seen ${_c})
    get_target_property(_links Qt6::${_c} INTERFACE_LINK_LIBRARIES)
    string(REGEX MATCHALL "Qt6::[A-Za-z]+" _more "${_links}")
    string(REPLACE "Qt6::" "" _more "${_more}")
    list(APPEND _todo ${_more})
  endwhile()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

# Whether module `to` is `from` or one of its dependencies, direct or not.
function(_mirlet_reaches out from to)
  set(_todo ${from})
  set(_seen)
  while(_todo)
    list(POP_FRONT _todo _m)
    if(_m STREQUAL to)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT _m IN_LIST _seen)
      list(APPEND _seen ${_m})
      get_property(_d GLOBAL PROPERTY MIRLET_DEPS_${_m})
      list(APPEND _todo ${_d})
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Runs after every folder is read: every module named must exist. A program links the modules it names
# less those another of them depends on: these follow as dependencies, after all their users. Writes the manifest of the layering test,
# one line per folder: "kind|name|folder|files|modules|Qt components declared|Qt components reachable".
function(mirlet_finalize)
  get_property(_units GLOBAL PROPERTY MIRLET_UNITS)
  set(_manifest "")
  foreach(u IN LISTS _units)
    string(REPLACE "|" ";" _f "${u}")
    list(GET _f 1 _name)
    list(GET _f 4 _modules)
    list(GET _f 5 _qt)
    string(REPLACE "," ";" _modules "${_modules}")
    string(REPLACE "," ";" _qt "${_qt}")
    foreach(m IN LISTS _modules)
      if(NOT TARGET mirlet_${m})
        message(FATAL_ERROR "${_name}: unknown module '${m}'")
      endif()
    endforeach()
    foreach(c IN LISTS _qt)
      if(NOT TARGET Qt6::${c})
        message(FATAL_ERROR "${_name}: Qt component '${c}' not found (find_package it in the top CMakeLists.txt)")
      endif()
    endforeach()
    _mirlet_qt_closure(_reach ${_qt})
    list(JOIN _reach "," _reach)
    string(APPEND _manifest "${u}|${_reach}\n")
  endforeach()
  get_property(_programs GLOBAL PROPERTY MIRLET_PROGRAMS)
  foreach(t IN LISTS _programs)
    get_property(_wants TARGET ${t} PROPERTY MIRLET_WANTS)
    foreach(m IN LISTS _wants)
      set(_covered FALSE)
      foreach(other IN LISTS _wants)
        if(NOT other STREQUAL m)
          _mirlet_reaches(_r ${other} ${m})
          if(_r)
            set(_covered TRUE)
          endif()
        endif()
      endforeach()
      if(NOT _covered)
        _mirlet_link_item(_item ${m})
        target_link_libraries(${t} PRIVATE ${_item})
      endif()
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layers.txt CONTENT "${_manifest}")
endfunction()
