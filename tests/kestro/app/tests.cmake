# Test plug-ins go to a folder of their own, never beside the program's.
set(KESTRO_APP_TEST_PLUGINS ${CMAKE_BINARY_DIR}/tests/kestro-app-plugins)
ovex_add_plugin(TestePluginA SOURCES app/plugins/PluginA.cpp OUTPUT_DIRECTORY ${KESTRO_APP_TEST_PLUGINS})
ovex_add_plugin(TestePluginB SOURCES app/plugins/PluginB.cpp OUTPUT_DIRECTORY ${KESTRO_APP_TEST_PLUGINS})
ovex_add_plugin(TestePluginFalha SOURCES app/plugins/PluginFalha.cpp OUTPUT_DIRECTORY ${KESTRO_APP_TEST_PLUGINS})
ovex_add_plugin(TestePluginVersao SOURCES app/plugins/PluginVersao.cpp OUTPUT_DIRECTORY ${KESTRO_APP_TEST_PLUGINS})
target_compile_definitions(TestePluginVersao PRIVATE KESTRO_PLUGIN_FRAMEWORK_VERSION=999)
# A file that only looks like a plug-in.
file(MAKE_DIRECTORY ${KESTRO_APP_TEST_PLUGINS})
file(WRITE ${KESTRO_APP_TEST_PLUGINS}/libQuebrado.so "não é uma biblioteca\n")

ovex_add_test(kestro_app_tests
  SOURCES
    app/ClassRegistryTests.cpp
    app/ContextTests.cpp
    app/MenuTests.cpp
    app/PluginLoaderTests.cpp
  LIBS kestro_app)
target_compile_definitions(kestro_app_tests PRIVATE
  KESTRO_APP_TEST_PLUGINS="${KESTRO_APP_TEST_PLUGINS}" OVEX_PLUGIN_DIR_BUILD="${OVEX_PLUGIN_DIR}")
add_dependencies(kestro_app_tests TestePluginA TestePluginB TestePluginFalha TestePluginVersao
  OvexPk OvexPkPb OvexPkPbCfg OvexPkDevExpress)
ovex_add_test(kestro_app_util_tests SOURCES app/ActionPowerInfoTests.cpp LIBS kestro_app)
