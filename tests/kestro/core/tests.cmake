ovex_add_test(kestro_core_util_tests
  SOURCES
    core/ArquivoTests.cpp
    core/ClassificacaoTests.cpp
    core/NomesTests.cpp
  LIBS kestro_core)
