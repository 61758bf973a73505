/*
 * Gathers the purchases, withdrawals and transfers of assets in a period, values them in the
 * chosen depreciation book and reports them by account, with fixed and intangible assets as two
 * groups. ValidarDado turns the parameters into the members that the SQL builders read, so it has
 * to run before them. Executar reads the movements, the assets that have charges, and the charge
 * sums of LerEncargos, then writes the FDados rows with balances from CalculaDepreciacao.
 * CriarRelatorio lays the report out over FDados and so depends on the rows of the last run.
 */
#include "relatorios/OvexDPMovimentacaoGeral.h"
#include "relatorios/RelatorioPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/Field.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/SqlText.h"
#include "kestro/db/Transaction.h"

#include <fmt/format.h>

#include <set>
#include <tuple>

namespace ovex {

using kestro::Date;
using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// GetSQLDados writes these names into the TIPO column and Executar compares the rows with them, so
// both sides share the constants. PERDA, VENDA and DEVOLUÇÃO are spelled out in both places
// instead and have to stay identical there.
const char* const Compra = "COMPRA";
const char* const Origem = "TRANSFERÊNCIA ORIGEM";
const char* const Destino = "TRANSFERÊNCIA DESTINO";

// The movement's place: group, company, branch, asset (and account, for the assets with charges only).
using Chave = std::tuple<int, int, int, std::int64_t>;
using ChaveConta = std::tuple<int, int, int, std::int64_t, std::int64_t>;

} // namespace

// Sets up the in-memory table that Executar fills and the report reads. TIPOMOV is 1 for fixed
// assets and 2 for intangible ones. The two _TOTALIZAR fields hold what a row adds to the totals,
// which may differ from what it shows; left null, the shown field is totalled.
TOvexDPMovimentacaoGeral::TOvexDPMovimentacaoGeral(kestro::app::Context& context) : TnDMPowerParam(context) {
    FDados.CreateDataSet({{.Name = "TIPOMOV", .Type = TnFieldType::Integer},
                          {.Name = "CODIGOEMPRESA", .Type = TnFieldType::Integer},
                          {.Name = "CODIGOESTAB", .Type = TnFieldType::Integer},
                          {.Name = "CODIGOBEM", .Type = TnFieldType::Float},
                          {.Name = "DESCRICAOBEM", .Type = TnFieldType::Text, .Size = 300},
                          {.Name = "NUMEROBEM", .Type = TnFieldType::Float},
                          {.Name = "NUMEROCHAPEIRA", .Type = TnFieldType::Text, .Size = 15},
                          {.Name = "DATAGARANTIA", .Type = TnFieldType::Date},
                          {.Name = "CONTACTB", .Type = TnFieldType::Float},
                          {.Name = "DESCRICAOCONTACTB", .Type = TnFieldType::Text, .Size = 50},
                          {.Name = "DATA", .Type = TnFieldType::Date},
                          {.Name = "AQUISICOES", .Type = TnFieldType::Float},
                          {.Name = "BAIXAS", .Type = TnFieldType::Float},
                          {.Name = "DEPRECIACAO", .Type = TnFieldType::Float},
                          {.Name = "DEPRECIACAO_TOTALIZAR", .Type = TnFieldType::Float},
                          {.Name = "SALDOINICIAL", .Type = TnFieldType::Float},
                          {.Name = "SALDOFINAL", .Type = TnFieldType::Float},
                          {.Name = "SALDOFINAL_TOTALIZAR", .Type = TnFieldType::Float},
                          {.Name = "PERCENTUALENCARGO", .Type = TnFieldType::Float},
                          {.Name = "TAXAENCARGO", .Type = TnFieldType::Float}});
    FDados.SetIndexFieldNames("CODIGOBEM");
    FDados.SetLogChanges(false);
}

void TOvexDPMovimentacaoGeral::GerarPrincAction(kestro::app::ActionList& list,
                                                const kestro::app::ModuleSet& modules,
                                                kestro::app::Context& context) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPMovimentacaoGeral");
    a.Category = "Processos";
    a.Caption = "Movimentação Geral";
    a.CriarMenu = false;
    a.SetControlaDireito(false);
    AddAcaoRelatorio(list, context, "TOvexDPMovimentacaoGeral", "OvexRRMovimentacaoGeral",
                     "Movimentação Geral", 70);
}

