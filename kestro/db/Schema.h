#pragma once
// The database conversion: numbered Firebird DDL steps (schema/NNN_name.sql), embedded into the
// library at build time, applied in order and recorded in OVEXVERSAOSCHEMA.
#include <functional>
#include <string>
#include <vector>

namespace kestro::db {

class Database;

struct SchemaStep {
    int Number = 0;
    std::string Name; // "001_suite"
    std::string Sql;
};

// The steps of schema/, in order, and a hash of them (file names and texts).
const std::vector<SchemaStep>& EmbeddedSchemaSteps();
const std::string& EmbeddedSchemaHash();

// A step's statements: ";" at the end of a line ends one ("SET TERM ^ ;" changes the
// terminator for bodies of triggers and procedures); "--" comments are dropped.
std::vector<std::string> SplitSchemaScript(const std::string& script);

// Applies the steps the database has not recorded, each in its own transaction, and calls
// `afterConversion` once when any ran; returns how many ran. A database that recorded a step
// beyond the program's or one it does not know, or that has tables but no record of its steps,
// is refused. Within a step, DDL is committed before a following data
// statement (the engine creates tables at commit), and the step is recorded last.
// `depoisDaEtapa` is told each step committed (a conversion in place keeps them when stopped).
int Converter(Database& db, std::function<void()> afterConversion = {},
              std::function<void(const SchemaStep&)> depoisDaEtapa = {});
int Converter(Database& db, const std::vector<SchemaStep>& steps, std::function<void()> afterConversion = {},
              std::function<void(const SchemaStep&)> depoisDaEtapa = {});

// Called after each step is committed, with the step's number. The program sets none; a test
// binary links one in to stop a conversion at a step boundary.
using ObservadorEtapa = void (*)(int numero);
void DefinirObservadorEtapa(ObservadorEtapa observador);

// Throws kestro::Exception when another conversion of the database is under way (Converter
// itself holds the database for the whole run and refuses a second one the same way).
void VerificarConversaoLivre(Database& db);

// Refuses a database that is newer than the program, records a step the program does not know,
// or has tables but no record of its steps.
void VerificarConvertivel(Database& db, const std::vector<SchemaStep>& steps);
// How many of the steps the database has not recorded.
int EtapasPendentes(Database& db, const std::vector<SchemaStep>& steps);

// Numbers of the steps recorded in the database (empty when it was never converted).
std::vector<int> RecordedSchemaSteps(Database& db);

} // namespace kestro::db
