ovex_add_test(kestro_dataset_tests
  SOURCES
    data/FieldTests.cpp
    data/ClientDataSetTests.cpp
    data/IndexTests.cpp
  LIBS kestro_dataset)
ovex_add_test(kestro_data_tests
  SOURCES
    data/DefinitionTests.cpp
    data/RegisterTests.cpp
  LIBS kestro_data ovex_test_support)
ovex_add_test(kestro_data_util_tests
  SOURCES
    data/DataSetUtilTests.cpp
    data/GravarClassificationTests.cpp
  LIBS kestro_data ovex_test_support)