// The numbers behind the combo items are read elsewhere in the class: pModelo 2 reduces the report
// to totals, and pOrdem is a position, counted from 1, in the list of sort fields in
// CriarRelatorio. Items added or renumbered here need the same change there.
void TOvexDPMovimentacaoGeral::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Movimentação Geral");
    int ordem = 0;
    p.AddParam({.Alias = "pModelo",
                .Caption = "Modelo",
                .Kind = TnParamKind::Combo,
                .Items = "Analítico=1;Sintético=2;",
                .Required = true,
                .Order = ordem++});
    p.AddParam({.Alias = "pFormaDeprec",
                .Caption = "Forma de Depreciação",
                .Kind = TnParamKind::Combo,
                .Items = "Fiscal=0;Societário=1;Valor Justo=2;",
                .Required = true,
                .Order = ordem++});
    p.AddParam({.Alias = "pDataInicial",
                .Caption = "Data Inicial",
                .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA",
                .Required = true,
                .Order = ordem++});
    p.AddParam({.Alias = "pDataFinal",
                .Caption = "Data Final",
                .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA",
                .Required = true,
                .Order = ordem++});
    p.AddParam({.Alias = "pCodigoEmpresa",
                .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA",
                .Multiple = true,
                .Order = ordem++});
    p.AddParam({.Alias = "pCodigoEstab",
                .Kind = TnParamKind::Estab,
                .Dictionary = "CODIGOESTAB",
                .Multiple = true,
                .Order = ordem++});
    p.AddParam({.Alias = "pContaCtbImo",
                .Caption = "Conta Contábil Imobilizado",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTBIMOB",
                .Multiple = true,
                .Order = ordem++});
    p.AddParam({.Alias = "pContaCtbInt",
                .Caption = "Conta Contábil Intangível",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTB",
                .Multiple = true,
                .Order = ordem++});
    p.AddParam({.Alias = "pListarTaxaEncargo",
                .Caption = "Listar Taxa Encargo",
                .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO",
                .Default = "0", // the unticked box the person sees
                .Required = true,
                .Hint = "Listar coluna Taxa Encargo",
                .Order = ordem++});
    p.AddParam(
        {.Alias = "pOrdem",
         .Caption = "Ordem",
         .Kind = TnParamKind::Combo,
         .Items = "Código do Bem=1;Número Chapeira=2;Data Movimentação=3;Valor Saldo Final=4;Data Garantia=5;"
                  "Número Bem=6;",
         .Required = true,
         .Order = ordem++});
}

void TOvexDPMovimentacaoGeral::DataModuleCreate() {
    SetNaoCriarTrans(true);
    SugerirEmpresaEmUso(*this); // cleared, the report takes every company
}

// Copies the parameters into the members used by the queries and the report. An unreadable model
// becomes 0, and as CriarRelatorio tests only for 2, it prints the detailed report. The 0 put in
// place of missing intangible accounts is a marker that FiltroGrupo and CriarRelatorio test for by
// its exact text.
void TOvexDPMovimentacaoGeral::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    LerPeriodoRelatorio(*this, FDataInicial, FDataFinal);
    FModelo = int(kestro::ParseInteiroBr(kestro::Trim(Param("pModelo"))).value_or(0));
    FFormaDeprec = int(kestro::ParseInteiroBr(kestro::Trim(Param("pFormaDeprec"))).value_or(0));
    // A form that names no book reads the fiscal one, as an unreadable form reads 0.
    if (!pack::LerLivro(FFormaDeprec)) FFormaDeprec = 0;
    FEmpresas = kestro::Trim(Param("pCodigoEmpresa"));
    FEstabs = kestro::Trim(Param("pCodigoEstab"));
    FContasImo = kestro::Trim(Param("pContaCtbImo"));
    FContasInt = kestro::Trim(Param("pContaCtbInt"));
    // Without intangible accounts the intangible group stays empty.
    if (FContasInt.empty()) FContasInt = "0";
    // The conditions built here are thrown away. The call puts each selection through the same
    // function the queries use later, so one that it rejects stops the process before anything is
    // read.
    for (const std::string* sel : {&FEmpresas, &FEstabs, &FContasImo, &FContasInt})
        kestro::db::FilterInterval("X", *sel);
}

std::string TOvexDPMovimentacaoGeral::GetFiltroSQLTipoDepreciacao() const {
    return pack::SqlCondicaoLivro("PCFGB", Livro());
}

// Gives the highest configuration key among those of the asset that start or end in the period.
// The subquery refers to the asset as P, so it works only inside a statement that has PATBEM under
// that alias, as the joins of Juncoes do.
std::string TOvexDPMovimentacaoGeral::GetSQLInConfigBem() const {
    return "(select max(PCFGI.CODIGOCFGBEM + 0) from PATCFGBEM PCFGI where PCFGI.CODIGOBEM = P.CODIGOBEM and "
           "(PCFGI.DATAINICIAL between :PDATAINICIAL and :PDATAFINAL or PCFGI.DATAFINAL between "
           ":PDATAINICIAL and "
           ":PDATAFINAL))";
}

