/*
 * Turns an asset's credit configuration into monthly PIS/COFINS rows, one per instalment and
 * branch, and also clears, recodes and reads them. Generation loads the asset, deletes the rows
 * from the given month on, works out the quotas in cents and inserts the new rows. When typed
 * codes are to be kept, they must be read before that delete, because the rows are their source.
 * PATCREDITODACONCST holds the codes of instalments that went away, and the operations that write
 * PATCREDITODACON keep it in step.
 */
#include "pack/creditos/OvexServicosDACON.h"

#include "pack/encargos/Centavos.h"
#include "pack/encargos/DadosBem.h"
#include "pack/encargos/RepositorioConfiguracao.h"

#include "kestro/app/Context.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"
#include "kestro/db/Statement.h"
#include "kestro/db/Transaction.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace pack {

namespace {

using kestro::Date;
using kestro::Value;

// Rates in hundredths of a percent, so a quota times the rate is exact.
constexpr std::int64_t PisCentesimos = 165;
constexpr std::int64_t CofinsCentesimos = 760;

// One row of PATCFGDACON with its nulls settled: a missing rule becomes 1, a missing date the zero
// date and a missing base 0 cents. The two codes keep their null, which reaches the instalments as
// null.
struct CfgDacon {
    int Regra = 1;
    Date Inicio, Fim;
    std::int64_t Base = 0; // cents
    Value CstPis, CstCofins;
};

std::optional<CfgDacon> LerConfiguracao(kestro::db::Database& db, std::int64_t codigoBem) {
    auto ds =
        db.ExecutarSQL("select TIPODACONCREDITO, DATAINICIAL, DATAFINAL, BASECALCULO, CDSITUATRIBUTPIS, "
                       "CDSITUATRIBUTCOFINS from PATCFGDACON where CODIGOBEM = :CODIGOBEM",
                       {{"CODIGOBEM", codigoBem}});
    if (ds->RecordCount() == 0) return std::nullopt;
    CfgDacon c;
    c.Regra = ds->Field(0).IsNull() ? 1 : int(ds->Field(0).AsInteger());
    if (!ds->Field(1).IsNull()) c.Inicio = ds->Field(1).AsDate();
    if (!ds->Field(2).IsNull()) c.Fim = ds->Field(2).AsDate();
    c.Base = ds->Field(3).IsNull() ? 0 : Centavos(ds->Field(3).AsFloat());
    c.CstPis = ds->Field(4);
    c.CstCofins = ds->Field(5);
    return c;
}

// Instalments of the fixed rules; 0 for the rules that follow the depreciation.
int ParcelasDaRegra(int regra, const CfgDacon& c) {
    // For rules 2, 3, 4, 5 and 8, IncrementoMesesDataFinal gives one month less than the count
    // here, since the start month is already in the span: 12 here, 11 there. Change both together,
    // or the end date cuts instalments off.
    switch (regra) {
    case 2:
        return 12;
    case 3:
        return 24;
    case 4:
        return 48;
    case 5:
        return 1;
    case 8:
        return 6;
    case 9:
        // Both end months count: January to March is a difference of 2 and so 3 instalments. Gerar
        // turns away an empty or reversed span first.
        return kestro::MonthIndexDiff(c.Inicio, c.Fim) + 1;
    default:
        return 0;
    }
}

bool PorDepreciacao(int regra) {
    return regra == 6 || regra == 7;
}

// The value the asset holds in each branch on the day (a merged asset holds nothing after the
// merge), by branch code.
std::map<int, std::int64_t> ValorPorFilial(const DadosBem& dados, Date dia) {
    std::map<int, std::int64_t> out;
    if (dados.Aglutinacao && dia >= *dados.Aglutinacao) return out;
    // Only positive values enter, and allocations of the same branch add up, so a map that is not
    // empty has a positive total for Repartir to divide by.
    for (const auto& a : dados.Alocacoes)
        if (a.VigenteEm(dia) && a.Valor > 0) out[a.Pos.Estab] += a.Valor;
    return out;
}

// A quota over the branches by value; the highest branch takes the remainder.
std::map<int, std::int64_t> Repartir(std::int64_t quota, const std::map<int, std::int64_t>& valores) {
    // Each branch but the last gets its rounded share and the last gets what is left, so the parts
    // add up to the quota. A quota of 100 cents over three equal branches gives 33, 33 and 34.
    std::map<int, std::int64_t> out;
    std::int64_t total = 0;
    for (const auto& [filial, valor] : valores)
        total += valor;
    if (total <= 0) return out;
    std::int64_t resto = quota;
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        if (std::next(it) == valores.end()) {
            out[it->first] = resto;
        } else {
            const std::int64_t parte = DividirArredondado(Inteiro(quota) * it->second, total);
            out[it->first] = parte;
            resto -= parte;
        }
    }
    return out;
}

