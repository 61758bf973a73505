/*
 * Adapts the inherited balance run to ledger accounts. The chart rows come from PLANOESPEC, and
 * the movement joins two sources in memory by item: the items standing at the end date and the
 * sums of their charges. The item list decides which rows come out, and the charges only fill in
 * amounts.
 */
#include "OvexPk/antigo/saldos/OvexDPGerarSaldoEncargoCtb.h"

#include "pack/encargos/Centavos.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/db/Database.h"

#include <unordered_map>

namespace ovex {

namespace {

const TnPlanoSaldoEncargo PlanoContas{
    .Tabela = "PLANOESPEC",
    .Codigo = "CONTACTB",
    .Tipo = "TIPOCONTA",
    .Classif = "CLASSIFCONTA",
    .Descr = "DESCRCONTA",
    .ContaImob = "CONTAIMOB",
    .TabelaItem = "PATRIMONIOOBJCTB",
    .MsgEstrutura = "Problema durante a criação da estrutura do plano de contas!\nVerifique as contas"};

} // namespace

void TOvexDPGerarSaldoEncargoCtb::GerarPrincAction(kestro::app::ActionList& list,
                                                   const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    GerarAcao(list, modules, "TOvexDPGerarSaldoEncargoCtb", "Gerar Saldo Encargo Conta Contábil", 60);
}

void TOvexDPGerarSaldoEncargoCtb::CriarParametros() {
    TOvexDPGerarSaldoEncargo::CriarParametros();
    AdicionarParamCodigo("CONTACTB", "Informe o filtro de contas inclusion, quando a conta = Sintética são inclusas "
                                     "suas subordinadas");
}

std::vector<TnContaPlanoSaldo> TOvexDPGerarSaldoEncargoCtb::CriarEstrutura() { return MontarEstrutura(PlanoContas); }

std::vector<TnMovimentoItemSaldo> TOvexDPGerarSaldoEncargoCtb::PegarMovimento(const std::string& codigos) {
    // The account filter acts here alone. The charge query below takes no filter, so it may bring
    // sums for items outside this map, which the loop over itens never looks up.
    const auto itens = CarregarItens(codigos);
    struct TnEncargos {
        std::int64_t Anterior = 0, Periodo = 0;
    };
    std::unordered_map<std::int64_t, TnEncargos> encargos;
    encargos.reserve(itens.size());
    const auto ds = GetContext().Db().ExecutarSQL(SqlEncargos("PATRIMONIOENCCTB", "", ""),
                                                  {{"pCodigoEmpresa", CodigoEmpresa()},
                                                   {"pDataInicial", kestro::Value(DataInicial())},
                                                   {"pDataFinal", kestro::Value(DataFinal())}});
    for (int r = 0; r < ds->RecordCount(); ++r) {
        const kestro::Values& row = ds->Row(std::size_t(r));
        // Columns are read by position: item, charges before the range, charges within it. Amounts
        // become integer cents, so 120.50 is kept as 12050. The assignment overwrites, so the
        // query has to give one row per item.
        encargos[row[0].AsInteger()] = {pack::Centavos(row[1].AsFloat()), pack::Centavos(row[2].AsFloat())};
    }
    std::vector<TnMovimentoItemSaldo> movimento;
    movimento.reserve(itens.size());
    for (const auto& [item, i] : itens) {
        const auto e = encargos.find(item);
        // An item with no charge row still yields a movement with zero charges, so its acquisition
        // value is not lost: account 310, Valor 500000 and no charges give Codigo 310, Conta 310,
        // 0, 0 and Aquisicao 500000. Aquisicao takes the value net of partial write-offs, not
        // Bruto.
        movimento.push_back({.Item = item,
                             .Codigo = i.Conta,
                             .Estab = i.Estab,
                             .Conta = i.Conta,
                             .EncargoAnterior = e == encargos.end() ? 0 : e->second.Anterior,
                             .EncargoPeriodo = e == encargos.end() ? 0 : e->second.Periodo,
                             .Acumulado = i.Acumulado,
                             .Aquisicao = i.Valor});
    }
    // Rows follow the hash map's order, which is unspecified, so callers must not rely on it.
    return movimento;
}

KESTRO_REGISTER_CLASS(TOvexDPGerarSaldoEncargoCtb, Process)

} // namespace ovex
