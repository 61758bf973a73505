ovex_add_test(kestro_db_tests
  SOURCES
    db/SqlTextTests.cpp
    db/DatabaseTests.cpp
    db/TransactionTests.cpp
    db/SchemaTests.cpp
  LIBS kestro_db ovex_test_support)
ovex_add_test(kestro_db_util_tests
  SOURCES
    db/InclusaoTests.cpp
    db/BlockCommandTests.cpp
    db/BatchStatementTests.cpp
  LIBS kestro_db ovex_test_support)