using ChaveParcela = std::pair<int, int>; // instalment, branch
using Csts = std::pair<Value, Value>;

struct CstsGuardados {
    Csts Codigos;
    Date Periodo;
};

// The codes of the asset's instalments from `desde` on (those the generation replaces), or of the
// instalments it no longer has (PATCREDITODACONCST), by instalment and branch.
std::map<ChaveParcela, CstsGuardados> LerCsts(kestro::db::Database& db, const char* tabela, std::int64_t codigoBem,
                                              Date desde) {
    // The table name goes into the SQL text as it is, so it must be a fixed name from the code. A
    // zero `desde` reads the asset's rows of every period.
    std::map<ChaveParcela, CstsGuardados> out;
    auto ds = db.ExecutarSQL(std::string("select PARCELA, CODIGOESTAB, CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS, PERIODO "
                                         "from ") +
                                 tabela + " where CODIGOBEM = :CODIGOBEM and PERIODO >= :PERIODO",
                             {{"CODIGOBEM", codigoBem}, {"PERIODO", desde}});
    for (ds->First(); !ds->Eof(); ds->Next())
        out[{int(ds->Field(0).AsInteger()), int(ds->Field(1).AsInteger())}] = {{ds->Field(2), ds->Field(3)},
                                                                               ds->Field(4).AsDate()};
    return out;
}

// A null equals only another null; values are compared when both are present.
bool MesmosCodigos(const Csts& a, const Csts& b) {
    const auto igual = [](const Value& x, const Value& y) { return x.IsNull() ? y.IsNull() : !y.IsNull() && x == y; };
    return igual(a.first, b.first) && igual(a.second, b.second);
}

// The zero date stays zero, since it stands for every period. Another date goes back to the first
// of its month, the day PERIODO holds, so 15 March takes in the March row.
Date PrimeiroDia(Date data) {
    return data == Date() ? Date() : kestro::StartOfTheMonth(data);
}

