ovex_add_test(kestro_dataset_tests
  SOURCES
    data/FieldTests.cpp
    data/ClientDataSetTests.cpp
    data/IndexTests.cpp
  LIBS kestro_dataset)
