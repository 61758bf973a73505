# Warnings and sanitizers for our own code.
function(ovex_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(OVEX_SANITIZE)
    # g++ 12 reports false "maybe uninitialized" warnings inside std::variant under the sanitizers.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                           -Wno-maybe-uninitialized)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A plug-in is a MODULE library the framework's loader opens from the plug-in folder. The
# framework's entry-point source is compiled into each one: it holds the plug-in's own lists of
# classes and hooks and its exported entry and exit points; everything else stays hidden.
# ovex_add_plugin(NAME [SOURCES a.cpp b.cpp ...] [LIBS extra] [OUTPUT_DIRECTORY dir])
# OUTPUT_DIRECTORY puts it elsewhere than bin/plugins (test plug-ins) and leaves it out of OVEX_PLUGINS.
function(ovex_add_plugin name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/kestro/app/PluginEntry.cpp)
  set(out ${OVEX_PLUGIN_DIR})
  if(ARG_OUTPUT_DIRECTORY)
    set(out ${ARG_OUTPUT_DIRECTORY})
  endif()
  set_target_properties(${name} PROPERTIES PREFIX "lib" LIBRARY_OUTPUT_DIRECTORY ${out}
    CXX_VISIBILITY_PRESET hidden)
  target_compile_definitions(${name} PRIVATE OVEX_PLUGIN_NAME="${name}")
  # A "unique" symbol (a static inside an inline or template function) makes the library
  # impossible to unload; plug-ins share no such state, so they do without them.
  target_compile_options(${name} PRIVATE -fno-gnu-unique)
  target_link_libraries(${name} PRIVATE pack kestro ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  ovex_target_defaults(${name})
  if(NOT ARG_OUTPUT_DIRECTORY)
    set_property(GLOBAL APPEND PROPERTY OVEX_PLUGINS ${name})
  endif()
endfunction()