// The codes a person typed survive the regeneration. An instalment generated again for its branch
// keeps its codes; one that moved to another branch (a transfer) takes the codes of the rows of
// the same instalment that went away, when they agree; one the asset no longer holds (a write-off,
// a merge) is kept aside when its codes differ from the configuration's, and comes back with them
// when a cancellation generates it again.
void AplicarCstsMantidos(kestro::db::Database& db, std::int64_t codigoBem, const Csts& daConfiguracao,
                         const std::map<ChaveParcela, CstsGuardados>& antigos,
                         const std::map<ChaveParcela, CstsGuardados>& guardados, IDACONList& gerados) {
    std::set<ChaveParcela> novos;
    for (const TCreditoDacon& c : gerados) novos.insert({c.Parcela, c.CodigoEstab});
    std::map<int, std::vector<const CstsGuardados*>> sumidos; // by instalment
    for (const auto& [chave, g] : antigos)
        if (!novos.count(chave)) sumidos[chave.first].push_back(&g);
    std::set<ChaveParcela> levados; // vanished rows whose codes a moved instalment took
    // The codes are sought in order: the replaced row of the same instalment and branch, then
    // those kept aside for that key, then the vanished rows of the same instalment. With none of
    // them, the configuration's codes set by Gerar stay.
    for (TCreditoDacon& c : gerados) {
        const ChaveParcela chave{c.Parcela, c.CodigoEstab};
        const CstsGuardados* origem = nullptr;
        if (auto it = antigos.find(chave); it != antigos.end()) origem = &it->second;
        else if (auto g = guardados.find(chave); g != guardados.end()) origem = &g->second;
        else if (auto s = sumidos.find(c.Parcela); s != sumidos.end()) {
            // If instalment 5 left branches 1 and 2 with the same codes, its new row in branch 3
            // takes them. If the two differed, there is no ground to choose and the
            // configuration's codes stay.
            bool unanimes = true;
            for (const CstsGuardados* x : s->second) unanimes = unanimes && MesmosCodigos(x->Codigos, s->second.front()->Codigos);
            if (unanimes) {
                origem = s->second.front();
                // These rows are marked so that their codes are not also kept aside under the old
                // branch.
                for (const auto& [k, g] : antigos)
                    if (k.first == c.Parcela && !novos.count(k)) levados.insert(k);
            }
        }
        if (origem) {
            c.CstPis = origem->Codigos.first;
            c.CstCofins = origem->Codigos.second;
        }
    }
    kestro::db::Statement apagar(db, "delete from PATCREDITODACONCST where CODIGOBEM = :CODIGOBEM and PARCELA = "
                                     ":PARCELA and CODIGOESTAB = :CODIGOESTAB");
    apagar.SetParam("CODIGOBEM", codigoBem);
    // An instalment generated again has its codes in PATCREDITODACON, so the row kept aside goes.
    // Left there, it could bring outdated codes back in a later run.
    for (const ChaveParcela& k : novos)
        if (guardados.count(k)) {
            apagar.SetParam("PARCELA", k.first);
            apagar.SetParam("CODIGOESTAB", k.second);
            apagar.Execute();
        }
    kestro::db::Statement guardar(
        db, "update or insert into PATCREDITODACONCST (CODIGOBEM, CODIGOESTAB, PARCELA, PERIODO, CDSITUATRIBUTPIS, "
            "CDSITUATRIBUTCOFINS) values (:CODIGOBEM, :CODIGOESTAB, :PARCELA, :PERIODO, :CDSITUATRIBUTPIS, "
            ":CDSITUATRIBUTCOFINS) matching (CODIGOBEM, PARCELA, CODIGOESTAB)");
    guardar.SetParam("CODIGOBEM", codigoBem);
    for (const auto& [k, g] : antigos) {
        // Three kinds of old row need no keeping: those generated again, those whose codes moved
        // to another branch, and those equal to the configuration, which a new generation gives
        // anyway.
        if (novos.count(k) || levados.count(k) || MesmosCodigos(g.Codigos, daConfiguracao)) continue;
        guardar.SetParam("CODIGOESTAB", k.second);
        guardar.SetParam("PARCELA", k.first);
        guardar.SetParam("PERIODO", g.Periodo);
        guardar.SetParam("CDSITUATRIBUTPIS", g.Codigos.first);
        guardar.SetParam("CDSITUATRIBUTCOFINS", g.Codigos.second);
        guardar.Execute();
    }
}

