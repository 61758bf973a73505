ovex_add_test(kestro_expr_tests
  SOURCES
    expr/EqualityTests.cpp
    expr/ExpressionTests.cpp
    expr/ExternoTests.cpp
    expr/FunctionRegistryTests.cpp
  LIBS kestro_expr)