// Restricts a query to the accounts of one group. With intangible account 50 and no fixed-asset
// accounts, group 2 takes 50 and group 1 takes everything else; with neither given, group 1 has no
// restriction. The text carries its own leading and, which is why it can be appended straight to a
// where clause; the negated form asks for the bare condition and adds the and itself.
std::string TOvexDPMovimentacaoGeral::FiltroGrupo(int tipoMov, const std::string& coluna) const {
    if (tipoMov == 2) return kestro::db::FilterInterval(coluna, FContasInt);
    if (!FContasImo.empty()) return kestro::db::FilterInterval(coluna, FContasImo);
    // No fixed-asset accounts: every account but the intangible ones, so no asset is in both groups.
    if (FContasInt == "0") return "";
    return " and not " + kestro::db::FilterInterval(coluna, FContasInt, kestro::db::FilterKind::Numerico,
                                                    kestro::db::FilterMode::Isolado);
}

namespace {

// What every row takes from the asset, its account and its configurations: the book's latest
// configuration (its method and corporate value value the amounts) and the one that starts or ends
// in the period (its rate is shown).
std::string Juncoes(const std::string& configBem, const std::string& livro, const std::string& empresa) {
    // CV is an inner join, so an asset without a configuration in the book drops out of the
    // report; CI is a left join, so one without a configuration in the period stays, with an empty
    // rate. The condition passed as livro must be written for the alias PCFGB, as
    // GetFiltroSQLTipoDepreciacao does.
    return fmt::format(
        "join PATBEM P on P.CODIGOBEM = M.CODIGOBEM "
        "join PLANOESPEC PL on PL.CODIGOEMPRESA = M.CODIGOEMPRESA and PL.CONTACTB = M.CONTACTB "
        "join PATCFGBEM CV on CV.CODIGOCFGBEM = (select max(PCFGB.CODIGOCFGBEM + 0) from PATCFGBEM PCFGB "
        "where PCFGB.CODIGOBEM = P.CODIGOBEM and {1}) "
        "left join PATCFGBEM CI on CI.CODIGOCFGBEM = {0} and CI.CODIGOEMPRESA = {2}",
        configBem, livro, empresa);
}

} // namespace

std::string TOvexDPMovimentacaoGeral::GetSQLDados() const {
    // One member per kind of movement, each row of its own (union all): two equal movements stay two.
    const std::string periodo = "between :PDATAINICIAL and :PDATAFINAL";
    // A purchase is an account row that starts on the asset's acquisition date. In a transfer the
    // origin is the row the transfer points to, and the destination is the row that names it in
    // CODIGOORIGEM and starts on the transfer day. A withdrawal of a type other than 2, 3 or 7
    // gets an empty TIPO: it is still listed, but Executar counts it neither as acquisition nor as
    // withdrawal.
    const std::string movimentos = fmt::format(
        "select D.CODIGOEMPRESA, D.CODIGOBEM, '{0}' TIPO, D.DATAINICIAL DATA, D.CODIGOESTAB, D.CONTACTB, "
        "D.VALOR "
        "from PATBEMCONTACONTABIL D join PATBEM PA on PA.CODIGOBEM = D.CODIGOBEM and D.DATAINICIAL = "
        "PA.DATAAQUISICAO "
        "where D.DATAINICIAL {3} "
        "union all select D.CODIGOEMPRESA, D.CODIGOBEM, case BX.TIPOBAIXA when 2 then 'PERDA' when 3 then "
        "'VENDA' "
        "when 7 then 'DEVOLUÇÃO' else '' end, BX.DATABAIXA, D.CODIGOESTAB, D.CONTACTB, BX.VALOR "
        "from PATBEMCONTACONTABIL D join PATBAIXABEMCONTACONTABIL BX on BX.CODIGOBEMCONTACONTABIL = "
        "D.CODIGOBEMCONTACONTABIL where BX.DATABAIXA {3} "
        "union all select D.CODIGOEMPRESA, D.CODIGOBEM, '{1}', TRA.DATATRANSF, D.CODIGOESTAB, D.CONTACTB, "
        "D.VALOR "
        "from PATBEMCONTACONTABIL D join PATTRANSFBEMCONTACONTABIL TRA on TRA.CODIGOBEMCONTACONTABIL = "
        "D.CODIGOBEMCONTACONTABIL where TRA.DATATRANSF {3} "
        "union all select D.CODIGOEMPRESA, D.CODIGOBEM, '{2}', D.DATAINICIAL, D.CODIGOESTAB, D.CONTACTB, "
        "D.VALOR "
        "from PATBEMCONTACONTABIL D join PATTRANSFBEMCONTACONTABIL TRA on TRA.CODIGOBEMCONTACONTABIL = "
        "D.CODIGOORIGEM "
        "and TRA.DATATRANSF = D.DATAINICIAL where TRA.DATATRANSF {3}",
        Compra, Origem, Destino, periodo);
    // Both groups run the same statement and differ in the TIPOMOV number and the account filter,
    // so a column or join changed here changes for both and the two sides of the union keep
    // matching columns.
    auto metade = [&](int tipoMov) {
        return fmt::format(
            "select {0} TIPOMOV, M.CODIGOEMPRESA, M.CODIGOBEM, P.DESCRISAO DESCRICAOBEM, P.NUMEROBEM, "
            "P.NUMEROCHAPEIRA, P.DATAGARANTIA, M.TIPO, M.DATA, M.CODIGOESTAB, M.CONTACTB, PL.DESCRCONTA, "
            "PL.TAXAENCARGO, M.VALOR, CI.PERCENTUALENCARGO, P.VALOR PVALOR, CV.TIPODEPRECIACAO METODO, "
            "CV.VALORSOCIETARIO VS from ({1}) M {2} where 1 = 1{3}{4}{5}",
            tipoMov, movimentos,
            Juncoes(GetSQLInConfigBem(), GetFiltroSQLTipoDepreciacao(), "M.CODIGOEMPRESA"),
            kestro::db::FilterInterval("M.CODIGOEMPRESA", FEmpresas),
            kestro::db::FilterInterval("M.CODIGOESTAB", FEstabs), FiltroGrupo(tipoMov, "M.CONTACTB"));
    };
    return metade(1) + " union all " + metade(2);
}