IDACONList Gerar(kestro::app::Context& context, std::int64_t codigoBem, Date data, bool manterCsts) {
    kestro::db::Database& db = context.Db();
    kestro::db::Savepoint savepoint(db);
    IDACONList gerados;
    auto dados = CarregarDadosBem(context, codigoBem, Date(), true);
    // With no asset data the run ends before the first delete, so the stored instalments stay as
    // they are.
    if (!dados) {
        savepoint.Release();
        return gerados;
    }
    const Date desde = PrimeiroDia(data);
    std::map<ChaveParcela, CstsGuardados> antigos, guardados;
    if (manterCsts) {
        // The codes kept aside are read for every period, unlike the instalments, because they are
        // matched by instalment and branch and not by month.
        antigos = LerCsts(db, "PATCREDITODACON", codigoBem, desde);
        guardados = LerCsts(db, "PATCREDITODACONCST", codigoBem, Date());
    } else {
        // Generated from the configuration alone: the codes kept aside go with the instalments.
        db.ExecutarSQLDireto("delete from PATCREDITODACONCST where CODIGOBEM = :CODIGOBEM and PERIODO >= :PERIODO",
                             {{"CODIGOBEM", codigoBem}, {"PERIODO", desde}});
    }
    db.ExecutarSQLDireto("delete from PATCREDITODACON where CODIGOBEM = :CODIGOBEM and PERIODO >= :PERIODO",
                         {{"CODIGOBEM", codigoBem}, {"PERIODO", desde}});

    const auto cfg = LerConfiguracao(db, codigoBem);
    const Csts daConfiguracao = cfg ? Csts{cfg->CstPis, cfg->CstCofins} : Csts{};
    // Both returns after the deletes go through here, even with an empty list: the codes of
    // vanished rows still have to be kept aside, and the savepoint has to be released.
    const auto terminar = [&] {
        if (manterCsts) AplicarCstsMantidos(db, codigoBem, daConfiguracao, antigos, guardados, gerados);
        kestro::db::Statement insert(
            db, "insert into PATCREDITODACON (CODIGOBEM, CODIGOESTAB, PARCELA, PERIODO, "
                "QUOTAMENSAL, VALORPIS, VALORCOFINS, CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS) "
                "values (:CODIGOBEM, :CODIGOESTAB, :PARCELA, :PERIODO, :QUOTAMENSAL, :VALORPIS, "
                ":VALORCOFINS, :CDSITUATRIBUTPIS, :CDSITUATRIBUTCOFINS)");
        insert.SetParam("CODIGOBEM", codigoBem);
        for (const TCreditoDacon& c : gerados) {
            insert.SetParam("CODIGOESTAB", c.CodigoEstab);
            insert.SetParam("PARCELA", c.Parcela);
            insert.SetParam("PERIODO", c.Periodo);
            insert.SetParam("QUOTAMENSAL", c.QuotaMensal);
            insert.SetParam("VALORPIS", c.ValorPis);
            insert.SetParam("VALORCOFINS", c.ValorCofins);
            insert.SetParam("CDSITUATRIBUTPIS", c.CstPis);
            insert.SetParam("CDSITUATRIBUTCOFINS", c.CstCofins);
            insert.Execute();
        }
        savepoint.Release();
        return gerados;
    };
    // An empty or reversed span generates nothing: the merge may end a credit before it starts.
    if (!cfg || cfg->Regra == 1 || cfg->Inicio == Date() || cfg->Fim == Date() || cfg->Fim < cfg->Inicio)
        return terminar();
    const Date primeiroMes = kestro::StartOfTheMonth(cfg->Inicio);
    // A request from before the credit's start, the zero date included, begins at its first month;
    // a later one leaves the earlier rows alone.
    Date mes = std::max(primeiroMes, desde);
    const Date ultimoMes = kestro::StartOfTheMonth(cfg->Fim);
    const int n = ParcelasDaRegra(cfg->Regra, *cfg);
    const bool depreciacao = PorDepreciacao(cfg->Regra);

    // Rules 6 and 7 credit the fiscal charge of each month and branch, up to the base.
    std::map<std::pair<Date, int>, std::int64_t> encargos;
    // What the months before `mes` already took from the base, so a partial run goes on under the
    // same limit.
    std::int64_t apropriado = 0;
    if (depreciacao) {
        auto ds =
            db.ExecutarSQL("select CODIGOESTAB, DATAFINAL, VALOR from PATENCCONTACONTABIL where CODIGOBEM = "
                           ":CODIGOBEM and TIPOENCARGO = 1 and TIPODEPRECIACAO = 1 and DATAFINAL >= :INICIO",
                           {{"CODIGOBEM", codigoBem}, {"INICIO", mes}});
        for (ds->First(); !ds->Eof(); ds->Next())
            encargos[{kestro::StartOfTheMonth(ds->Field(1).AsDate()), int(ds->Field(0).AsInteger())}] +=
                Centavos(ds->Field(2).AsFloat());
        apropriado = Centavos(db.PegarValorCampo("PATCREDITODACON", "sum(QUOTAMENSAL)",
                                                 "CODIGOBEM = :CODIGOBEM and PERIODO < :PERIODO",
                                                 {{"CODIGOBEM", codigoBem}, {"PERIODO", mes}})
                                  .AsFloat());
    }
    // A base of 1000.00 over 12 gives 8333 cents a month. The twelfth instalment takes 100000 - 11
    // * 8333 = 8337, so the quotas add up to the base.
    const std::int64_t quotaFixa = n > 0 ? DividirArredondado(cfg->Base, n) : 0;

    for (; mes <= ultimoMes; mes = kestro::IncMonth(mes, 1)) {
        // The number counts from the credit's first month, not from `desde`: with a start in
        // March, a run from May begins at instalment 3. The matching of old codes relies on these
        // steady numbers.
        const int k = kestro::MonthIndexDiff(primeiroMes, mes) + 1;
        if (!depreciacao && k > n) break;
        // The holding on the last day of the month decides which branches are credited, so a
        // branch that gave the asset up during the month gets nothing for it.
        const auto valores = ValorPorFilial(*dados, kestro::EndOfTheMonth(mes));
        if (valores.empty()) continue; // nothing held at the month's end: the instalment is lost
        std::map<int, std::int64_t> quotas;
        if (depreciacao) {
            for (const auto& [filial, valor] : valores) {
                (void)valor;
                auto it = encargos.find({mes, filial});
                if (it == encargos.end()) continue;
                std::int64_t q = it->second;
                // With a base of 10000.00 and 9900.00 already taken, a charge of 150.00 is cut to
                // 100.00 and the following ones to 0. The branches of a month draw on this limit
                // in order of code. A base of 0 sets no limit.
                if (cfg->Base > 0) q = std::max<std::int64_t>(0, std::min(q, cfg->Base - apropriado));
                apropriado += q;
                quotas[filial] = q;
            }
        } else {
            quotas = Repartir(k < n ? quotaFixa : cfg->Base - (n - 1) * quotaFixa, valores);
        }
        for (const auto& [filial, q] : quotas) {
            if (q <= 0) continue;
            TCreditoDacon c;
            c.CodigoBem = codigoBem;
            c.CodigoEstab = filial;
            c.Parcela = k;
            c.Periodo = mes;
            c.QuotaMensal = DeCentavos(q);
            // For a quota of 83.33, 8333 * 165 / 10000 is 137.49 and gives 1.37 of PIS; with 760
            // it is 633.308 and gives 6.33 of COFINS.
            c.ValorPis = DeCentavos(DividirArredondado(Inteiro(q) * PisCentesimos, 10000));
            c.ValorCofins = DeCentavos(DividirArredondado(Inteiro(q) * CofinsCentesimos, 10000));
            c.CstPis = cfg->CstPis;
            c.CstCofins = cfg->CstCofins;
            gerados.push_back(std::move(c));
        }
    }
    return terminar();
}

} // namespace

