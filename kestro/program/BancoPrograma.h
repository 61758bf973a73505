#pragma once
// Which database the program opens and whether it may work on it.
#include "kestro/program/LinhaComando.h"

#include <exception>
#include <filesystem>
#include <string>

namespace kestro::db {
class Database;
}

namespace kestro::program {

// The project's folder, from the program's place in it (<root>/build/bin/Ovex).
std::filesystem::path RaizProjeto();
// --database, else OVEX_DATABASE, else <root>/data/ovex.fdb.
std::string BancoPrograma(const OpcoesPrograma& opcoes);

// Opens the database; a server's credentials come from the environment or the terminal. With
// `exigirConvertido` a local file that does not exist is not created, and a database that lacks
// steps of the program's conversion, or has steps it does not know, is refused.
// Every failure is one Portuguese sentence saying what happened and what to do, with the
// engine's own text after it as the detail.
void AbrirBanco(db::Database& db, const std::string& texto, bool exigirConvertido);
// The same for a conversion: on a server a database that does not exist yet is created.
void AbrirBancoCriando(db::Database& db, const std::string& texto);
void VerificarConvertido(db::Database& db);
// The sentence for a failure to open `banco` (a database locked by another program, not a
// database, no permission, missing, unreachable server...); the engine's text is not in it.
std::string DescreverFalhaAbertura(const std::exception& erro, const std::string& banco, bool servidor = false);

} // namespace kestro::program
