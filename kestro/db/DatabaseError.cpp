/*
 * Gives database failures their shape: a kind picks the default message, and the engine's text and
 * the SQL travel beside it in the exception. Code that handles a failed row can ask ErroGeral
 * whether to stop altogether, or use RelancarComLocal to say where it happened without losing the
 * kind.
 */
#include "kestro/db/DatabaseError.h"

namespace kestro::db {

const char* DescreverErroBanco(TipoErroBanco kind) {
    // Outro, or a number outside the enum, leaves the switch and gets the general text at the end.
    switch (kind) {
    case TipoErroBanco::ChaveDuplicada: return "Registro duplicado: já existe um registro com esta chave.";
    case TipoErroBanco::ChaveEstrangeira:
        return "Registro relacionado: o registro é usado por outra tabela ou refere-se a um registro que não existe.";
    case TipoErroBanco::Bloqueio:
        return "Registro bloqueado: outro usuário está alterando os mesmos dados. Tente novamente.";
    case TipoErroBanco::CampoObrigatorio: return "Campo obrigatório não preenchido.";
    case TipoErroBanco::Validacao: return "Valor não permitido pelas regras da tabela.";
    case TipoErroBanco::ConexaoPerdida: return "A conexão com o banco de dados foi perdida.";
    case TipoErroBanco::DiscoCheio:
        return "O disco do banco de dados está cheio: libere espaço e tente de novo. Nada foi gravado.";
    case TipoErroBanco::Outro: break;
    }
    return "Erro no banco de dados.";
}

// Kinds tied to the data, such as ChaveDuplicada, give false, and so does an exception that is
// neither EAbort nor EDatabaseError.
bool ErroGeral(const std::exception& e) {
    if (dynamic_cast<const EAbort*>(&e)) return true; // an interruption or an abort
    const auto* db = dynamic_cast<const EDatabaseError*>(&e);
    if (!db) return false;
    switch (db->ErroBanco()) {
    case TipoErroBanco::Bloqueio:
    case TipoErroBanco::ConexaoPerdida:
    case TipoErroBanco::DiscoCheio: return true;
    default: return false;
    }
}

// An engine text ending the message is cut before `onde` is added: "Falha\nX" with engine text "X"
// and `onde` " (linha 3)" becomes "Falha (linha 3)", with "X" still in EngineText.
void RelancarComLocal(const std::exception& e, const std::string& onde, const std::string* sql) {
    if (const auto* dbError = dynamic_cast<const EDatabaseError*>(&e)) {
        std::string base = dbError->what();
        const std::string engine = "\n" + dbError->EngineText();
        if (!dbError->EngineText().empty() && base.size() >= engine.size() &&
            base.compare(base.size() - engine.size(), engine.size(), engine) == 0)
            base.resize(base.size() - engine.size());
        throw EDatabaseError(dbError->ErroBanco(), base + onde, dbError->EngineText(), sql ? *sql : dbError->SQL());
    }
    // The original type is lost here, even an EAbort's, so ErroGeral has to be asked before
    // calling this.
    throw kestro::Exception(e.what() + onde);
}

EDatabaseError::EDatabaseError(TipoErroBanco kind, std::string engineText, std::string sql)
    : EDatabaseError(kind, DescreverErroBanco(kind), std::move(engineText), std::move(sql)) {}

// The engine's own text stays beside the message (EngineText, the technical log), never in it.
EDatabaseError::EDatabaseError(TipoErroBanco kind, const std::string& message, std::string engineText, std::string sql)
    : Exception(message), FKind(kind), FEngineText(std::move(engineText)), FSql(std::move(sql)) {}

} // namespace kestro::db