// Codes kept aside from this month on are dropped as well, so the new rows carry the
// configuration's codes alone.
IDACONList TOvexServicosDACON::GerarCreditosDaconBem(kestro::app::Context& context, std::int64_t codigoBem,
                                                     Date data) {
    return Gerar(context, codigoBem, data, false);
}

IDACONList TOvexServicosDACON::RegerarCreditosDaconBem(kestro::app::Context& context, std::int64_t codigoBem,
                                                       Date data) {
    return Gerar(context, codigoBem, data, true);
}

// The codes kept aside for those months go too, so a later regeneration cannot bring them back.
// The count covers the instalments alone.
int TOvexServicosDACON::LimparCreditosDaconBem(kestro::app::Context& context, std::int64_t codigoBem,
                                               Date data) {
    kestro::db::Database& db = context.Db();
    kestro::db::Savepoint savepoint(db);
    const long long n = db.ExecutarSQLDireto(
        "delete from PATCREDITODACON where CODIGOBEM = :CODIGOBEM and PERIODO >= :PERIODO",
        {{"CODIGOBEM", codigoBem}, {"PERIODO", PrimeiroDia(data)}});
    db.ExecutarSQLDireto("delete from PATCREDITODACONCST where CODIGOBEM = :CODIGOBEM and PERIODO >= :PERIODO",
                         {{"CODIGOBEM", codigoBem}, {"PERIODO", PrimeiroDia(data)}});
    savepoint.Release();
    return int(n);
}

int TOvexServicosDACON::AtualizarCSTPisCofins(kestro::app::Context& context, const TRecAtualizacaoCST& rec) {
    kestro::db::Database& db = context.Db();
    kestro::db::Savepoint savepoint(db);
    const std::string filtro = kestro::db::FilterInterval("C.CODIGOBEM", kestro::Trim(rec.Bens));
    // The column that is not chosen is set to itself, so one statement shape serves the three
    // cases. The `case` matters when both are chosen: in a change from 50 to 56, a row with 50 and
    // 70 becomes 56 and 70.
    const std::string pis = rec.Alterar == 1 ? "CDSITUATRIBUTPIS"
                                             : "case when CDSITUATRIBUTPIS = :ATUAL1 then :NOVA1 else "
                                               "CDSITUATRIBUTPIS end";
    const std::string cofins = rec.Alterar == 0 ? "CDSITUATRIBUTCOFINS"
                                                : "case when CDSITUATRIBUTCOFINS = :ATUAL2 then :NOVA2 else "
                                                  "CDSITUATRIBUTCOFINS end";
    std::string onde;
    if (rec.Alterar == 0)
        onde = "CDSITUATRIBUTPIS = :ATUAL3";
    else if (rec.Alterar == 1)
        onde = "CDSITUATRIBUTCOFINS = :ATUAL3";
    else
        onde = "(CDSITUATRIBUTPIS = :ATUAL3 or CDSITUATRIBUTCOFINS = :ATUAL4)";
    kestro::db::NamedParams params = {{"ATUAL3", rec.CstAtual},
                                      {"EMPRESA", rec.CodigoEmpresa},
                                      {"INICIO", PrimeiroDia(rec.DataInicial)},
                                      {"FIM", rec.DataFinal}};
    // Each pair is added under the same condition that put its names into the text, so the two
    // have to change together.
    if (rec.Alterar != 1) {
        params.push_back({"ATUAL1", rec.CstAtual});
        params.push_back({"NOVA1", rec.CstNova});
    }
    if (rec.Alterar != 0) {
        params.push_back({"ATUAL2", rec.CstAtual});
        params.push_back({"NOVA2", rec.CstNova});
    }
    if (rec.Alterar == 2) params.push_back({"ATUAL4", rec.CstAtual});
    const auto atualizar = [&](const char* tabela) {
        return db.ExecutarSQLDireto(
            std::string("update ") + tabela + " C set CDSITUATRIBUTPIS = " + pis + ", CDSITUATRIBUTCOFINS = " +
                cofins + " where " + onde +
                " and C.PERIODO between :INICIO and :FIM and exists (select 1 from PATBEM B where B.CODIGOBEM = "
                "C.CODIGOBEM and B.CODIGOEMPRESA = :EMPRESA)" +
                filtro,
            params);
    };
    const long long n = atualizar("PATCREDITODACON");
    // The codes kept aside for instalments a movement took away follow the same change, so a
    // cancellation brings them back as the company now has them.
    atualizar("PATCREDITODACONCST");
    savepoint.Release();
    return int(n);
}

