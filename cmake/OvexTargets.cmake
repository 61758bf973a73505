# Warnings and sanitizers for our own code.
function(ovex_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(OVEX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A plug-in is a MODULE library the framework's loader opens from the plug-in folder.
# ovex_add_plugin(NAME SOURCES a.cpp b.cpp ... [LIBS extra])
function(ovex_add_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "lib" LIBRARY_OUTPUT_DIRECTORY ${OVEX_PLUGIN_DIR}
    CXX_VISIBILITY_PRESET hidden)
  target_compile_definitions(${name} PRIVATE OVEX_PLUGIN_NAME="${name}")
  target_link_libraries(${name} PRIVATE pack kestro ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  ovex_target_defaults(${name})
  set_property(GLOBAL APPEND PROPERTY OVEX_PLUGINS ${name})
endfunction()
