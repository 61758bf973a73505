cmake_minimum_required(VERSION 3.25)
# Build step: writes a .cpp holding the schema steps (schema/NNN_name.sql) and a hash of them.
# cmake -DOUTPUT=file.cpp -DSTEPS=a.sql|b.sql -P EmbedSchema.cmake
string(REPLACE "|" ";" steps "${STEPS}")
list(SORT steps)
set(body "")
set(entries "")
set(hashInput "ovex-schema-v1\n")
set(index 0)
set(seen "")
foreach(file IN LISTS steps)
  if(file STREQUAL "")
    continue()
  endif()
  get_filename_component(name "${file}" NAME_WE)
  if(NOT name MATCHES "^([0-9][0-9][0-9])_[A-Za-z0-9_]+$")
    message(FATAL_ERROR "Schema step with a bad name: ${file}")
  endif()
  math(EXPR number "${CMAKE_MATCH_1}")
  if(number IN_LIST seen)
    message(FATAL_ERROR "Two schema steps share number ${number}: ${file}")
  endif()
  list(APPEND seen ${number})
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(APPEND hashInput "${name}\n${hex}\n")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char Step${index}[] = {${bytes}0};\n")
  string(APPEND entries "        steps.push_back({${number}, \"${name}\", std::string(reinterpret_cast<const char*>(Step${index}), ${size})});\n")
  math(EXPR index "${index} + 1")
endforeach()
string(SHA256 hash "${hashInput}")

set(content "// Generated from schema/*.sql by EmbedSchema.cmake; do not edit.
#include \"kestro/db/Schema.h\"

namespace kestro::db {

namespace {
${body}} // namespace

const std::vector<SchemaStep>& EmbeddedSchemaSteps() {
    static const std::vector<SchemaStep> all = [] {
        std::vector<SchemaStep> steps;
${entries}        return steps;
    }();
    return all;
}

const std::string& EmbeddedSchemaHash() {
    static const std::string hash = \"${hash}\";
    return hash;
}

} // namespace kestro::db
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${content}")