// Finds the assets with charges starting or ending in the period, including those that had no
// movement. An asset has many charge rows, so distinct reduces them to one per branch and account;
// adding a column that varies by charge, such as its date, would bring the repeats back. Executar
// drops the places already covered by a movement.
std::string TOvexDPMovimentacaoGeral::GetSQLDadosEncargos() const {
    auto metade = [&](int tipoMov) {
        return fmt::format(
            "select distinct {0} TIPOMOV, M.CODIGOEMPRESA, M.CODIGOBEM, P.DESCRISAO DESCRICAOBEM, "
            "P.NUMEROBEM, P.NUMEROCHAPEIRA, P.DATAGARANTIA, M.CODIGOESTAB, M.CONTACTB, PL.DESCRCONTA, "
            "PL.TAXAENCARGO, CI.PERCENTUALENCARGO, P.VALOR PVALOR, CV.TIPODEPRECIACAO METODO, "
            "CV.VALORSOCIETARIO VS from PATENCCONTACONTABIL M {1} where (M.DATAINICIAL between "
            ":PDATAINICIAL and :PDATAFINAL or M.DATAFINAL between :PDATAINICIAL and :PDATAFINAL) and {2}"
            "{3}{4}{5}",
            tipoMov, Juncoes(GetSQLInConfigBem(), GetFiltroSQLTipoDepreciacao(), "M.CODIGOEMPRESA"),
            pack::SqlCondicaoLivro("M", Livro()), kestro::db::FilterInterval("M.CODIGOEMPRESA", FEmpresas),
            kestro::db::FilterInterval("M.CODIGOESTAB", FEstabs), FiltroGrupo(tipoMov, "M.CONTACTB"));
    };
    return metade(1) + " union all " + metade(2);
}

