/*
 * Builds audits of a company's asset data, each a title plus a calculation that runs when its
 * items are first asked for. Each factory method returns a TAuditor around a lambda, which selects
 * rows tied to active assets, tests them and turns the failures into TItem objects carrying a
 * register name, a text and the keys of the record. The lambdas hold the context by reference, so
 * it must outlive the auditor. The results are kept, so checking again after a correction needs a
 * new auditor.
 */
#include "pack/contabilizacao/Auditoria.h"

#include "pack/config/UtilCFGPat.h"
#include "pack/contabilizacao/ServicoContabilizacao.h"

#include "kestro/app/Context.h"
#include "kestro/core/Numbers.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

#include <functional>

namespace pack {

namespace {

using ListaItens = std::vector<std::shared_ptr<IItemAuditoria>>;

// One finding, fixed once built. Chaves returns a reference into the item, so a caller must keep
// the item's shared pointer for as long as it uses the map.
class TItem : public IItemAuditoria {
public:
    TItem(std::string cadastro, std::string descricao, std::map<std::string, kestro::Value> chaves)
        : FCadastro(std::move(cadastro)), FDescricao(std::move(descricao)), FChaves(std::move(chaves)) {}
    std::string Cadastro() const override { return FCadastro; }
    std::string Descricao() const override { return FDescricao; }
    const std::map<std::string, kestro::Value>& Chaves() const override { return FChaves; }

private:
    std::string FCadastro, FDescricao;
    std::map<std::string, kestro::Value> FChaves;
};

// Separates the title, which costs nothing to show, from the calculation, so a list of audits can
// be displayed without running their queries.
class TAuditor : public IAuditor {
public:
    TAuditor(std::string titulo, std::function<ListaItens()> calcular)
        : FTitulo(std::move(titulo)), FCalcular(std::move(calcular)) {}
    std::string Titulo() const override { return FTitulo; }
    // The flag, not an empty list, marks the work as done, so an audit without findings is not run
    // again. If the calculation throws, the flag stays false and the next call tries again. The
    // returned list belongs to the auditor and ends with it.
    const ListaItens& Itens() override {
        if (!FCalculado) {
            FItens = FCalcular();
            FCalculado = true;
        }
        return FItens;
    }

private:
    std::string FTitulo;
    std::function<ListaItens()> FCalcular;
    ListaItens FItens;
    bool FCalculado = false;
};

// Active: not lost, sold, merged or returned.
const char* const BemAtivo = "coalesce(P.SITUACAO, 0) in (0, 4, 5, 6)";
// An end date up to the limit counts as no end date, just like null. The condition works only in a
// query that names the allocation table A.
const char* const AlocAberta = "(A.DATAFINAL is null or A.DATAFINAL <= '1900-01-01')";
// The same rule for the configuration's end date, under the alias C.
const char* const CfgAberta = "(C.DATAFINAL is null or C.DATAFINAL <= '1900-01-01')";

// The query must select NUMEROBEM, ADICAO and DESCRISAO. With 120, 0 and "Torno" the text is "Bem
// 120/0 - Torno".
std::string TextoBem(const kestro::db::SQLDataSet& ds) {
    return fmt::format("Bem {}/{} - {}", ds.FieldByName("NUMEROBEM").AsInteger(), ds.FieldByName("ADICAO").AsInteger(),
                       ds.FieldByName("DESCRISAO").AsString());
}

// TIPODEPRECIACAO 1 decides alone, whatever TIPOCONFIGURACAO holds. For the other types 2 gives
// "Valor Justo", and an empty TIPOCONFIGURACAO counts as 1.
std::string Livro(const kestro::db::SQLDataSet& ds) {
    if (ds.FieldByName("TIPODEPRECIACAO").AsInteger() == 1) return "Fiscal";
    return ds.FieldByName("TIPOCONFIGURACAO").AsInteger(1) == 2 ? "Valor Justo" : "Societário";
}

// Besides the columns TextoBem reads, the row must carry CODIGOBEM, the key that leads from the
// finding back to the asset.
std::shared_ptr<IItemAuditoria> ItemBem(const char* cadastro, const kestro::db::SQLDataSet& ds, const std::string& texto) {
    return std::make_shared<TItem>(cadastro, TextoBem(ds) + ": " + texto,
                                   std::map<std::string, kestro::Value>{{"CodigoBem", ds.FieldByName("CODIGOBEM")}});
}

// Asks Firebird's system catalogue. The name must be given in upper case, as Firebird stores names
// created without quotes that way.
bool TabelaExiste(kestro::db::Database& db, const char* tabela) {
    return db.PegarTemRegistro("RDB$RELATIONS", "RDB$RELATION_NAME", "RDB$RELATION_NAME = :T", {{"T", tabela}});
}

// Allocations without a valid cost centre (or location): the same check on its own columns.
ListaItens AlocacoesSemLugar(kestro::app::Context& ctx, int empresa, const char* coluna, const char* tabela,
                        const char* tipo, const char* inicio, const char* nome) {
    kestro::db::Database& db = ctx.Db();
    // Names of tables and columns cannot be bound as parameters, so they are formatted in; both
    // callers pass literals. TIPO comes back null when the company has no such place. The left
    // join keeps companies without a configuration row: with no row or no start date every open
    // allocation is checked, otherwise only those starting on or after that date, so one that
    // began the day before is skipped.
    const std::string sql = fmt::format(
        "select P.CODIGOBEM, P.NUMEROBEM, P.ADICAO, P.DESCRISAO, A.CODIGOESTAB, A.CONTACTB, A.{0} LUGAR, "
        "(select X.{2} from {1} X where X.CODIGOEMPRESA = A.CODIGOEMPRESA and X.{0} = A.{0}) TIPO "
        "from PATBEMCONTACONTABIL A join PATBEM P on P.CODIGOBEM = A.CODIGOBEM "
        "left join CFGEMPRESAPAT CE on CE.CODIGOEMPRESA = A.CODIGOEMPRESA "
        "where A.CODIGOEMPRESA = :E and {3} and {4} and (CE.{5} is null or A.DATAINICIAL >= CE.{5}) "
        "order by P.NUMEROBEM, P.ADICAO, P.CODIGOBEM, A.CODIGOBEMCONTACONTABIL",
        coluna, tabela, tipo, BemAtivo, AlocAberta, inicio);
    auto ds = db.ExecutarSQL(sql, {{"E", empresa}});
    ListaItens itens;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const std::int64_t lugar = ds->FieldByName("LUGAR").AsInteger(0);
        // An empty code and 0 both mean that no place was given. Otherwise only type 2 passes: a
        // place that was not found reads as 0 and gets the same message as one of another type.
        if (lugar == 0)
            itens.push_back(ItemBem("Alocação", *ds,
                                    fmt::format("alocação na filial {}, conta {} sem {}.",
                                                ds->FieldByName("CODIGOESTAB").AsInteger(),
                                                ds->FieldByName("CONTACTB").AsInteger(), nome)));
        else if (ds->FieldByName("TIPO").AsInteger(0) != 2)
            itens.push_back(ItemBem("Alocação", *ds, fmt::format("{} {} inexistente ou sintético.", nome, lugar)));
    }
    return itens;
}

} // namespace

