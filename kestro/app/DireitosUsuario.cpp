/*
 * Answers rights questions from a cache of one user: Carregar reads the current user's
 * administrator flag and granted names, and the three question methods go through it before they
 * look at FConcedidos. EhAdministrador and Concedidos query the database for any user and leave
 * the cache alone. Gravar writes one user's rights, then empties the cache. Names are upper-cased
 * on both sides of a comparison, so case does not matter.
 */
#include "kestro/app/DireitosUsuario.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"

#include <fmt/format.h>

namespace kestro::app {

namespace {

Value Chave(std::int64_t v) {
    return Value(static_cast<long long>(v));
}

} // namespace

void TnDireitosUsuario::Carregar() {
    const std::int64_t usuario = FContext.GetGlobals().CodigoUsuario();
    if (FUsuario && *FUsuario == usuario) return;
    FAdministrador = EhAdministrador(usuario);
    FConcedidos = Concedidos(usuario);
    // Set last: if a query above throws for a user who has just become current, the next question
    // reads again instead of using half-loaded values.
    FUsuario = usuario;
}

bool TnDireitosUsuario::Administrador() {
    if (!FContext.GetGlobals().UsuarioAutenticado()) return true;
    Carregar();
    return FAdministrador;
}

bool TnDireitosUsuario::TemDireito(std::string_view direito) {
    if (!FContext.GetGlobals().UsuarioAutenticado()) return false;
    Carregar();
    return FConcedidos.count(UpperCase(direito)) != 0;
}

bool TnDireitosUsuario::PodeExecutar(const TnAction& action) {
    // Administrador() is false only after Carregar ran for a logged user, so the set read below is
    // that user's.
    if (!action.ControlaDireito() || Administrador()) return true;
    return FConcedidos.count(UpperCase(action.Name)) != 0;
}

std::string TnDireitosUsuario::MensagemSemDireito(const std::string& caption) const {
    return fmt::format("O usuário {} não tem direito a \"{}\". Peça a um administrador que o conceda em "
                       "Utilitários > Usuários > Direitos dos Usuários.",
                       FContext.GetGlobals().NomeUsuario(), caption);
}

bool TnDireitosUsuario::EhAdministrador(std::int64_t usuario) {
    const Value v = FContext.Db().PegarValorCampo("USUARIO", "ADMINISTRADOR", "CODIGOUSUARIO = :U",
                                                  {{"U", Chave(usuario)}});
    // A null flag counts as not administrator.
    return !v.IsNull() && v.AsInteger() == 1;
}

std::set<std::string> TnDireitosUsuario::Concedidos(std::int64_t usuario) {
    std::set<std::string> out;
    auto ds = FContext.Db().ExecutarSQL("select ACAO from USUARIODIREITO where CODIGOUSUARIO = :U",
                                        {{"U", Chave(usuario)}});
    for (ds->First(); !ds->Eof(); ds->Next()) out.insert(UpperCase(Trim(ds->Field(0).AsString())));
    return out;
}

void TnDireitosUsuario::Gravar(std::int64_t usuario, const std::vector<std::string>& listados,
                               const std::set<std::string>& concedidos, bool administrador) {
    if (!Administrador())
        throw Exception("Somente um administrador pode conceder ou retirar direitos dos usuários.");
    db::Database& db = FContext.Db();
    if (!db.PegarTemRegistro("USUARIO", "CODIGOUSUARIO", "CODIGOUSUARIO = :U", {{"U", Chave(usuario)}}))
        throw Exception("Usuário não cadastrado.");
    db::Savepoint escrita(db);
    // Only taking the flag from a current administrator needs this check; that user's row is
    // excluded, so it asks whether another administrator remains.
    if (!administrador && EhAdministrador(usuario) &&
        !db.PegarTemRegistro("USUARIO", "CODIGOUSUARIO", "ADMINISTRADOR = 1 and CODIGOUSUARIO <> :U",
                             {{"U", Chave(usuario)}}))
        throw Exception("É preciso manter ao menos um administrador: conceda o direito de administrador a outro "
                        "usuário antes de retirá-lo deste.");
    db.ExecutarSQLDireto("update USUARIO set ADMINISTRADOR = :A where CODIGOUSUARIO = :U",
                         {{"A", administrador ? 1 : 0}, {"U", Chave(usuario)}});
    std::set<std::string> marcados;
    for (const std::string& c : concedidos) marcados.insert(UpperCase(c));
    for (const std::string& acao : listados) {
        const kestro::db::NamedParams p{{"U", Chave(usuario)}, {"A", acao}};
        // Deleting first leaves one row per granted name, whatever case it was stored in. With
        // listados {A, B} and concedidos {a}, A is deleted and inserted again, B is only deleted,
        // and a stored C is untouched.
        db.ExecutarSQLDireto("delete from USUARIODIREITO where CODIGOUSUARIO = :U and upper(ACAO) = upper(:A)", p);
        if (marcados.count(UpperCase(acao)))
            db.ExecutarSQLDireto("insert into USUARIODIREITO (CODIGOUSUARIO, ACAO) values (:U, :A)", p);
    }
    escrita.Release();
    // The user just changed may be the logged one, whose cached answers would otherwise stay old.
    Invalidar();
}

TnDireitosUsuario& DireitosUsuario(Context& context) {
    return context.Singleton<TnDireitosUsuario>();
}

} // namespace kestro::app
