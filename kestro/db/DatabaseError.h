#pragma once
// Every failure of the database reaches the caller as EDatabaseError, classified so that the
// business code can react to a duplicate key or a lock without reading the engine's text.
#include "kestro/core/Exception.h"

#include <exception>
#include <string>

namespace kestro::db {

enum class TipoErroBanco {
    Outro = 0,
    ChaveDuplicada = 1,   // primary or unique key
    ChaveEstrangeira = 2, // foreign key
    Bloqueio = 3,         // lock conflict, deadlock, concurrent update
    CampoObrigatorio = 4, // null in a required column
    Validacao = 5,        // check constraint
    ConexaoPerdida = 6,
    DiscoCheio = 7, // the engine could not write: no space left
};

class EDatabaseError : public kestro::Exception {
public:
    // The message is the Portuguese explanation of `kind`; the engine's text is kept apart.
    EDatabaseError(TipoErroBanco kind, std::string engineText, std::string sql);
    // A failure with its own message (opening a database, for instance); the engine's text apart.
    EDatabaseError(TipoErroBanco kind, const std::string& message, std::string engineText, std::string sql);

    TipoErroBanco ErroBanco() const { return FKind; }
    const std::string& EngineText() const { return FEngineText; }
    // The statement that failed, parameters as "?" (their values are never kept).
    const std::string& SQL() const { return FSql; }

private:
    TipoErroBanco FKind;
    std::string FEngineText;
    std::string FSql;
};

// The Portuguese explanation of a kind of failure.
const char* DescreverErroBanco(TipoErroBanco kind);

// A failure of the whole run rather than of the row being worked on: an interruption, a full
// disk, a lost connection, a lock. A process that reports errors per row lets these go as they are.
bool ErroGeral(const std::exception& e);

// Throws `e` again with `onde` (which row or statement) added to its message. A database failure
// keeps its kind (callers tell a duplicate key by it) and the engine's text stays last; `sql`, when
// given, replaces the statement it names.
[[noreturn]] void RelancarComLocal(const std::exception& e, const std::string& onde, const std::string* sql = nullptr);

} // namespace kestro::db