// The arguments after the company must follow the parameter order of AlocacoesSemLugar: all are
// plain strings, so two swapped names would still compile and fail only when the query runs.
std::unique_ptr<IAuditor> TOvexFactoryAuditoria::AuditorValoresAlocadosCentroCusto(kestro::app::Context& ctx,
                                                                                   int empresa) {
    return std::make_unique<TAuditor>("Alocação por centro de custo: alocações sem centro de custo válido", [&ctx, empresa] {
        return AlocacoesSemLugar(ctx, empresa, "CODIGOCENTROCUSTO", "CENTROCUSTO", "TIPOCENTROCUSTO",
                                 "INICIOUTILCENTROCUSTO", "centro de custo");
    });
}

// Has its own start-of-use column, so a company may be checked for locations from a different day
// than for cost centres.
std::unique_ptr<IAuditor> TOvexFactoryAuditoria::AuditorValoresAlocadosLocalFisico(kestro::app::Context& ctx,
                                                                                   int empresa) {
    return std::make_unique<TAuditor>("Alocação por local físico: alocações sem local físico válido", [&ctx, empresa] {
        return AlocacoesSemLugar(ctx, empresa, "CODIGOLOCALFISICO", "LOCALFISICO", "TIPOLOCALFISICO",
                                 "INICIOUTILLOCALFISICO", "local físico");
    });
}

