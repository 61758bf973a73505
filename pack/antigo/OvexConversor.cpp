/*
 * Converts a company's legacy items in three stages: it locks and checks the company, reads items,
 * shares and percentages into memory, then writes the new rows. Amounts are held as whole cents
 * between reading and writing, so that splits can add up exactly. LerPartilhas supplies the
 * shares, Proporcionar scales them to the item, Sobrepor merges both kinds into rows, and
 * Configuracoes cuts the time from the start into spans of one rate. These results come before the
 * first insert, because their totals decide how many keys Reservar takes. Credits are generated
 * last, once the assets have been inserted.
 */
#include "pack/antigo/OvexConversor.h"

#include "pack/config/DMControleEstab.h"
#include "pack/creditos/OvexServicosDACON.h"
#include "pack/encargos/Centavos.h"
#include "pack/encargos/DadosBem.h"
#include "pack/encargos/MotorEncargos.h"

#include "kestro/app/Context.h"
#include "kestro/core/Clock.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Statement.h"
#include "kestro/db/Transaction.h"
#include "kestro/process/Progresso.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

namespace pack {

using kestro::Date;
using kestro::Value;

namespace {

// One share of an item: a cost centre or a location with its quantity and value (cents).
struct Parte {
    std::int64_t Codigo = 0;
    double Quantidade = 0;
    std::int64_t Valor = 0;
};

// A dated rate of an item. Both ends belong to the span: the rate still holds on Fim and stops the
// day after.
struct Percentual {
    Date Inicio, Fim;
    double Taxa = 0;
};

// A legacy item as the rest of the conversion needs it, with write-offs already taken off and the
// object's values filled in where the item has none. Executar keeps it only while Valor is above
// zero, and the divisions and the clamp further on rely on that.
struct ItemAntigo {
    std::int64_t Codigo = 0;
    int Estab = 0;
    std::int64_t Conta = 0;
    std::int64_t NumeroItem = 0;
    std::int64_t NumeroAdicao = 0;
    Date Data, DataObjeto;
    double Quantidade = 0;
    std::int64_t Valor = 0;     // remaining, cents
    std::int64_t Acumulado = 0; // legacy charge up to the conversion date, cents
    double Taxa = 0;
    // Set when the account's TIPOENCARGO is 1; it overrides both Taxa and the dated percentages.
    bool SemEncargo = false;
    // Null when the item names no account or names account 0.
    Value ContaEncargo;
    int TipoPatrimonio = 1;
    std::string Descricao;
    Value Chapa, Garantia;
    int Dacon = 1;
    Value InicioCredito, FimCredito, BaseCredito;
};

// One row of the final split. A Centro or Local of 0 means there is none, and it is written to the
// database as null.
struct Alocado {
    std::int64_t Centro = 0, Local = 0;
    double Quantidade = 0;
    std::int64_t Valor = 0;
};

// One span of constant rate. Acumulado is filled on the first span of an item and is 0 on the
// later ones, so the legacy charge is not counted twice.
struct CfgNova {
    Date Inicio, Fim; // Fim zero: open
    double Taxa = 0;
    std::int64_t Acumulado = 0;
};

// Takes a block of consecutive keys in one step and returns the first. GEN_ID adds the count and
// gives the new end value: a generator at 100 asked for 5 answers 105, so the block is 101 to 105.
// Generators stand outside transactions, so a conversion rolled back leaves a gap in the keys, not
// a reuse of them. With nothing to reserve the generator is left untouched and the 0 returned must
// not be used as a key.
std::int64_t Reservar(kestro::db::Database& db, const char* gerador, std::int64_t quantos) {
    if (quantos <= 0) return 0;
    const Value ultimo = db.PegarValorCampo("RDB$DATABASE", fmt::format("GEN_ID({}, cast(:N as bigint))", gerador), "",
                                            {{"N", quantos}});
    return ultimo.AsInteger() - quantos + 1;
}

// Shares brought to the item's remaining value and quantity: each in proportion, the last taking
// what rounding left.
std::vector<Parte> Proporcionar(std::vector<Parte> partes, std::int64_t valor, double quantidade) {
    // The totals are taken over the shares as read, before those without a positive value are
    // dropped.
    std::int64_t total = 0;
    double qtdTotal = 0;
    for (const Parte& p : partes) {
        total += p.Valor;
        qtdTotal += p.Quantidade;
    }
    partes.erase(std::remove_if(partes.begin(), partes.end(), [](const Parte& p) { return p.Valor <= 0; }),
                 partes.end());
    // An empty result tells Sobrepor that the item has no split of this kind, the same as an item
    // without shares.
    if (partes.empty() || total <= 0) return {};
    std::int64_t resto = valor;
    for (std::size_t i = 0; i < partes.size(); ++i) {
        Parte& p = partes[i];
        // The product is formed before the division so that rounding happens once. Three shares of
        // 100 brought to a value of 100 give 33, 33 and, as the last takes the rest, 34; rounding
        // all three would lose a cent.
        const std::int64_t v = i + 1 == partes.size() ? resto : DividirArredondado(Inteiro(p.Valor) * valor, total);
        resto -= v;
        // Shares without any quantity get theirs from their part of the value: 30 of 100 cents on
        // a quantity of 10 gives 3. This divides by valor, so the caller must pass one above zero.
        p.Quantidade = qtdTotal > 0 ? p.Quantidade * quantidade / qtdTotal : quantidade * double(v) / double(valor);
        p.Valor = v;
    }
    return partes;
}

// The cost-centre and location shares laid over each other by value: every row takes what is left
// of the current centre and the current location, whichever is smaller.
std::vector<Alocado> Sobrepor(const std::vector<Parte>& centros, const std::vector<Parte>& locais, std::int64_t valor,
                              double quantidade) {
    std::vector<Alocado> linhas;
    // Without shares of either kind the whole item becomes one row, so an item gets an allocation
    // even when the company uses neither centres nor locations.
    if (centros.empty() && locais.empty()) return {{0, 0, quantidade, valor}};
    if (locais.empty()) {
        for (const Parte& c : centros) linhas.push_back({c.Codigo, 0, c.Quantidade, c.Valor});
        return linhas;
    }
    if (centros.empty()) {
        for (const Parte& l : locais) linhas.push_back({0, l.Codigo, l.Quantidade, l.Valor});
        return linhas;
    }
    // Walks both lists side by side. Centres of 60 and 40 over locations of 50 and 50 give 50
    // (first, first), 10 (first, second) and 40 (second, second). Both lists must add up to the
    // same value, as Proporcionar leaves them; otherwise the loop would end with the shorter one
    // and drop the rest of the other.
    std::size_t i = 0, j = 0;
    std::int64_t restoC = centros[0].Valor, restoL = locais[0].Valor;
    while (i < centros.size() && j < locais.size()) {
        // A share can round to 0 cents. It then writes no row, which also avoids dividing by its
        // value, and the steps below move past it because its rest is already 0.
        const std::int64_t v = std::min(restoC, restoL);
        // The quantity goes with the centre's share of it.
        if (v > 0)
            linhas.push_back({centros[i].Codigo, locais[j].Codigo,
                              centros[i].Quantidade * double(v) / double(centros[i].Valor), v});
        restoC -= v;
        restoL -= v;
        // The two tests are independent: when centre and location run out on the same row, both
        // move on.
        if (restoC == 0 && ++i < centros.size()) restoC = centros[i].Valor;
        if (restoL == 0 && ++j < locais.size()) restoL = locais[j].Valor;
    }
    return linhas;
}

// The item's fiscal configurations from the start: its rate, or the rate of the dated percentage
// in force, one configuration per change of rate.
std::vector<CfgNova> Configuracoes(const ItemAntigo& item, const std::vector<Percentual>& percentuais, Date inicio) {
    // Rate on a given day. Where spans overlap, the first in the list wins, which is the one that
    // starts earliest, as Executar reads them by initial date.
    const auto taxaEm = [&](Date dia) {
        if (item.SemEncargo) return 0.0;
        for (const Percentual& p : percentuais)
            if (p.Inicio <= dia && dia <= p.Fim) return p.Taxa;
        return item.Taxa;
    };
    // The days on which the rate may change: the start, the beginning of a later span and the day
    // after a span ends. The set sorts them and merges equal days, so a span that begins right
    // after another adds no second entry. With rate 10 and a percentage of 20 from 1 March to 30
    // June, a start on 1 January gives 1 January, 1 March and 1 July.
    std::set<Date> dias{inicio};
    for (const Percentual& p : percentuais) {
        if (p.Inicio > inicio) dias.insert(p.Inicio);
        if (p.Fim >= inicio) dias.insert(p.Fim.AddDays(1));
    }
    std::vector<CfgNova> cfgs;
    for (Date dia : dias) {
        const double taxa = taxaEm(dia);
        // A day that brings no new rate opens nothing, and the previous configuration runs on. The
        // rates are compared through EmCentavos rather than as raw doubles, so a tiny binary
        // difference does not split a span.
        if (!cfgs.empty() && kestro::EmCentavos(cfgs.back().Taxa) == kestro::EmCentavos(taxa)) continue;
        // The days come in ascending order, so the previous span closes the day before this one
        // opens, with no gap or overlap. The last span keeps its zero Fim and stays open.
        if (!cfgs.empty()) cfgs.back().Fim = dia.AddDays(-1);
        cfgs.push_back({dia, Date(), taxa, cfgs.empty() ? item.Acumulado : 0});
    }
    return cfgs;
}

// Executar reads these columns by position, 0 to 26, so one added or moved here shifts the indexes
// there. Write-offs and charges are summed in subselects before the join; joined directly, two
// write-offs and twelve charges would turn one item into 24 rows. The order by keeps the items of
// a branch, account and item number together, which the numbering in Executar depends on.
const char* const SqlItens =
    "select P.CODIGOPATRIMONIOOBJCTB, P.CODIGOESTAB, P.CONTACTB, P.NUMEROITEM, P.NUMEROADICAO, P.DATALCTOPAT, "
    "P.QUANTIDADE, P.VALORPATRIMONIO, P.PERCENTENCARGO, P.VALORENCARGOACUM, P.CONTACTBENCARGO, P.DATAINICIALCRED, "
    "P.DATAFINALCRED, P.DACONBASECALCULO, O.TIPOPATRIMONIO, O.DATALCTOPAT DATAOBJ, O.DESCRPATRIMONIO, O.NUMEROCHAP, "
    "O.DATAGARANTIA, O.DACONCREDITO, O.DACONBASECALCULO BASEOBJ, O.DATAINICIALCRED INICIOOBJ, O.DATAFINALCRED FIMOBJ, "
    "PE.TIPOENCARGO, B.VALORBAIXA, B.QUANTIDADEBAIXA, E.ENCARGO "
    "from PATRIMONIOOBJCTB P join PATRIMONIOOBJ O on O.CODIGOEMPRESA = P.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = "
    "P.CODIGOPATRIMONIOOBJ left join PLANOESPEC PE on PE.CODIGOEMPRESA = P.CODIGOEMPRESA and PE.CONTACTB = P.CONTACTB "
    "left join (select CODIGOPATRIMONIOOBJCTB, sum(VALORBAIXA) VALORBAIXA, sum(QUANTIDADEBAIXA) QUANTIDADEBAIXA from "
    "PATRIMONIOOBJBAIXA where CODIGOEMPRESA = :E group by CODIGOPATRIMONIOOBJCTB) B on B.CODIGOPATRIMONIOOBJCTB = "
    "P.CODIGOPATRIMONIOOBJCTB left join (select CODIGOPATRIMONIOOBJCTB, sum(VALORENCARGO) ENCARGO from "
    "PATRIMONIOENCCTB where CODIGOEMPRESA = :E group by CODIGOPATRIMONIOOBJCTB) E on E.CODIGOPATRIMONIOOBJCTB = "
    "P.CODIGOPATRIMONIOOBJCTB where P.CODIGOEMPRESA = :E and coalesce(P.BAIXADO, '0') <> '1' "
    "order by P.CODIGOESTAB, P.CONTACTB, P.NUMEROITEM, P.NUMEROADICAO, P.CODIGOPATRIMONIOOBJCTB";

// Latest shares first within each item; only the rows of each item's latest date are kept.
std::unordered_map<std::int64_t, std::vector<Parte>> LerPartilhas(kestro::db::Database& db, int empresa,
                                                                   const char* tabela, const char* coluna, Date ate) {
    // The map has no entry for an item without shares. The table and column names are put into the
    // SQL text itself, because parameters can carry values but not names.
    std::unordered_map<std::int64_t, std::vector<Parte>> partes;
    auto ds = db.ExecutarSQL(fmt::format("select CODIGOPATRIMONIOOBJCTB, DATALCTOPAT, {1}, QUANTIDADE, VALORPATRIMONIO "
                                         "from {0} where CODIGOEMPRESA = :E and DATALCTOPAT <= :F order by "
                                         "CODIGOPATRIMONIOOBJCTB, DATALCTOPAT desc, {1}",
                                         tabela, coluna),
                             {{"E", empresa}, {"F", ate}});
    std::int64_t item = -1;
    Date data;
    for (int r = 0; r < ds->RecordCount(); ++r) {
        const kestro::Values& row = ds->Row(std::size_t(r));
        const std::int64_t i = row[0].AsInteger();
        // Skipping leaves item and data as they are, so all older dates of the same item are
        // passed over too. An item with two rows in May and three in March keeps the two of May.
        if (i == item && row[1].AsDate() != data) continue;
        item = i;
        data = row[1].AsDate();
        partes[i].push_back({row[2].AsInteger(), row[3].AsFloat(), Centavos(row[4].AsFloat())});
    }
    return partes;
}

} // namespace

TOvexConversor::TOvexConversor(kestro::app::Context& context, int codigoEmpresa, std::string texto, Date inicio)
    : FContext(context), FCodigoEmpresa(codigoEmpresa), FTexto(std::move(texto)), FInicio(inicio) {}

void TOvexConversor::Executar(Date inicio) {
    FInicio = inicio;
    // Emptied before the checks, so that a refused run does not leave the items of an earlier one
    // in ItensProcessados.
    FItens.clear();
    kestro::db::Database& db = FContext.Db();
    const int empresa = FCodigoEmpresa;
    // The last day that belongs to the legacy structure: a start on 1 January gives 31 December.
    const Date conversao = inicio.AddDays(-1);
    const kestro::db::NamedParams pe{{"E", empresa}};
    // Opened before the first read and released on the last line, so an exception anywhere
    // between, credits included, undoes the inserts made so far.
    kestro::db::Savepoint savepoint(db);

    // The company's row held until the caller's transaction ends: a second conversion waits here
    // and then finds the history rows of the first.
    if (db.ExecutarSQL("select CODIGOEMPRESA from EMPRESA where CODIGOEMPRESA = :E with lock", pe)->RecordCount() == 0)
        throw kestro::Exception(fmt::format("Empresa {} não cadastrada.", empresa));
    if (db.PegarTemRegistro("PATHISTORICOCONVERSAO", "CODIGOHISTORICOCONVERSAO", "CODIGOEMPRESA = :E", pe))
        throw kestro::Exception("A empresa selecionada já foi convertida.");
    // What is dated after the conversion would stay behind in the legacy structure, unseen.
    const kestro::db::NamedParams pf{{"E", empresa}, {"F", conversao}};
    // The tables with the column that dates their rows. A table added here also needs its own word
    // in the message below, or it is reported as "partilhas".
    const std::pair<const char*, const char*> posteriores[] = {
        {"PATRIMONIOOBJCTB", "DATALCTOPAT"}, {"PATRIMONIOOBJBAIXA", "DATABAIXA"},
        {"PATRIMONIOOBJCCUSTO", "DATALCTOPAT"}, {"PATRIMONIOOBJLFISICO", "DATALCTOPAT"},
        {"PATRIMONIOENCCTB", "DATAFINAL"}};
    for (const auto& [tabela, coluna] : posteriores) {
        // min over no rows is null, so a non-null answer proves that a later row exists and also
        // gives the date for the message. A row dated on the conversion day itself passes.
        const Value primeiro = db.PegarValorCampo(tabela, fmt::format("min({})", coluna),
                                                  fmt::format("CODIGOEMPRESA = :E and {} > :F", coluna), pf);
        if (!primeiro.IsNull())
            throw kestro::Exception(fmt::format(
                "A estrutura anterior possui {} com data posterior à data da conversão ({}), a primeira em {}. "
                "Converta a empresa num ano posterior ou exclua esses registros.",
                std::string_view(tabela) == "PATRIMONIOOBJCTB"     ? "itens"
                : std::string_view(tabela) == "PATRIMONIOOBJBAIXA" ? "baixas"
                : std::string_view(tabela) == "PATRIMONIOENCCTB"   ? "encargos apurados"
                                                                   : "partilhas",
                conversao.FormatBr(), primeiro.AsDate().FormatBr()));
    }

    // --- what the legacy structure holds
    if (FProgresso) FProgresso->SetTextoParcial("Lendo os itens da estrutura anterior...");
    const TnDMControleEstab& estab = ControleEstab(FContext);
    // A kind the company does not use leaves its map empty, and Sobrepor then splits by the other
    // kind alone or not at all.
    std::unordered_map<std::int64_t, std::vector<Parte>> centros, locais;
    if (estab.AsBoolean(empresa, 0, "UTILCENTROCUSTO"))
        centros = LerPartilhas(db, empresa, "PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", conversao);
    if (estab.AsBoolean(empresa, 0, "UTILLOCALFISICO"))
        locais = LerPartilhas(db, empresa, "PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", conversao);
    std::unordered_map<std::int64_t, std::vector<Percentual>> percentuais;
    {
        // Spans that ended before the start cannot affect a new configuration and are not read.
        // The order by item and initial date is what makes the first match in Configuracoes the
        // earliest span.
        auto ds = db.ExecutarSQL("select CODIGOPATRIMONIOOBJCTB, DATAINICIAL, DATAFINAL, PERCENTUAL from "
                                 "PATRIMONIOOBJPERC where CODIGOEMPRESA = :E and DATAFINAL >= :I order by 1, 2",
                                 {{"E", empresa}, {"I", inicio}});
        for (int r = 0; r < ds->RecordCount(); ++r) {
            const kestro::Values& row = ds->Row(std::size_t(r));
            percentuais[row[0].AsInteger()].push_back({row[1].AsDate(), row[2].AsDate(), row[3].AsFloat()});
        }
    }
    std::vector<ItemAntigo> itens;
    {
        auto ds = db.ExecutarSQL(SqlItens, pe);
        itens.reserve(std::size_t(ds->RecordCount()));
        for (int r = 0; r < ds->RecordCount(); ++r) {
            const kestro::Values& row = ds->Row(std::size_t(r));
            ItemAntigo it;
            it.Codigo = row[0].AsInteger();
            it.Estab = row[1].AsInt();
            it.Conta = row[2].AsInteger();
            it.NumeroItem = row[3].AsInteger();
            it.NumeroAdicao = row[4].AsInteger();
            it.Data = row[5].AsDate();
            it.Quantidade = row[6].AsFloat() - row[25].AsFloat(0);
            // Both amounts go to cents before the subtraction, so no binary remainder can make a
            // spent item look positive: 1000.00 less 250.50 is 100000 - 25050 = 74950. The default
            // of 0 covers items without write-offs, for which the left join gives null.
            it.Valor = Centavos(row[7].AsFloat()) - Centavos(row[24].AsFloat(0));
            // Catches items used up by their write-offs although BAIXADO does not say so.
            if (it.Valor <= 0) continue;
            it.Taxa = row[8].AsFloat();
            // The accumulated charge plus the calculated ones, held between 0 and the remaining
            // value: 900.00 and 200.00 on an item worth 1000.00 give 1000.00. The clamp needs an
            // upper bound not below 0, so it has to stay after the test on Valor.
            it.Acumulado = std::clamp(Centavos(row[9].AsFloat()) + Centavos(row[26].AsFloat(0)), std::int64_t(0),
                                      it.Valor);
            if (!row[10].IsNull() && row[10].AsInteger() != 0) it.ContaEncargo = row[10];
            it.TipoPatrimonio = row[14].IsNull() ? 1 : row[14].AsInt();
            it.DataObjeto = row[15].AsDate();
            it.Descricao = row[16].AsString();
            it.Chapa = row[17];
            it.Garantia = row[18];
            it.Dacon = row[19].IsNull() ? 1 : row[19].AsInt();
            // These three fall back to the object one by one, so an item can use its own start
            // date with the object's end date.
            it.InicioCredito = row[11].IsNull() ? row[21] : row[11];
            it.FimCredito = row[12].IsNull() ? row[22] : row[12];
            it.BaseCredito = row[13].IsNull() ? row[20] : row[13];
            it.SemEncargo = !row[23].IsNull() && row[23].AsInt() == 1;
            itens.push_back(std::move(it));
        }
    }

    // --- numbers, allocations and configurations, in memory
    const std::int64_t ultimoNumero =
        db.PegarValorCampo("PATBEM", "max(NUMEROBEM)", "CODIGOEMPRESA = :E", pe).AsInteger(0);
    std::vector<std::int64_t> numeros(itens.size());
    std::vector<int> adicoes(itens.size());
    {
        std::int64_t numero = ultimoNumero;
        // No real group is expected to match these values, so the first item opens a group and
        // takes ultimoNumero + 1. Items of one group must arrive next to each other; a group met
        // again later would get a second number.
        std::tuple<int, std::int64_t, std::int64_t> grupo{-1, -1, -1};
        std::set<int> usadas;
        for (std::size_t i = 0; i < itens.size(); ++i) {
            const ItemAntigo& it = itens[i];
            const auto chave = std::make_tuple(it.Estab, it.Conta, it.NumeroItem);
            if (chave != grupo) {
                grupo = chave;
                ++numero;
                usadas.clear();
            }
            // Additions outside 0 to 32767 are treated as missing and numbered like duplicates.
            int adicao = it.NumeroAdicao >= 0 && it.NumeroAdicao <= 32767 ? int(it.NumeroAdicao) : -1;
            // The next number comes after the highest one used so far in the group: legacy
            // additions 0, 1, 1 become 0, 1, 2, and a later legacy 2 would then move to 3.
            if (adicao < 0 || usadas.count(adicao)) adicao = usadas.empty() ? 0 : *usadas.rbegin() + 1;
            usadas.insert(adicao);
            numeros[i] = numero;
            adicoes[i] = adicao;
        }
    }
    std::vector<std::vector<Alocado>> alocacoes(itens.size());
    std::vector<std::vector<CfgNova>> cfgs(itens.size());
    std::size_t totalAlocacoes = 0, totalCfgs = 0;
    // Empty lists for items not found in the maps. Looking up with find and falling back to these
    // avoids inserting entries, as operator[] would.
    static const std::vector<Parte> nenhuma;
    static const std::vector<Percentual> nenhum;
    for (std::size_t i = 0; i < itens.size(); ++i) {
        const ItemAntigo& it = itens[i];
        const auto c = centros.find(it.Codigo);
        const auto l = locais.find(it.Codigo);
        alocacoes[i] = Sobrepor(Proporcionar(c == centros.end() ? nenhuma : c->second, it.Valor, it.Quantidade),
                                Proporcionar(l == locais.end() ? nenhuma : l->second, it.Valor, it.Quantidade),
                                it.Valor, it.Quantidade);
        const auto p = percentuais.find(it.Codigo);
        cfgs[i] = Configuracoes(it, p == percentuais.end() ? nenhum : p->second, inicio);
        totalAlocacoes += alocacoes[i].size();
        totalCfgs += cfgs[i].size();
    }

    // --- the writes
    const std::int64_t bem0 = Reservar(db, "GEN_CODIGOBEM", std::int64_t(itens.size()));
    const std::int64_t alocacao0 = Reservar(db, "GEN_CODIGOBEMCONTACONTABIL", std::int64_t(totalAlocacoes));
    const std::int64_t cfg0 = Reservar(db, "GEN_CODIGOCFGBEM", std::int64_t(totalCfgs));
    const std::int64_t historico0 = Reservar(db, "GEN_CODIGOHISTORICOCONVERSAO", std::int64_t(itens.size()));
    kestro::db::Statement insBem(
        db, "insert into PATBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, TIPOPATRIMONIO, "
            "DATAINCORPORACAO, QUANTIDADE, VALOR, NUMEROCHAPEIRA, DATAGARANTIA, TIPOLANCAMENTOCONTABIL, DESCRISAO, "
            "SITUACAO, BEMAGLUTINADO) values (:CODIGOBEM, :CODIGOEMPRESA, :NUMEROBEM, :ADICAO, :DATAAQUISICAO, "
            ":TIPOPATRIMONIO, :DATAINCORPORACAO, :QUANTIDADE, :VALOR, :NUMEROCHAPEIRA, :DATAGARANTIA, 1, :DESCRISAO, "
            "0, '0')");
    kestro::db::Statement insAlocacao(
        db, "insert into PATBEMCONTACONTABIL (CODIGOBEMCONTACONTABIL, CODIGOORIGEM, CODIGOEMPRESA, CODIGOBEM, "
            "CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, QUANTIDADE, VALOR, "
            "VALORSOCIETARIO) values (:CODIGOBEMCONTACONTABIL, null, :CODIGOEMPRESA, :CODIGOBEM, :CODIGOESTAB, "
            ":CONTACTB, :CODIGOCENTROCUSTO, :CODIGOLOCALFISICO, :DATAINICIAL, null, :QUANTIDADE, :VALOR, null)");
    kestro::db::Statement insCfg(
        db, "insert into PATCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, "
            "DATAINICIAL, DATAFINAL, VALORSOCIETARIO, VALORRESIDUAL, PERCENTUALENCARGO, ENCARGOACUMULADO, "
            "CONTACTBENCARGO) values (:CODIGOCFGBEM, :CODIGOEMPRESA, :CODIGOBEM, 1, 1, :DATAINICIAL, :DATAFINAL, null, "
            "0, :PERCENTUALENCARGO, :ENCARGOACUMULADO, :CONTACTBENCARGO)");
    kestro::db::Statement insHistorico(
        db, "insert into PATHISTORICOCONVERSAO (CODIGOHISTORICOCONVERSAO, CODIGOEMPRESA, CODIGOESTAB, "
            "CODIGOPATRIMONIOOBJCTB, DATA, CODIGOBEM, DATAHORACONVERSAO) values (:CODIGOHISTORICOCONVERSAO, "
            ":CODIGOEMPRESA, :CODIGOESTAB, :CODIGOPATRIMONIOOBJCTB, :DATA, :CODIGOBEM, :DATAHORACONVERSAO)");
    // This key comes from the generator row by row, because the number of charge rows is not known
    // until the engine has run for the item.
    kestro::db::Statement insEncargo(
        db, "insert into PATENCCONTACONTABIL (CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, "
            "CONTACTB, CODIGOCENTROCUSTO, CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, "
            "TIPODEPRECIACAO, TIPOCONFIGURACAO) values (GEN_ID(GEN_CODIGOENCCONTACONTABIL, 1), :CODIGOBEM, "
            ":CODIGOEMPRESA, :CODIGOESTAB, :CONTACTB, :CODIGOCENTROCUSTO, :CODIGOLOCALFISICO, :DATAINICIAL, "
            ":DATAFINAL, :VALOR, :TIPOENCARGO, :TIPODEPRECIACAO, :TIPOCONFIGURACAO)");
    kestro::db::Statement insDacon(
        db, "insert into PATCFGDACON (CODIGOBEM, TIPODACONCREDITO, DATAINICIAL, DATAFINAL, BASECALCULO) values "
            "(:CODIGOBEM, :TIPODACONCREDITO, :DATAINICIAL, :DATAFINAL, :BASECALCULO)");
    // The company is the same for all rows and is set once, since a parameter keeps its value from
    // one Execute to the next. insDacon is left out because its statement has no such parameter.
    for (kestro::db::Statement* s : {&insBem, &insAlocacao, &insCfg, &insHistorico, &insEncargo})
        s->SetParam("CODIGOEMPRESA", empresa);
    // One reading of the clock, so all history rows of a run carry the same moment.
    const Value agora(FContext.GetClock().Now());
    const Value vazio;
    if (FProgresso) {
        FProgresso->ConfigurarProgressoParcial(std::int64_t(itens.size()));
        FProgresso->SetTextoParcial("Convertendo os itens...");
    }
    std::vector<std::int64_t> comCredito;
    std::int64_t proximaAlocacao = alocacao0, proximaCfg = cfg0;
    FItens.reserve(itens.size());
    for (std::size_t i = 0; i < itens.size(); ++i) {
        const ItemAntigo& it = itens[i];
        const std::int64_t bem = bem0 + std::int64_t(i);
        insBem.SetParam("CODIGOBEM", bem);
        insBem.SetParam("NUMEROBEM", numeros[i]);
        insBem.SetParam("ADICAO", adicoes[i]);
        insBem.SetParam("DATAAQUISICAO", std::min(it.DataObjeto, it.Data));
        insBem.SetParam("TIPOPATRIMONIO", it.TipoPatrimonio);
        insBem.SetParam("DATAINCORPORACAO", it.Data);
        insBem.SetParam("QUANTIDADE", it.Quantidade);
        insBem.SetParam("VALOR", DeCentavos(it.Valor));
        insBem.SetParam("NUMEROCHAPEIRA", it.Chapa);
        insBem.SetParam("DATAGARANTIA", it.Garantia);
        insBem.SetParam("DESCRISAO", std::string(kestro::CortarUtf8(it.Descricao, 300)));
        insBem.Execute();

        // A copy in memory of what is written for this asset. The engine works from it, so a value
        // changed in an insert below must be changed here too, or the charges will not match the
        // stored rows.
        DadosBem dados;
        dados.CodigoBem = bem;
        dados.Empresa = empresa;
        dados.Aquisicao = std::min(it.DataObjeto, it.Data);
        dados.Valor = it.Valor;
        insAlocacao.SetParam("CODIGOBEM", bem);
        insAlocacao.SetParam("CODIGOESTAB", it.Estab);
        insAlocacao.SetParam("CONTACTB", it.Conta);
        insAlocacao.SetParam("DATAINICIAL", inicio);
        for (const Alocado& a : alocacoes[i]) {
            Alocacao al;
            al.Codigo = proximaAlocacao++;
            // The position holds 0 for a missing centre or location and is what charge rows are
            // matched on, while Centro and Local hold the nullable form for the database.
            al.Pos = {it.Estab, it.Conta, a.Centro, a.Local};
            al.Centro = a.Centro ? Value(a.Centro) : vazio;
            al.Local = a.Local ? Value(a.Local) : vazio;
            al.Inicio = inicio;
            al.Valor = a.Valor;
            insAlocacao.SetParam("CODIGOBEMCONTACONTABIL", al.Codigo);
            insAlocacao.SetParam("CODIGOCENTROCUSTO", al.Centro);
            insAlocacao.SetParam("CODIGOLOCALFISICO", al.Local);
            insAlocacao.SetParam("QUANTIDADE", a.Quantidade);
            insAlocacao.SetParam("VALOR", DeCentavos(a.Valor));
            insAlocacao.Execute();
            dados.Alocacoes.push_back(std::move(al));
        }
        insCfg.SetParam("CODIGOBEM", bem);
        for (std::size_t k = 0; k < cfgs[i].size(); ++k) {
            const CfgNova& c = cfgs[i][k];
            const std::int64_t codigo = proximaCfg++;
            // The item's charge account goes on the first configuration; the later ones get null
            // in the table and 0 in the engine's copy.
            const Value conta = k == 0 ? it.ContaEncargo : vazio;
            insCfg.SetParam("CODIGOCFGBEM", codigo);
            insCfg.SetParam("DATAINICIAL", c.Inicio);
            // An open span is a zero date in memory and null in the table.
            insCfg.SetParam("DATAFINAL", c.Fim == Date() ? vazio : Value(c.Fim));
            insCfg.SetParam("PERCENTUALENCARGO", c.Taxa);
            insCfg.SetParam("ENCARGOACUMULADO", DeCentavos(c.Acumulado));
            insCfg.SetParam("CONTACTBENCARGO", conta);
            insCfg.Execute();
            dados.Configuracoes.push_back(std::make_shared<TConfiguracaoFiscal>(
                codigo, bem, c.Taxa, c.Inicio, c.Fim, conta.IsNull() ? 0 : conta.AsInteger(), DeCentavos(c.Acumulado)));
        }
        insHistorico.SetParam("CODIGOHISTORICOCONVERSAO", historico0 + std::int64_t(i));
        insHistorico.SetParam("CODIGOESTAB", it.Estab);
        insHistorico.SetParam("CODIGOPATRIMONIOOBJCTB", it.Codigo);
        insHistorico.SetParam("DATA", conversao);
        insHistorico.SetParam("CODIGOBEM", bem);
        insHistorico.SetParam("DATAHORACONVERSAO", agora);
        insHistorico.Execute();

        // The charges from the start, as the engine builds them from what was just written.
        TMotorEncargos motor(dados);
        insEncargo.SetParam("CODIGOBEM", bem);
        // Runs after both loops above, as the engine needs the asset's allocations and
        // configurations complete.
        for (const LinhaEncargo& l : motor.Gerar(inicio)) {
            // Finds the allocation with the charge's position to get back its nullable centre and
            // location. If several share the position, they also share these two values, so it
            // does not matter which is taken. Without a match both are written as null.
            const Alocacao* lugar = nullptr;
            for (const Alocacao& a : dados.Alocacoes)
                if (a.Pos == l.Pos) lugar = &a;
            insEncargo.SetParam("CODIGOESTAB", l.Pos.Estab);
            insEncargo.SetParam("CONTACTB", l.Pos.Conta);
            insEncargo.SetParam("CODIGOCENTROCUSTO", lugar ? lugar->Centro : vazio);
            insEncargo.SetParam("CODIGOLOCALFISICO", lugar ? lugar->Local : vazio);
            insEncargo.SetParam("DATAINICIAL", l.DataInicial);
            insEncargo.SetParam("DATAFINAL", l.DataFinal);
            insEncargo.SetParam("VALOR", DeCentavos(l.Valor));
            insEncargo.SetParam("TIPOENCARGO", l.TipoEncargo);
            insEncargo.SetParam("TIPODEPRECIACAO", l.TipoDepreciacao);
            insEncargo.SetParam("TIPOCONFIGURACAO", l.TipoConfiguracao);
            insEncargo.Execute();
        }

        // A missing rule was read as 1, so 1 and null alike write no credit row.
        if (it.Dacon > 1) {
            insDacon.SetParam("CODIGOBEM", bem);
            insDacon.SetParam("TIPODACONCREDITO", it.Dacon);
            insDacon.SetParam("DATAINICIAL", it.InicioCredito);
            insDacon.SetParam("DATAFINAL", it.FimCredito);
            insDacon.SetParam("BASECALCULO", it.BaseCredito);
            insDacon.Execute();
            comCredito.push_back(bem);
        }
        FItens.push_back({it.Estab, it.Codigo, bem});
        if (FProgresso) FProgresso->IncProgressoParcial();
    }
    // The call gets just the asset's key and the start date, so the asset's rows, its PATCFGDACON
    // row among them, are inserted first.
    for (std::int64_t bem : comCredito) TOvexServicosDACON::GerarCreditosDaconBem(FContext, bem, inicio);
    // The loop ran by branch, account and item number, while ItensProcessados promises key order.
    std::sort(FItens.begin(), FItens.end(), [](const TnItemConvertido& a, const TnItemConvertido& b) {
        return a.CodigoPatrimonioObjCtb < b.CodigoPatrimonioObjCtb;
    });
    savepoint.Release();
}

} // namespace pack