// Reads the charges once, per asset, so that CalculaDepreciacao needs no query for each row. The
// map is cleared first because the same object can run again with another period or book. The sums
// are bound to FDataInicial and FDataFinal and serve only those dates.
void TOvexDPMovimentacaoGeral::LerEncargos() {
    FEncargos.clear();
    kestro::db::Database& db = GetContext().Db();
    const kestro::db::NamedParams p{{"I", FDataInicial}, {"F", FDataFinal}};
    const std::string livro = pack::SqlCondicaoLivro("E", Livro());
    const std::string empresas = kestro::db::FilterInterval("E.CODIGOEMPRESA", FEmpresas);
    auto somas = db.ExecutarSQL("select E.CODIGOBEM, sum(case when E.DATAINICIAL < :I then E.VALOR end), "
                                "count(case when E.DATAINICIAL < :I "
                                "then 1 end), sum(case when E.DATAINICIAL between :I and :F then E.VALOR "
                                "end), sum(case when E.DATAINICIAL < "
                                ":F then E.VALOR end), count(case when E.DATAINICIAL < :F then 1 end) from "
                                "PATENCCONTACONTABIL E where "
                                "E.TIPOENCARGO = 1 and " +
                                    livro + empresas + " group by E.CODIGOBEM",
                                p);
    // A sum over no rows is null, which reads like charges adding up to zero. The counts keep the
    // two apart, and CalculaDepreciacao needs that to choose between the full base and 0.
    for (somas->First(); !somas->Eof(); somas->Next()) {
        Encargos& e = FEncargos[somas->Field(0).AsInteger()];
        e.Antes = somas->Field(1).AsFloat();
        e.TemAntes = somas->Field(2).AsInteger() > 0;
        e.NoPeriodo = somas->Field(3).AsFloat();
        e.AteFim = somas->Field(4).AsFloat();
        e.TemAteFim = somas->Field(5).AsInteger() > 0;
    }
    // A transferred asset's charges split at the transfer: read by the day they start.
    auto transferidos = db.ExecutarSQL(
        "select E.CODIGOBEM, E.DATAINICIAL, sum(E.VALOR) from PATENCCONTACONTABIL E where E.TIPOENCARGO = 1 "
        "and " +
            livro + empresas +
            " and E.DATAINICIAL between :I and :F and exists (select 1 from PATTRANSFBEMCONTACONTABIL T join "
            "PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL where A.CODIGOBEM "
            "= "
            "E.CODIGOBEM and T.DATATRANSF between :I and :F) group by E.CODIGOBEM, E.DATAINICIAL",
        p);
    // PorInicio is filled only for assets transferred in the period, the ones whose depreciation
    // Executar asks for in parts. The key is the day number, so the part before and the part after
    // a transfer can be cut by range.
    for (transferidos->First(); !transferidos->Eof(); transferidos->Next())
        FEncargos[transferidos->Field(0).AsInteger()].PorInicio[transferidos->Field(1).AsDate().Days()] +=
            transferidos->Field(2).AsFloat();
}

// With soma true the result is the sum of the charges; with false it is base less that sum. Which
// dates are given selects the stretch: both for a span, de alone for everything before the period,
// ate alone for everything up to its end. Given alone, a date is not read, only tested for
// presence, so it has to be the period's own. An asset without charges gives 0 either way.
double TOvexDPMovimentacaoGeral::CalculaDepreciacao(bool soma, std::int64_t bem, double base, const Date* de,
                                                    const Date* ate) const {
    auto it = FEncargos.find(bem);
    if (it == FEncargos.end()) return 0;
    const Encargos& e = it->second;
    double total = 0;
    bool achou = true;
    if (de && ate) {
        // The whole period is answered from the stored sum, which exists for every asset with
        // charges. Any other span adds up PorInicio, both ends included. When a transfer falls on
        // the first day, the origin's span ends before it starts, so the loop does not run and the
        // result is 0.
        if (*de == FDataInicial && *ate == FDataFinal)
            total = e.NoPeriodo;
        else
            for (auto p = e.PorInicio.lower_bound(de->Days());
                 p != e.PorInicio.end() && p->first <= ate->Days(); ++p)
                total += p->second;
    } else if (de) {
        total = e.Antes;
        achou = e.TemAntes;
    } else if (ate) {
        total = e.AteFim;
        achou = e.TemAteFim;
    }
    // With a base of 1000 and 300 charged before the period, the opening balance is 700. With no
    // earlier charge it is 0 and not 1000, so an asset bought in the period does not count its
    // value both as opening balance and as acquisition.
    if (soma) return total;
    return achou ? base - total : 0;
}