// Makes two independent tests on each configuration with an accumulated charge above zero, so one
// configuration can give two findings.
std::unique_ptr<IAuditor> TOvexFactoryAuditoria::AuditorSaldoAnterior(kestro::app::Context& ctx, int empresa) {
    return std::make_unique<TAuditor>("Saldos anteriores divergentes do encargo acumulado", [&ctx, empresa] {
        // SALDO adds up the asset's charges of type 6 in the same book as the configuration, and
        // ALOCADO the values of its open allocations. Both are null when there is nothing to add,
        // which the reads below turn into 0.
        auto ds = ctx.Db().ExecutarSQL(
            std::string("select P.CODIGOBEM, P.NUMEROBEM, P.ADICAO, P.DESCRISAO, C.TIPODEPRECIACAO, C.TIPOCONFIGURACAO, "
                        "C.ENCARGOACUMULADO, coalesce(C.VALORRESIDUAL, 0) RESIDUAL, C.VALORSOCIETARIO, "
                        "(select sum(E.VALOR) from PATENCCONTACONTABIL E where E.CODIGOBEM = C.CODIGOBEM and "
                        "E.TIPOENCARGO = 6 and E.TIPODEPRECIACAO = C.TIPODEPRECIACAO and E.TIPOCONFIGURACAO = "
                        "C.TIPOCONFIGURACAO) SALDO, "
                        "(select sum(A.VALOR) from PATBEMCONTACONTABIL A where A.CODIGOBEM = C.CODIGOBEM and ") +
                AlocAberta + ") ALOCADO from PATCFGBEM C join PATBEM P on P.CODIGOBEM = C.CODIGOBEM where "
                "C.CODIGOEMPRESA = :E and " + BemAtivo + " and C.ENCARGOACUMULADO > 0 "
                "order by P.NUMEROBEM, P.ADICAO, P.CODIGOBEM, C.CODIGOCFGBEM",
            {{"E", empresa}});
        ListaItens itens;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            // Both amounts are rounded to two places before the comparison, because sums held as
            // double can differ in the last digits. An accumulated 1000.00 against a posted 980.00
            // is reported, and so is one with nothing posted.
            const double acumulado = kestro::RoundValor(ds->FieldByName("ENCARGOACUMULADO").AsFloat(), 2);
            const double saldo = kestro::RoundValor(ds->FieldByName("SALDO").AsFloat(0), 2);
            if (saldo != acumulado)
                itens.push_back(ItemBem("Configuração Bem", *ds,
                                        fmt::format("saldo anterior lançado {} difere do encargo acumulado {} (livro {}).",
                                                    kestro::FormatarValorBr(saldo), kestro::FormatarValorBr(acumulado),
                                                    Livro(*ds))));
            // The fiscal book is measured by what is allocated, the other books by the value kept
            // in the configuration itself.
            const double valor = ds->FieldByName("TIPODEPRECIACAO").AsInteger() == 1
                                     ? ds->FieldByName("ALOCADO").AsFloat(0)
                                     : ds->FieldByName("VALORSOCIETARIO").AsFloat(0);
            // With a value of 10000.00 and a residual of 1000.00 the limit is 9000.00: an
            // accumulated 9500.00 is reported, exactly 9000.00 is not.
            const double depreciavel = kestro::RoundValor(valor - ds->FieldByName("RESIDUAL").AsFloat(0), 2);
            if (acumulado > depreciavel)
                itens.push_back(ItemBem("Configuração Bem", *ds,
                                        fmt::format("encargo acumulado {} maior que o valor depreciável {} (livro {}).",
                                                    kestro::FormatarValorBr(acumulado),
                                                    kestro::FormatarValorBr(depreciavel), Livro(*ds))));
        }
        return itens;
    });
}

