/*
 * Runs the shared ledger process over ledger accounts. OrganizarFiltros turns the typed selection
 * into FContaCtb, and the two filter methods later build their SQL conditions from that field, so
 * it must run before them. A single synthetic account is replaced by its analytic accounts on the
 * way.
 */
#include "OvexPk/antigo/razao/OvexDPGerarRazaoContaCtb.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/db/Database.h"
#include "kestro/db/PlanoContas.h"
#include "kestro/db/SqlText.h"

#include <string>

namespace ovex {

namespace {

// No share table: an item belongs to its one ledger account.
const TnPlanoRazao PlanoContas{
    .Tabela = "PLANOESPEC",
    .Codigo = "CONTACTB",
    .Descr = "DESCRCONTA",
    .Classif = "CLASSIFCONTA",
    .Tipo = "TIPOCONTA",
    .TabelaPartilha = nullptr,
    .TabelaEnc = "PATRIMONIOENCCTB",
    .Titulo = "Conta Contábil",
    .Painel = "Razão por Conta Contábil",
    .Param = "pContaCtb",
    .Dica = "Informe as contas contábeis; uma conta sintética lista as analíticas abaixo dela",
    .Relatorio = "OvexRRRazaoAntigoContaCtb"};

} // namespace

const TnPlanoRazao* TOvexDPGerarRazaoContaCtb::Plano() const { return &PlanoContas; }

void TOvexDPGerarRazaoContaCtb::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                 kestro::app::Context&) {
    GerarAcao(list, modules, "TOvexDPGerarRazaoContaCtb", "999 Antigo Patrimonial\\Consultas",
              "Razão por Conta Contábil", 1, true);
}

void TOvexDPGerarRazaoContaCtb::OrganizarFiltros() {
    TOvexDPGerarRazao::OrganizarFiltros();
    FContaCtb = FSelecaoCodigo;
    const auto itens = kestro::db::LerIntervalo(FSelecaoCodigo);
    // Several entries, a range with an upper end or no entry at all stay as typed; no account is
    // expanded inside them.
    if (itens.size() != 1 || !itens[0].Ate.empty()) return;
    // One account alone: a synthetic one of the company's chart stands for its analytic accounts.
    kestro::db::Database& db = GetContext().Db();
    const std::int64_t conta = std::stoll(itens[0].De);
    const kestro::Value tipo = db.PegarValorCampo("PLANOESPEC", "TIPOCONTA", "CODIGOEMPRESA = :E and CONTACTB = :C",
                                                  {{"E", CodigoEmpresa()}, {"C", kestro::Value(conta)}});
    // An account that is not in the company's chart, or whose type is not 1, also stays as typed.
    if (tipo.IsNull() || tipo.AsInteger() != 1) return;
    FContaCtb = kestro::db::PegarContasAnaliticas(db, CodigoEmpresa(), conta);
    // An empty result means a synthetic account with nothing beneath it; the flag tells this from
    // a selection left empty.
    FNadaEscolhido = FContaCtb.empty();
}

std::string TOvexDPGerarRazaoContaCtb::FiltroItens() const { return kestro::db::FilterInterval("P.CONTACTB", FContaCtb); }

std::string TOvexDPGerarRazaoContaCtb::FiltroEncargos() const {
    return kestro::db::FilterInterval("E.CONTACTB", FContaCtb);
}

KESTRO_REGISTER_CLASS(TOvexDPGerarRazaoContaCtb, Process)

} // namespace ovex
