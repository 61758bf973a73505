ovex_add_test(kestro_process_tests
  SOURCES
    process/CodigosTests.cpp
    process/JobRunnerTests.cpp
    process/ListsTests.cpp
    process/MessagesTests.cpp
    process/ParamTests.cpp
    process/ConsultaTests.cpp
    process/GradeBandasTests.cpp
    process/ProcessRunTests.cpp
    process/VariantsTests.cpp
  LIBS kestro_process ovex_test_support)
ovex_add_test(kestro_process_util_tests SOURCES process/ListaEstabAtivaTests.cpp LIBS kestro_process ovex_test_support)