std::unique_ptr<IAuditor> TOvexFactoryAuditoria::AuditorContasPorBem(kestro::app::Context& ctx, int empresa) {
    return std::make_unique<TAuditor>("Contas contábeis de débito do encargo nos bens", [&ctx, empresa] {
        // A control of its own instead of ControlePat, so auditing one company does not switch the
        // company loaded in the shared control.
        TnUtilCFGPat cfg(ctx);
        cfg.SetCodigoEmpresa(empresa);
        // Only open configurations are read. The account type comes from a subselect, so a
        // configuration whose account is not in the chart still yields a row, with a null
        // TIPOCONTA.
        auto ds = ctx.Db().ExecutarSQL(
            std::string("select P.CODIGOBEM, P.NUMEROBEM, P.ADICAO, P.DESCRISAO, C.TIPODEPRECIACAO, C.TIPOCONFIGURACAO, "
                        "coalesce(C.CONTACTBENCARGO, 0) CONTA, (select PE.TIPOCONTA from PLANOESPEC PE where "
                        "PE.CODIGOEMPRESA = C.CODIGOEMPRESA and PE.CONTACTB = C.CONTACTBENCARGO) TIPOCONTA "
                        "from PATCFGBEM C join PATBEM P on P.CODIGOBEM = C.CODIGOBEM where C.CODIGOEMPRESA = :E and ") +
                BemAtivo + " and " + CfgAberta + " order by P.NUMEROBEM, P.ADICAO, P.CODIGOBEM, C.CODIGOCFGBEM",
            {{"E", empresa}});
        ListaItens itens;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const std::int64_t conta = ds->FieldByName("CONTA").AsInteger(0);
            if (conta == 0) {
                // A configuration without an account is a finding only when posting is per item;
                // per ledger account it is passed over. An account that is filled in is tested in
                // both modes.
                if (cfg.ContabilizaPorItem())
                    itens.push_back(ItemBem("Configuração Bem", *ds,
                                            fmt::format("configuração do livro {} sem conta contábil de encargo.", Livro(*ds))));
            } else if (ds->FieldByName("TIPOCONTA").IsNull() || ds->FieldByName("TIPOCONTA").AsInteger() == 1) {
                // A null type means the chart lacks the account and type 1 is the synthetic one;
                // the one message covers both.
                itens.push_back(ItemBem("Configuração Bem", *ds,
                                        fmt::format("conta contábil de encargo {} inexistente ou sintética.", conta)));
            }
        }
        return itens;
    });
}

// Joins two checks in one list: first assets with credits but no purchase document, then purchase
// documents dated after the acquisition. An asset can appear in both only if it has documents of
// some kind, since the first check requires that none of type 0 exists.
std::unique_ptr<IAuditor> TOvexFactoryAuditoria::AuditorDocumentosFiscaisCompra(kestro::app::Context& ctx, int empresa) {
    return std::make_unique<TAuditor>("Documentos fiscais de compra", [&ctx, empresa] {
        kestro::db::Database& db = ctx.Db();
        ListaItens itens;
        // The credit configuration belongs to the PIS/COFINS package; without its table there is
        // nothing to check on that side.
        if (TabelaExiste(db, "PATCFGDACON")) {
            // The exists conditions give one row per asset, however many credit configurations it
            // has. A single configuration of a type other than 1 is enough to require the
            // document.
            auto ds = db.ExecutarSQL(std::string("select P.CODIGOBEM, P.NUMEROBEM, P.ADICAO, P.DESCRISAO from PATBEM P "
                                                 "where P.CODIGOEMPRESA = :E and ") +
                                         BemAtivo +
                                         " and exists (select 1 from PATCFGDACON D where D.CODIGOBEM = P.CODIGOBEM and "
                                         "D.TIPODACONCREDITO <> 1) and not exists (select 1 from PATBEMDOCUMENTOFISCAL X "
                                         "where X.CODIGOBEM = P.CODIGOBEM and X.TIPODOCUMENTO = 0) "
                                         "order by P.NUMEROBEM, P.ADICAO, P.CODIGOBEM",
                                     {{"E", empresa}});
            for (ds->First(); !ds->Eof(); ds->Next())
                itens.push_back(ItemBem("Documento Fiscal", *ds,
                                        "bem com créditos de PIS/COFINS sem documento fiscal de compra."));
        }
        // The joins give one row per purchase document, so an asset with two late documents is
        // reported twice. A null date on either side fails the comparison and drops the row, so
        // both dates printed below are present. A document of the acquisition day itself passes.
        auto ds = db.ExecutarSQL(std::string("select P.CODIGOBEM, P.NUMEROBEM, P.ADICAO, P.DESCRISAO, P.DATAAQUISICAO, "
                                             "D.NUMERONF, D.DATALCTO from PATBEM P join PATBEMDOCUMENTOFISCAL X on "
                                             "X.CODIGOBEM = P.CODIGOBEM and X.TIPODOCUMENTO = 0 join LCTODOCUMENTOFISCAL D "
                                             "on D.CODIGODOCUMENTOFISCAL = X.CODIGODOCUMENTOFISCAL where "
                                             "P.CODIGOEMPRESA = :E and ") +
                                     BemAtivo + " and D.DATALCTO > P.DATAAQUISICAO order by P.NUMEROBEM, P.ADICAO, P.CODIGOBEM",
                                 {{"E", empresa}});
        for (ds->First(); !ds->Eof(); ds->Next())
            itens.push_back(ItemBem("Documento Fiscal", *ds,
                                    fmt::format("documento fiscal {} de {} posterior à aquisição ({}).",
                                                ds->FieldByName("NUMERONF").AsInteger(),
                                                ds->FieldByName("DATALCTO").AsDate().FormatBr(),
                                                ds->FieldByName("DATAAQUISICAO").AsDate().FormatBr())));
        return itens;
    });
}

