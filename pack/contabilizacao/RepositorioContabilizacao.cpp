/*
 * Turns a finished group of accounting entries into rows of three tables and hands out the numbers
 * they need. Keys and transaction numbers come from database generators in blocks: one step
 * reserves as many as the group needs, and the loop then counts upwards in memory. Each entry's
 * row is queued before its cost-centre and asset rows, and the three batches are flushed together
 * in that order. Nothing here commits. The counter class draws on the same transaction generator
 * for callers that want one number at a time.
 */
#include "pack/contabilizacao/RepositorioContabilizacao.h"

#include "kestro/app/Context.h"
#include "kestro/db/Database.h"
#include "kestro/db/BatchStatement.h"

#include <unordered_map>

namespace pack {

namespace {

// Takes `n` numbers of the generator at once; the value before the first of them.
std::int64_t Reservar(kestro::db::Database& db, const char* gerador, std::int64_t n) {
    // An empty request costs no query. The 0 returned is not a reserved number, so a caller must
    // not count on from it.
    if (n <= 0) return 0;
    auto ds = db.ExecutarSQL(std::string("select gen_id(") + gerador + ", " + std::to_string(n) +
                             ") as ULTIMO from RDB$DATABASE");
    // gen_id returns the value after the step. With the generator at 100 and n = 3 it gives 103,
    // this returns 100, and the caller owns 101 to 103.
    return ds->FieldByName("ULTIMO").AsInteger() - n;
}

} // namespace

std::int64_t PegarProximaTransacao(kestro::app::Context& context, int, int, int) {
    return context.Db().PegarProximaSequence("GEN_TRANSCTB");
}

// A block below 1 is raised to 1, because Reservar takes nothing for 0 and the counter would then
// hand out 1 on every call.
TnControleTransacao::TnControleTransacao(kestro::app::Context& context, int bloco)
    : FContext(context), FBloco(bloco < 1 ? 1 : bloco) {}

void TnControleTransacao::SetCodigoEmpresa(int empresa) {
    if (empresa != FCodigoEmpresa) ResetCache();
    FCodigoEmpresa = empresa;
}

std::int64_t TnControleTransacao::PegarProximaTransacao() {
    // FProxima at 0 means no block is held; past FUltima means the block is used up. With the
    // generator at 512 and a block of 256, the counter gives 513 to 768 before it asks again.
    if (FProxima == 0 || FProxima > FUltima) {
        FProxima = Reservar(FContext.Db(), "GEN_TRANSCTB", FBloco) + 1;
        FUltima = FProxima + FBloco - 1;
    }
    return FProxima++;
}

void TnControleTransacao::ResetCache() { FProxima = FUltima = 0; }

int TOvexRespositorioContabilizacao::GravarGrupoLancamentos(kestro::app::Context& context, TGrupoLancamento& grupo) {
    kestro::db::Database& db = context.Db();
    // Every table's rows go in blocks; the entries always before the rows that refer to them.
    kestro::db::BatchStatement lcto(db,
        "insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, CONTACTBDEB, "
        "CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, CHAVEORIGEM, CODIGOORIGLCTOCTB, ORIGEMDADO, NUMERODCTO, "
        "TRANSCTB, CODIGOESTABORI, CODIGOUSUARIO, DATAHORAUSUARIO) values (:E, :CHAVE, :B, :DATA, :TIPO, :DEB, :CRED, "
        ":HIST, :COMPL, :VALOR, :ORIGEM, 'IM', 1, null, :TRANS, 0, :USUARIO, :AGORA)");
    kestro::db::BatchStatement ger(db,
        "insert into LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, VALORLCTOGER, ORIGEMDADO) "
        "values (:E, :CHAVE, :CC, :NAT, :VALOR, 1)");
    kestro::db::BatchStatement relac(db,
        "insert into PATTABELACTBLCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOBEM, CONTACTB, SEQ, VALOR, PERIODO) "
        "values (:E, :CHAVE, :BEM, :TABELA, :SEQ, :VALOR, :PERIODO)");
    const std::size_t lE = lcto.ParamIndex("E"), lChave = lcto.ParamIndex("CHAVE"), lB = lcto.ParamIndex("B"),
                      lData = lcto.ParamIndex("DATA"), lTipo = lcto.ParamIndex("TIPO"), lDeb = lcto.ParamIndex("DEB"),
                      lCred = lcto.ParamIndex("CRED"), lHist = lcto.ParamIndex("HIST"), lCompl = lcto.ParamIndex("COMPL"),
                      lValor = lcto.ParamIndex("VALOR"), lOrigem = lcto.ParamIndex("ORIGEM"),
                      lTrans = lcto.ParamIndex("TRANS");
    const std::size_t gE = ger.ParamIndex("E"), gChave = ger.ParamIndex("CHAVE"), gCC = ger.ParamIndex("CC"),
                      gNat = ger.ParamIndex("NAT"), gValor = ger.ParamIndex("VALOR");
    const std::size_t rE = relac.ParamIndex("E"), rChave = relac.ParamIndex("CHAVE"), rBem = relac.ParamIndex("BEM"),
                      rTabela = relac.ParamIndex("TABELA"), rSeq = relac.ParamIndex("SEQ"),
                      rValor = relac.ParamIndex("VALOR"), rPeriodo = relac.ParamIndex("PERIODO");
    // User and time are set once and stay in force for every row, so all entries of one call carry
    // the same timestamp.
    lcto.SetParam("USUARIO", std::int64_t(context.GetGlobals().CodigoUsuario()));
    lcto.SetParam("AGORA", context.GetClock().Now());
    // Memory stays bounded on a group of any size: what is held goes to the engine now and then.
    constexpr std::size_t Descarga = 4096;
    // One full batch flushes all three. Flushing ger or relac alone could send rows whose entry is
    // still waiting in lcto.
    auto descarregar = [&] {
        lcto.Flush();
        ger.Flush();
        relac.Flush();
    };
    // Group transaction id to database number, only for entries that bring no TransCtb; 0 means
    // not numbered yet.
    std::unordered_map<int, std::int64_t> transacoes;
    for (const auto& l : grupo.Lancamentos())
        if (l->TransCtb == 0) transacoes.try_emplace(l->IdTransacao, 0);
    // The keys of the whole group in one step of each generator: a large company posts hundreds
    // of thousands of entries, and the numbers stay unique whoever else takes some meanwhile.
    std::int64_t chave = Reservar(db, "GEN_CHAVELCTOCTB", grupo.Count());
    // One number per distinct id, not per entry: ids 1, 1, 2 with the generator at 40 reserve two
    // numbers, 41 and 42.
    std::int64_t transacao = Reservar(db, "GEN_TRANSCTB", std::int64_t(transacoes.size()));
    int gravados = 0;
    for (const auto& l : grupo.Lancamentos()) {
        ++chave;
        // Replaces whatever key the entry had during generation, so the group in memory matches
        // the stored rows.
        l->ChaveLcto = double(chave);
        std::int64_t trans = l->TransCtb;
        if (trans == 0) {
            // The lookup cannot miss, since the first pass registered the id of every entry whose
            // TransCtb is 0.
            auto it = transacoes.find(l->IdTransacao);
            if (it->second == 0) it->second = ++transacao;
            trans = it->second;
        }
        lcto.SetParam(lE, l->CodigoEmpresa);
        lcto.SetParam(lChave, chave);
        lcto.SetParam(lB, l->CodigoEstab);
        lcto.SetParam(lData, l->DataLcto);
        lcto.SetParam(lTipo, l->TipoLancamento);
        lcto.SetParam(lDeb, std::int64_t(l->ContaCtbDebito));
        lcto.SetParam(lCred, std::int64_t(l->ContaCtbCredito));
        lcto.SetParam(lHist, std::int64_t(l->CodigoHistCtb));
        lcto.SetParam(lCompl, l->ComplHistCtb());
        lcto.SetParam(lValor, l->Valor);
        lcto.SetParam(lOrigem, l->ChaveOrigem);
        lcto.SetParam(lTrans, trans);
        lcto.AddRow();
        for (const TLancamentoGerencialBase& g : l->Gerenciais) {
            ger.SetParam(gE, l->CodigoEmpresa);
            ger.SetParam(gChave, chave);
            ger.SetParam(gCC, std::int64_t(g.CodigoCentroCusto));
            ger.SetParam(gNat, g.Natureza);
            ger.SetParam(gValor, g.Valor);
            ger.AddRow();
        }
        // Only entries of this class carry asset links; others get no row in the link table.
        if (const auto* ovex = dynamic_cast<const TOvexLancamento*>(l.get()))
            for (int i = 0; i < ovex->BensRelacCount(); ++i) {
                const TOvexBemRelac& b = ovex->GetBenRelac(i);
                relac.SetParam(rE, l->CodigoEmpresa);
                relac.SetParam(rChave, chave);
                relac.SetParam(rBem, std::int64_t(b.CodigoBem));
                relac.SetParam(rTabela, std::int64_t(b.TabelaCtb));
                relac.SetParam(rSeq, b.Seq);
                relac.SetParam(rValor, b.Valor);
                relac.SetParam(rPeriodo, l->Periodo);
                relac.AddRow();
                // Tested inside the loop because one entry may gather thousands of assets. The
                // entry's own row is already queued, so a flush here still sends it first.
                if (relac.Pending() >= Descarga) descarregar();
            }
        ++gravados;
        if (lcto.Pending() >= Descarga || ger.Pending() >= Descarga) descarregar();
    }
    // Sends the remainder below the threshold; without it the last rows, or a whole small group,
    // would not be flushed here.
    descarregar();
    return gravados;
}

} // namespace pack
