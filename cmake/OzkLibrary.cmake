# ozk_library(<name> <folder> <sources...> [LIBS <libraries...>] [PRIVATE <libraries...>])
#
# A static library made of the sources of one folder of the current source
# directory: <sources> are named relative to <folder> ("." for the directory
# itself), the folder is the include directory the library's users get, and
# LIBS are the libraries its users link with it (PUBLIC); PRIVATE ones are
# linked into the library alone.
#
#   ozk_library(ozk_payments_core core payment_slip.cpp payment_list.cpp
#     LIBS ozk_masters_core ozk_ledger ozk_shell_core)
function(ozk_library name folder)
  cmake_parse_arguments(L "" "" "LIBS;PRIVATE" ${ARGN})
  if(folder STREQUAL ".")
    set(_sources ${L_UNPARSED_ARGUMENTS})
    set(_include ${CMAKE_CURRENT_SOURCE_DIR})
  else()
    list(TRANSFORM L_UNPARSED_ARGUMENTS PREPEND "${folder}/" OUTPUT_VARIABLE _sources)
    set(_include ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  endif()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${_include})
  target_link_libraries(${name} PUBLIC ${L_LIBS} PRIVATE ${L_PRIVATE})
endfunction()