// Works by account instead of by asset: the accounts come from open allocations of active assets,
// and a table problem on any other account is not listed.
std::unique_ptr<IAuditor> TOvexFactoryAuditoria::AuditorContasContabeisEncargo(kestro::app::Context& ctx, int empresa) {
    return std::make_unique<TAuditor>("Contas contábeis dos lançamentos", [&ctx, empresa] {
        kestro::db::Database& db = ctx.Db();
        // The distinct folds many allocations into their accounts, and the left join keeps
        // accounts that are missing from the chart. The order is by column position,
        // classification first and then account, so changing the select list changes the sorting.
        auto contas = db.ExecutarSQL(
            std::string("select distinct A.CONTACTB, PE.CLASSIFCONTA, PE.DESCRCONTA, (select count(*) from PATTABELACTB T "
                        "where T.CODIGOEMPRESA = A.CODIGOEMPRESA and T.CONTACTB = A.CONTACTB) TEMTABELA "
                        "from PATBEMCONTACONTABIL A join PATBEM P on P.CODIGOBEM = A.CODIGOBEM left join PLANOESPEC PE on "
                        "PE.CODIGOEMPRESA = A.CODIGOEMPRESA and PE.CONTACTB = A.CONTACTB where A.CODIGOEMPRESA = :E and ") +
                BemAtivo + " and " + AlocAberta + " order by 2, 1",
            {{"E", empresa}});
        auto servico = TOvexFactoryContabilizacao::NovoServicoContabilizacao(ctx);
        // Fetched once for the whole company and matched to the accounts in memory, which spares a
        // call for each account.
        const auto problemas = servico->ProblemasTabelas(empresa);
        ListaItens itens;
        for (contas->First(); !contas->Eof(); contas->Next()) {
            const std::int64_t conta = contas->FieldByName("CONTACTB").AsInteger();
            // The keys name the company and the account, not an asset, because the finding
            // concerns the account's table.
            const std::map<std::string, kestro::Value> chaves{{"CodigoEmpresa", empresa}, {"ContaCtb", conta}};
            const std::string nome = fmt::format("Conta {} ({} - {})", conta, contas->FieldByName("CLASSIFCONTA").AsString(),
                                                 contas->FieldByName("DESCRCONTA").AsString());
            // An account without a table gets this one finding, and the problems the service lists
            // for it are skipped.
            if (contas->FieldByName("TEMTABELA").AsInteger() == 0) {
                itens.push_back(std::make_shared<TItem>("Tabela Contábil", nome + " sem tabela contábil patrimonial.", chaves));
                continue;
            }
            for (const auto& p : problemas) {
                if (p.Conta != conta) continue;
                // A problem with Seq 0 gets the account's name in front; the others use their text
                // as it stands. An account with three problems gives three findings.
                itens.push_back(std::make_shared<TItem>("Tabela Contábil", p.Seq == 0 ? nome + ": " + p.Texto : p.Texto,
                                                        chaves));
            }
        }
        return itens;
    });
}

} // namespace pack