// Fills FDados in two stages: one row per movement, then one row for each place and account that
// has charges but no movement. FDados is emptied first, so a second run does not add to the first.
void TOvexDPMovimentacaoGeral::Executar() {
    TnDMPowerParam::Executar();
    FDados.EmptyDataSet();
    FDados.DisableControls();
    // The controls come back on even when a query or a row throws.
    struct Fim {
        kestro::TnClientDataSet& D;
        ~Fim() { D.EnableControls(); }
    } fim{FDados};
    kestro::db::Database& db = GetContext().Db();
    const kestro::db::NamedParams periodo{{"PDATAINICIAL", FDataInicial}, {"PDATAFINAL", FDataFinal}};
    std::unique_ptr<kestro::db::SQLDataSet> movimentos, comEncargos;
    {
        // The three readings are taken under one guard because their rows are matched by asset
        // afterwards; a movement or charge recorded between them would give balances that do not
        // agree.
        const kestro::db::LeituraGuard leitura(db);
        movimentos = db.ExecutarSQL(GetSQLDados(), periodo);
        comEncargos = db.ExecutarSQL(GetSQLDadosEncargos(), periodo);
        LerEncargos();
    }
    // The asset's amounts in the book: method 1 its own, the others a share of the corporate value.
    auto noLivro = [](const kestro::db::SQLDataSet& d, double valor) {
        // In an asset worth 1000 with a corporate value of 800, a movement of 250 becomes 800 *
        // 250 / 1000 = 200. With an asset value of 0 the share cannot be worked out, and the whole
        // corporate value is taken.
        if (d.FieldByName("METODO").AsInteger() == 1) return valor;
        const double pvalor = d.FieldByName("PVALOR").AsFloat();
        const double vs = d.FieldByName("VS").AsFloat();
        return pvalor != 0 ? vs * valor / pvalor : vs;
    };
    auto base = [&](const kestro::db::SQLDataSet& d) {
        return noLivro(d, d.FieldByName("PVALOR").AsFloat());
    };
    // Opens a new FDados row and copies what both kinds of row have in common. It does not post,
    // so the caller has to set the amounts and post before the next call.
    auto comuns = [&](const kestro::db::SQLDataSet& d) {
        FDados.Append();
        for (const char* campo :
             {"TIPOMOV", "CODIGOEMPRESA", "CODIGOESTAB", "CODIGOBEM", "DESCRICAOBEM", "NUMEROBEM",
              "NUMEROCHAPEIRA", "CONTACTB", "PERCENTUALENCARGO", "TAXAENCARGO"})
            FDados.FieldByName(campo).SetValue(d.FieldByName(campo));
        FDados.FieldByName("DESCRICAOCONTACTB").SetValue(d.FieldByName("DESCRCONTA"));
        if (!d.FieldByName("DATAGARANTIA").IsNull())
            FDados.FieldByName("DATAGARANTIA").SetValue(d.FieldByName("DATAGARANTIA"));
    };

    std::set<Chave> baixados; // places an asset left in the period: its purchase is totalled there
    std::set<ChaveConta> comMovimento;
    // A first pass over all movements is needed because the rows come in no set order: whether a
    // purchase enters the totals depends on a withdrawal or transfer that may come later in the
    // result.
    for (movimentos->First(); !movimentos->Eof(); movimentos->Next()) {
        const kestro::db::SQLDataSet& d = *movimentos;
        const std::string tipo = d.FieldByName("TIPO").AsString();
        const Chave chave{
            int(d.FieldByName("TIPOMOV").AsInteger()), int(d.FieldByName("CODIGOEMPRESA").AsInteger()),
            int(d.FieldByName("CODIGOESTAB").AsInteger()), d.FieldByName("CODIGOBEM").AsInteger()};
        // Any named movement other than a purchase marks the place, the destination of a transfer
        // included. Movements with an empty TIPO do not, so they leave the purchase in the totals.
        if (tipo != Compra && !tipo.empty()) baixados.insert(chave);
        comMovimento.insert(std::tuple_cat(chave, std::tuple(d.FieldByName("CONTACTB").AsInteger())));
    }
    for (movimentos->First(); !movimentos->Eof(); movimentos->Next()) {
        const kestro::db::SQLDataSet& d = *movimentos;
        const std::string tipo = d.FieldByName("TIPO").AsString();
        const std::int64_t bem = d.FieldByName("CODIGOBEM").AsInteger();
        const Date data = d.FieldByName("DATA").AsDate();
        const double valor = noLivro(d, d.FieldByName("VALOR").AsFloat());
        const double b = base(d);
        comuns(d);
        FDados.FieldByName("DATA").SetAsDate(data);
        // The opening balance comes from the charges alone, computed per asset and not per branch
        // or account. A transfer destination replaces it further down.
        double saldoInicial = CalculaDepreciacao(false, bem, b, &FDataInicial, nullptr);
        const double aquisicoes = (tipo == Compra || tipo == Destino) ? valor : 0;
        const double baixas =
            (tipo == "PERDA" || tipo == "VENDA" || tipo == "DEVOLUÇÃO" || tipo == Origem) ? valor : 0;
        double depreciacao = 0, saldoFinal = 0;
        // Charges belong to the asset as a whole, so a transfer on the 16th of a month-long period
        // gives the origin those starting from the 1st to the 15th and the destination those from
        // the 16th on. No charge is counted on both sides.
        if (tipo == Origem) {
            // The origin held the asset until the day before the transfer.
            const Date vespera = data.AddDays(-1);
            depreciacao = CalculaDepreciacao(true, bem, b, &FDataInicial, &vespera);
        } else if (tipo == Destino) {
            depreciacao = CalculaDepreciacao(true, bem, b, &data, &FDataFinal);
        } else {
            depreciacao = CalculaDepreciacao(true, bem, b, &FDataInicial, &FDataFinal);
        }
        // The destination receives the asset at its full value, so its closing balance takes off
        // all depreciation so far, including what the origin had charged: 1000 less 350 is 650.
        // Its opening balance is 0 because the asset was not there when the period began.
        if (tipo == Destino) {
            saldoFinal = aquisicoes - baixas - CalculaDepreciacao(true, bem, b, nullptr, &FDataFinal);
            saldoInicial = 0;
        } else {
            saldoFinal = saldoInicial + aquisicoes - baixas - depreciacao;
        }
        // A withdrawal takes out the full value while the opening balance is already net of
        // depreciation: 700 - 1000 - 50 gives -350. The asset is gone, so its balance is shown as
        // 0.
        if (saldoFinal < 0) saldoFinal = 0;
        FDados.FieldByName("SALDOINICIAL").SetAsFloat(saldoInicial);
        FDados.FieldByName("AQUISICOES").SetAsFloat(aquisicoes);
        FDados.FieldByName("BAIXAS").SetAsFloat(baixas);
        FDados.FieldByName("DEPRECIACAO").SetAsFloat(depreciacao);
        FDados.FieldByName("SALDOFINAL").SetAsFloat(saldoFinal);
        // A purchase whose asset also left in the period is totalled on the row where it left.
        const Chave chave{int(d.FieldByName("TIPOMOV").AsInteger()),
                          int(d.FieldByName("CODIGOEMPRESA").AsInteger()),
                          int(d.FieldByName("CODIGOESTAB").AsInteger()), bem};
        // Bought for 1000 and sold in the same period with 50 of depreciation, an asset has two
        // rows that each show the 50. The purchase row adds 0 to the totals and the sale row adds
        // its 50, so the total is 50 and not 100; the purchase's closing balance of 950 is left
        // out too.
        const bool zerar = tipo == Compra && baixados.count(chave);
        FDados.FieldByName("DEPRECIACAO_TOTALIZAR").SetAsFloat(zerar ? 0 : depreciacao);
        FDados.FieldByName("SALDOFINAL_TOTALIZAR").SetAsFloat(zerar ? 0 : saldoFinal);
        FDados.Post();
    }
    // These rows have no DATA, as no movement dates them, and leave both _TOTALIZAR fields null,
    // so the report totals the amounts they show.
    for (comEncargos->First(); !comEncargos->Eof(); comEncargos->Next()) {
        const kestro::db::SQLDataSet& d = *comEncargos;
        const ChaveConta chave{int(d.FieldByName("TIPOMOV").AsInteger()),
                               int(d.FieldByName("CODIGOEMPRESA").AsInteger()),
                               int(d.FieldByName("CODIGOESTAB").AsInteger()),
                               d.FieldByName("CODIGOBEM").AsInteger(), d.FieldByName("CONTACTB").AsInteger()};
        // The key includes the account here, unlike the one for purchases: an asset that moved
        // under one account still gets a row for charges under another.
        if (comMovimento.count(chave)) continue;
        const std::int64_t bem = d.FieldByName("CODIGOBEM").AsInteger();
        const double b = base(d);
        comuns(d);
        const double saldoInicial = CalculaDepreciacao(false, bem, b, &FDataInicial, nullptr);
        const double depreciacao = CalculaDepreciacao(true, bem, b, &FDataInicial, &FDataFinal);
        FDados.FieldByName("SALDOINICIAL").SetAsFloat(saldoInicial);
        FDados.FieldByName("DEPRECIACAO").SetAsFloat(depreciacao);
        FDados.FieldByName("AQUISICOES").SetAsFloat(0);
        FDados.FieldByName("BAIXAS").SetAsFloat(0);
        FDados.FieldByName("SALDOFINAL").SetAsFloat(std::max(0.0, saldoInicial - depreciacao));
        FDados.Post();
    }
    FDados.First();
    MsgTree(kestro::ntMsgInformacao, fmt::format("Linhas da movimentação: {}", FDados.RecordCount()));
}

