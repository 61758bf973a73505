# The schema steps are data, not sources: every schema/NNN_*.sql is embedded, and a new one
# re-runs the configure step (CONFIGURE_DEPENDS) so no list has to name it.
file(GLOB OVEX_SCHEMA_STEPS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/schema/[0-9][0-9][0-9]_*.sql)
list(SORT OVEX_SCHEMA_STEPS)
string(JOIN "|" OVEX_SCHEMA_STEPS_ARG ${OVEX_SCHEMA_STEPS})
set(OVEX_SCHEMA_CPP ${CMAKE_CURRENT_BINARY_DIR}/db/SchemaSteps.cpp)
add_custom_command(
  OUTPUT ${OVEX_SCHEMA_CPP}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${OVEX_SCHEMA_CPP} -DSTEPS=${OVEX_SCHEMA_STEPS_ARG}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/db/EmbedSchema.cmake
  DEPENDS ${OVEX_SCHEMA_STEPS} ${CMAKE_CURRENT_SOURCE_DIR}/db/EmbedSchema.cmake
  COMMENT "Embedding the schema steps"
  VERBATIM)

kestro_add_library(kestro_db
  SOURCES
    db/BatchStatement.cpp
    db/BindSlot.cpp
    db/BlockCommand.cpp
    db/Connection.cpp
    db/Cursor.cpp
    db/ConnectionString.cpp
    db/Database.cpp
    db/DatabaseError.cpp
    db/DatabaseServices.cpp
    db/Inclusao.cpp
    db/ParamNomes.cpp
    db/Params.cpp
    db/PlanoContas.cpp
    db/Schema.cpp
    db/SchemaScript.cpp
    db/SqlKind.cpp
    db/SQLDataSet.cpp
    db/SqlText.cpp
    db/Statement.cpp
    db/Transaction.cpp
    ${OVEX_SCHEMA_CPP}
  DEPS kestro_core
  PRIVATE_DEPS ovex_soci)

# SOCI's backend classes carry no exported type information, which the undefined-behaviour
# sanitizer's dynamic-type check needs: without this the library cannot even be loaded.
if(OVEX_SANITIZE)
  target_compile_options(kestro_db PRIVATE -fno-sanitize=vptr)
endif()

