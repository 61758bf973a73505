kestro_add_library(kestro_expr
  SOURCES
    expr/Equality.cpp
    expr/Expression.cpp
    expr/FunctionRegistry.cpp
    expr/MapScope.cpp
    expr/Parser.cpp
  DEPS kestro_core)
