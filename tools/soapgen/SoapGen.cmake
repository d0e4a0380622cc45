# soapgen_units(<out-var> NAMESPACES <file> UNITS <Unit.soap>...)
#   Generates <Unit>.h/.cpp into the current build folder for each table and lists them in <out-var>; a table
#   with a `sources <N>` line also gets <Unit>_2.cpp ... <Unit>_N.cpp, which compile in parallel.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(SOAPGEN_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/soapgen.py)

function(soapgen_units out)
  cmake_parse_arguments(G "" "NAMESPACES" "UNITS" ${ARGN})
  set(_files)
  foreach(_table IN LISTS G_UNITS)
    get_filename_component(_unit ${_table} NAME_WE)
    set(_o ${CMAKE_CURRENT_BINARY_DIR})
    # The number of generated sources is read when configuring: re-configure when the table changes.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_table})
    file(STRINGS ${_table} _sources REGEX "^sources[ \t]+[0-9]+")
    set(_outputs ${_o}/${_unit}.h ${_o}/${_unit}.cpp)
    if(_sources)
      string(REGEX REPLACE "^sources[ \t]+([0-9]+).*" "\\1" _n "${_sources}")
      if(_n GREATER 1)
        foreach(_i RANGE 2 ${_n})
          list(APPEND _outputs ${_o}/${_unit}_${_i}.cpp)
        endforeach()
      endif()
    endif()
    add_custom_command(
      OUTPUT ${_outputs}
      COMMAND Python3::Interpreter ${SOAPGEN_SCRIPT} unit ${G_NAMESPACES} ${_table} ${_o}
      DEPENDS ${SOAPGEN_SCRIPT} ${G_NAMESPACES} ${_table}
      COMMENT "soapgen ${_unit}"
      VERBATIM)
    list(APPEND _files ${_outputs})
  endforeach()
  # Out of unity batches: the parts of one unit share the names of their tables (Params_0, Operations...),
  # and each part is already large enough to be compiled on its own.
  set_source_files_properties(${_files} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  set(${out} ${_files} PARENT_SCOPE)
endfunction()
