ovex_add_test(kestro_db_tests
  SOURCES
    db/SqlTextTests.cpp
    db/DatabaseTests.cpp
    db/TransactionTests.cpp
    db/SchemaTests.cpp
  LIBS kestro_db ovex_test_support)
