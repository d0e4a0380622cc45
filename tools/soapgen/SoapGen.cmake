# soapgen_units(<out-var> NAMESPACES <file> UNITS <Unit.soap>...)
#   Generates <Unit>.h/.cpp into the current build folder for each table and lists them in <out-var>.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(SOAPGEN_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/soapgen.py)

function(soapgen_units out)
  cmake_parse_arguments(G "" "NAMESPACES" "UNITS" ${ARGN})
  set(_files)
  foreach(_table IN LISTS G_UNITS)
    get_filename_component(_unit ${_table} NAME_WE)
    set(_o ${CMAKE_CURRENT_BINARY_DIR})
    add_custom_command(
      OUTPUT ${_o}/${_unit}.h ${_o}/${_unit}.cpp
      COMMAND Python3::Interpreter ${SOAPGEN_SCRIPT} unit ${G_NAMESPACES} ${_table} ${_o}
      DEPENDS ${SOAPGEN_SCRIPT} ${G_NAMESPACES} ${_table}
      COMMENT "soapgen ${_unit}"
      VERBATIM)
    list(APPEND _files ${_o}/${_unit}.h ${_o}/${_unit}.cpp)
  endforeach()
  set(${out} ${_files} PARENT_SCOPE)
endfunction()
