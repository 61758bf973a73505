#include "kestro/db/DatabaseError.h"

namespace kestro::db {

const char* DescreverErroBanco(TipoErroBanco kind) {
    switch (kind) {
    case TipoErroBanco::ChaveDuplicada: return "Registro duplicado: já existe um registro com esta chave.";
    case TipoErroBanco::ChaveEstrangeira:
        return "Registro relacionado: o registro é usado por outra tabela ou refere-se a um registro que não existe.";
    case TipoErroBanco::Bloqueio:
        return "Registro bloqueado: outro usuário está alterando os mesmos dados. Tente novamente.";
    case TipoErroBanco::CampoObrigatorio: return "Campo obrigatório não preenchido.";
    case TipoErroBanco::Validacao: return "Valor não permitido pelas regras da tabela.";
    case TipoErroBanco::ConexaoPerdida: return "A conexão com o banco de dados foi perdida.";
    case TipoErroBanco::Outro: break;
    }
    return "Erro no banco de dados.";
}

namespace {
std::string Compose(const std::string& message, const std::string& engineText) {
    return engineText.empty() ? message : message + "\n" + engineText;
}
} // namespace

EDatabaseError::EDatabaseError(TipoErroBanco kind, std::string engineText, std::string sql)
    : EDatabaseError(kind, DescreverErroBanco(kind), std::move(engineText), std::move(sql)) {}

EDatabaseError::EDatabaseError(TipoErroBanco kind, const std::string& message, std::string engineText, std::string sql)
    : Exception(Compose(message, engineText)), FKind(kind), FEngineText(std::move(engineText)), FSql(std::move(sql)) {}

} // namespace kestro::db