IDACONList TOvexServicosDACON::CreditosDaconBem(kestro::app::Context& context, std::int64_t codigoBem) {
    IDACONList out;
    auto ds = context.Db().ExecutarSQL(
        "select CODIGOESTAB, PARCELA, PERIODO, QUOTAMENSAL, VALORPIS, VALORCOFINS, CDSITUATRIBUTPIS, "
        "CDSITUATRIBUTCOFINS from PATCREDITODACON where CODIGOBEM = :CODIGOBEM order by PARCELA, CODIGOESTAB",
        {{"CODIGOBEM", codigoBem}});
    // Fields are read by position and must follow the order of the select list.
    for (ds->First(); !ds->Eof(); ds->Next()) {
        TCreditoDacon c;
        c.CodigoBem = codigoBem;
        c.CodigoEstab = int(ds->Field(0).AsInteger());
        c.Parcela = int(ds->Field(1).AsInteger());
        c.Periodo = ds->Field(2).AsDate();
        c.QuotaMensal = ds->Field(3).AsFloat();
        c.ValorPis = ds->Field(4).AsFloat();
        c.ValorCofins = ds->Field(5).AsFloat();
        c.CstPis = ds->Field(6);
        c.CstCofins = ds->Field(7);
        out.push_back(std::move(c));
    }
    return out;
}

int TOvexServicosDACON::IncrementoMesesDataFinal(kestro::app::Context& context, int regra,
                                                 std::int64_t codigoBem) {
    switch (regra) {
    case 9:
        return -1;
    case 2:
        return 11;
    case 3:
        return 23;
    case 4:
        return 47;
    case 8:
        return 5;
    case 6:
    case 7: {
        // The first fiscal configuration sets the length: a rate of 20 gives 100 / 20 = 5 years,
        // so 60 months. No configuration or a zero rate gives 0 and avoids the division.
        const auto fiscais = TOvexRepositorioConfiguracao(context).ConfiguracoesFiscaisBem(codigoBem);
        if (fiscais.empty() || fiscais.front()->PercentualEncargo() == 0) return 0;
        // A half goes to the even integer (12.5 gives 12).
        return 12 * int(std::nearbyint(100.0 / fiscais.front()->PercentualEncargo()));
    }
    default:
        return 0;
    }
}

Date TOvexServicosDACON::DataFinalCredito(kestro::app::Context& context, int regra, std::int64_t codigoBem,
                                          Date dataInicial) {
    const int n = IncrementoMesesDataFinal(context, regra, codigoBem);
    if (n < 0 || dataInicial == Date()) return Date();
    Date d = kestro::IncMonth(dataInicial, n);
    // Here the count is the full length, so the day before is taken: 60 months from 1 January end
    // on 31 December and do not spill into the next January. A start on 15 January reaches 14
    // January and so ends on 31 January.
    if (regra == 6 || regra == 7) d = d.AddDays(-1);
    return kestro::EndOfTheMonth(d);
}

} // namespace pack
