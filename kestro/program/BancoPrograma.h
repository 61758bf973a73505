#pragma once
// Which database the program opens and whether it may work on it.
#include "kestro/program/LinhaComando.h"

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
void AbrirBanco(db::Database& db, const std::string& texto, bool exigirConvertido);
void VerificarConvertido(db::Database& db);

} // namespace kestro::program