std::vector<kestro::TnRelatorioInfo> TOvexDPMovimentacaoGeral::PegarRelatorios() {
    return {{"OvexRRMovimentacaoGeral", "Movimentação Geral"}};
}

// Returns null for a report name it does not know. The selection lines show what the run used,
// except that the 0 marking absent intangible accounts is shown as blank.
std::unique_ptr<kestro::TnRelatorio> TOvexDPMovimentacaoGeral::CriarRelatorio(std::string_view nome) {
    if (!kestro::SameText(nome, "OvexRRMovimentacaoGeral")) return nullptr;
    const bool analitico = FModelo != 2;
    auto r = NovoRelatorioPat(
        *this, "OvexRRMovimentacaoGeral", "Movimentação Geral", FDataInicial, FDataFinal,
        std::string(pack::NomeLivro(Livro())) + (analitico ? " - Analítico" : " - Sintético"),
        {{"Empresas", FEmpresas},
         {"Filiais", FEstabs},
         {"Contas do imobilizado", FContasImo},
         {"Contas do intangível", FContasInt == "0" ? "" : FContasInt}});
    r->Paisagem = true;
    kestro::TnBandaRelatorio& b = r->AddBanda(FDados);
    const char* ordens[] = {"CODIGOBEM", "NUMEROCHAPEIRA", "DATA", "SALDOFINAL", "DATAGARANTIA", "NUMEROBEM"};
    const int ordem = int(kestro::ParseInteiroBr(kestro::Trim(Param("pOrdem"))).value_or(1));
    // The group fields must lead the index, since the headers and totals break wherever TIPOMOV or
    // CONTACTB changes from one row to the next. Choice 4 gives
    // TIPOMOV;CONTACTB;SALDOFINAL;CODIGOBEM, where the asset settles ties; a number outside 1 to 6
    // falls back to the order by asset.
    b.IndexFieldNames =
        std::string("TIPOMOV;CONTACTB;") + ordens[ordem >= 1 && ordem <= 6 ? ordem - 1 : 0] + ";CODIGOBEM";
    b.SomenteTotais = !analitico;
    b.Grupos = {{.Campos = "TIPOMOV",
                 .Cabecalho =
                     [](const kestro::TnClientDataSet& ds) {
                         return ds.FieldByName("TIPOMOV").AsInteger() == 2 ? std::string("Intangível")
                                                                           : std::string("Imobilizado");
                     },
                 .Rodape =
                     [](const kestro::TnClientDataSet& ds) {
                         return ds.FieldByName("TIPOMOV").AsInteger() == 2 ? std::string("Total Intangível")
                                                                           : std::string("Total Imobilizado");
                     }},
                {.Campos = "CONTACTB",
                 .Cabecalho =
                     [](const kestro::TnClientDataSet& ds) {
                         return "Conta Contábil: " + ds.FieldByName("CONTACTB").AsString() + " - " +
                                ds.FieldByName("DESCRICAOCONTACTB").AsString();
                     },
                 .Rodape =
                     [](const kestro::TnClientDataSet& ds) {
                         return "Total da Conta " + ds.FieldByName("CONTACTB").AsString() + " - " +
                                ds.FieldByName("DESCRICAOCONTACTB").AsString();
                     }}};
    b.TotalGeral = "Total Geral";
    // Makes the function that supplies a column's contribution to the totals. It tests for null
    // and not for zero, because a purchase excluded from the totals holds a real 0 that must not
    // be replaced by the amount shown.
    auto ou = [](const char* totalizar, const char* campo) {
        return [totalizar, campo](const kestro::TnClientDataSet& ds) {
            const kestro::TnField& t = ds.FieldByName(totalizar);
            return t.IsNull() ? ds.FieldByName(campo).AsFloat() : t.AsFloat();
        };
    };
    using kestro::TnColunaRelatorio;
    b.Colunas = {
        {.Campo = "NUMEROBEM", .Titulo = "Bem", .Largura = 8, .Formato = "0"},
        {.Campo = "NUMEROCHAPEIRA", .Titulo = "Chapeira", .Largura = 10},
        {.Campo = "DESCRICAOBEM", .Titulo = "Descrição", .Largura = 30},
        {.Campo = "DATA", .Titulo = "Data", .Largura = 10, .Formato = "dd/mm/yyyy"},
        {.Campo = "CODIGOESTAB", .Titulo = "Filial", .Largura = 5, .Formato = "0"},
        {.Campo = "SALDOINICIAL",
         .Titulo = "Saldo Inicial",
         .Largura = 13,
         .Formato = "#,##0.00",
         .Totalizar = true},
        {.Campo = "AQUISICOES",
         .Titulo = "Aquisições",
         .Largura = 13,
         .Formato = "#,##0.00",
         .Totalizar = true},
        {.Campo = "BAIXAS", .Titulo = "Baixas", .Largura = 13, .Formato = "#,##0.00", .Totalizar = true},
        {.Campo = "DEPRECIACAO",
         .Titulo = "Depreciação",
         .Largura = 13,
         .Formato = "#,##0.00",
         .Totalizar = true,
         .ValorTotal = ou("DEPRECIACAO_TOTALIZAR", "DEPRECIACAO")},
        {.Campo = "SALDOFINAL",
         .Titulo = "Saldo Final",
         .Largura = 13,
         .Formato = "#,##0.00",
         .Totalizar = true,
         .ValorTotal = ou("SALDOFINAL_TOTALIZAR", "SALDOFINAL")}};
    // The rate column goes last and only on request. TAXAENCARGO is filled in FDados either way,
    // so the choice affects the layout and not the data.
    if (kestro::Trim(Param("pListarTaxaEncargo")) == "1")
        b.Colunas.push_back(
            {.Campo = "TAXAENCARGO", .Titulo = "Taxa Encargo", .Largura = 9, .Formato = "0.00 %"});
    return r;
}

KESTRO_REGISTER_CLASS(TOvexDPMovimentacaoGeral, Process)

} // namespace ovex
