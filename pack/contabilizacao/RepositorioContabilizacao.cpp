#include "pack/contabilizacao/RepositorioContabilizacao.h"

#include "kestro/app/Context.h"
#include "kestro/db/Database.h"
#include "kestro/db/Statement.h"

#include <unordered_map>

namespace pack {

namespace {

// Takes `n` numbers of the generator at once; the value before the first of them.
std::int64_t Reservar(kestro::db::Database& db, const char* gerador, std::int64_t n) {
    if (n <= 0) return 0;
    auto ds = db.ExecutarSQL(std::string("select gen_id(") + gerador + ", " + std::to_string(n) +
                             ") as ULTIMO from RDB$DATABASE");
    return ds->FieldByName("ULTIMO").AsInteger() - n;
}

} // namespace

std::int64_t PegarProximaTransacao(kestro::app::Context& context, int, int, int) {
    return context.Db().PegarProximaSequence("GEN_TRANSCTB");
}

TnControleTransacao::TnControleTransacao(kestro::app::Context& context, int bloco)
    : FContext(context), FBloco(bloco < 1 ? 1 : bloco) {}

void TnControleTransacao::SetCodigoEmpresa(int empresa) {
    if (empresa != FCodigoEmpresa) ResetCache();
    FCodigoEmpresa = empresa;
}

std::int64_t TnControleTransacao::PegarProximaTransacao() {
    if (FProxima == 0 || FProxima > FUltima) {
        FProxima = Reservar(FContext.Db(), "GEN_TRANSCTB", FBloco) + 1;
        FUltima = FProxima + FBloco - 1;
    }
    return FProxima++;
}

void TnControleTransacao::ResetCache() { FProxima = FUltima = 0; }

int TOvexRespositorioContabilizacao::GravarGrupoLancamentos(kestro::app::Context& context, TGrupoLancamento& grupo) {
    kestro::db::Database& db = context.Db();
    kestro::db::Statement lcto(db,
        "insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, CONTACTBDEB, "
        "CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, CHAVEORIGEM, CODIGOORIGLCTOCTB, ORIGEMDADO, NUMERODCTO, "
        "TRANSCTB, CODIGOESTABORI, CODIGOUSUARIO, DATAHORAUSUARIO) values (:E, :CHAVE, :B, :DATA, :TIPO, :DEB, :CRED, "
        ":HIST, :COMPL, :VALOR, :ORIGEM, 'IM', 1, null, :TRANS, 0, :USUARIO, :AGORA)");
    kestro::db::Statement ger(db,
        "insert into LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, VALORLCTOGER, ORIGEMDADO) "
        "values (:E, :CHAVE, :CC, :NAT, :VALOR, 1)");
    kestro::db::Statement relac(db,
        "insert into PATTABELACTBLCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOBEM, CONTACTB, SEQ, VALOR, PERIODO) "
        "values (:E, :CHAVE, :BEM, :TABELA, :SEQ, :VALOR, :PERIODO)");
    const kestro::Value usuario(std::int64_t(context.GetGlobals().CodigoUsuario()));
    const kestro::Value agora(context.GetClock().Now());
    std::unordered_map<int, std::int64_t> transacoes;
    for (const auto& l : grupo.Lancamentos())
        if (l->TransCtb == 0) transacoes.try_emplace(l->IdTransacao, 0);
    // The keys of the whole group in one step of each generator: a large company posts hundreds
    // of thousands of entries, and the numbers stay unique whoever else takes some meanwhile.
    std::int64_t chave = Reservar(db, "GEN_CHAVELCTOCTB", grupo.Count());
    std::int64_t transacao = Reservar(db, "GEN_TRANSCTB", std::int64_t(transacoes.size()));
    int gravados = 0;
    for (const auto& l : grupo.Lancamentos()) {
        ++chave;
        l->ChaveLcto = double(chave);
        std::int64_t trans = l->TransCtb;
        if (trans == 0) {
            auto it = transacoes.find(l->IdTransacao);
            if (it->second == 0) it->second = ++transacao;
            trans = it->second;
        }
        lcto.SetParams({{"E", l->CodigoEmpresa}, {"CHAVE", chave}, {"B", l->CodigoEstab}, {"DATA", l->DataLcto},
                        {"TIPO", l->TipoLancamento}, {"DEB", std::int64_t(l->ContaCtbDebito)},
                        {"CRED", std::int64_t(l->ContaCtbCredito)}, {"HIST", std::int64_t(l->CodigoHistCtb)},
                        {"COMPL", l->ComplHistCtb()}, {"VALOR", l->Valor}, {"ORIGEM", l->ChaveOrigem},
                        {"TRANS", trans}, {"USUARIO", usuario}, {"AGORA", agora}});
        lcto.Execute();
        for (const TLancamentoGerencialBase& g : l->Gerenciais) {
            ger.SetParams({{"E", l->CodigoEmpresa}, {"CHAVE", chave}, {"CC", std::int64_t(g.CodigoCentroCusto)},
                           {"NAT", g.Natureza}, {"VALOR", g.Valor}});
            ger.Execute();
        }
        if (const auto* ovex = dynamic_cast<const TOvexLancamento*>(l.get()))
            for (int i = 0; i < ovex->BensRelacCount(); ++i) {
                const TOvexBemRelac& b = ovex->GetBenRelac(i);
                relac.SetParams({{"E", l->CodigoEmpresa}, {"CHAVE", chave}, {"BEM", std::int64_t(b.CodigoBem)},
                                 {"TABELA", std::int64_t(b.TabelaCtb)}, {"SEQ", b.Seq}, {"VALOR", b.Valor},
                                 {"PERIODO", l->Periodo}});
                relac.Execute();
            }
        ++gravados;
    }
    return gravados;
}

} // namespace pack
