/*
 * Gathers all that the charge calculation needs to know about an asset: its own row, allocations,
 * configurations, write-offs, transfers, first merge date and stored charges. CarregarDadosBem
 * does it for one asset with a query per table, while TLeitorDadosBens walks a whole company with
 * one ordered cursor per table, advanced side by side. Both share the positional row readers, so
 * the column lists and the readers must change together. Amounts become integer cents as they are
 * read. The reader's streams run forward only, which is why every one of them is sorted by asset
 * first.
 */
#include "pack/encargos/DadosBem.h"

#include "pack/encargos/RepositorioConfiguracao.h"
#include "pack/config/Flags.h"

#include "kestro/app/Context.h"
#include "kestro/db/Cursor.h"
#include "kestro/db/Database.h"

#include <algorithm>
#include <map>

namespace pack {

namespace {

using kestro::Date;
using kestro::Value;
using kestro::db::SQLDataSet;

// The rows of each table read the same way for one asset (a data set) or for a company (a
// cursor), by position: the columns are those below, from `base` on.
template <class Linha> Posicao LerPosicao(const Linha& ds, std::size_t base) {
    // Four neighbouring columns in this order: establishment, account, cost centre, physical
    // location. Allocations and charges both list them so.
    return Posicao{int(ds.Field(base).AsInteger()), ds.Field(base + 1).AsInteger(), ds.Field(base + 2).AsInteger(),
                   ds.Field(base + 3).AsInteger()};
}

// Cost centre and location are read twice, as integers inside Pos and as the plain field in Centro
// and Local; hence Pos starts at base + 2 and the dates only at base + 6.
template <class Linha> Alocacao LerAlocacao(const Linha& ds, std::size_t base) {
    Alocacao a;
    a.Codigo = ds.Field(base).AsInteger();
    a.Origem = ds.Field(base + 1).AsInteger();
    a.Pos = LerPosicao(ds, base + 2);
    a.Centro = ds.Field(base + 4);
    a.Local = ds.Field(base + 5);
    a.Inicio = ds.Field(base + 6).AsDate();
    a.Fim = detail::DataOuZero(ds.Field(base + 7));
    a.Valor = Centavos(ds.Field(base + 8).AsFloat());
    return a;
}

// Write-offs and transfers: key, allocation, date, value, kind.
template <class Linha> Movimento LerMovimento(const Linha& ds, std::size_t base) {
    return Movimento{ds.Field(base).AsInteger(), ds.Field(base + 1).AsInteger(), ds.Field(base + 2).AsDate(),
                     Centavos(ds.Field(base + 3).AsFloat()), int(ds.Field(base + 4).AsInteger())};
}

// Takes ten columns from base on, in the order of ColunasEncargo; the four of the position come
// first.
template <class Linha> LinhaEncargo LerEncargo(const Linha& ds, std::size_t base) {
    LinhaEncargo l;
    l.Pos = LerPosicao(ds, base);
    l.DataInicial = ds.Field(base + 4).AsDate();
    l.DataFinal = ds.Field(base + 5).AsDate();
    l.Valor = Centavos(ds.Field(base + 6).AsFloat());
    l.TipoEncargo = int(ds.Field(base + 7).AsInteger());
    l.TipoDepreciacao = int(ds.Field(base + 8).AsInteger());
    l.TipoConfiguracao = int(ds.Field(base + 9).AsInteger(1));
    return l;
}

// The order is what LerAlocacao counts on: a column added anywhere but at the end shifts every
// later one. The query must name its table A.
constexpr const char* ColunasAlocacao = "A.CODIGOBEMCONTACONTABIL, A.CODIGOORIGEM, A.CODIGOESTAB, A.CONTACTB, "
                                        "A.CODIGOCENTROCUSTO, A.CODIGOLOCALFISICO, A.DATAINICIAL, A.DATAFINAL, A.VALOR";
// Same bond with LerEncargo, under the alias E. The summed query of the reader spells these
// columns out again and has to keep the same order.
constexpr const char* ColunasEncargo = "E.CODIGOESTAB, E.CONTACTB, E.CODIGOCENTROCUSTO, E.CODIGOLOCALFISICO, "
                                       "E.DATAINICIAL, E.DATAFINAL, E.VALOR, E.TIPOENCARGO, E.TIPODEPRECIACAO, "
                                       "E.TIPOCONFIGURACAO";

// The statement must take :CODIGOBEM and select the five columns of LerMovimento from the first
// position on; the rows keep the order of the query.
std::vector<Movimento> LerMovimentos(kestro::db::Database& db, const std::string& sql, std::int64_t codigoBem) {
    std::vector<Movimento> out;
    auto ds = db.ExecutarSQL(sql, {{"CODIGOBEM", codigoBem}});
    for (ds->First(); !ds->Eof(); ds->Next()) out.push_back(LerMovimento(*ds, 0));
    return out;
}

} // namespace

// Answers nullopt for an asset that does not exist. With travar the asset's row is locked before
// any other table is read, so another transaction that locks the same row waits; the rows of the
// other tables are not locked. Stored charges are limited to those that end strictly before
// mantidasAntesDe: with 1 March, a row ending on 28 February is loaded and one ending on 1 March
// is not.
std::optional<DadosBem> CarregarDadosBem(kestro::app::Context& context, std::int64_t codigoBem, Date mantidasAntesDe,
                                         bool travar) {
    kestro::db::Database& db = context.Db();
    auto bem = db.ExecutarSQL(std::string("select CODIGOEMPRESA, DATAAQUISICAO, VALOR, SITUACAO from PATBEM "
                                          "where CODIGOBEM = :CODIGOBEM") +
                                  (travar ? " with lock" : ""),
                              {{"CODIGOBEM", codigoBem}});
    // Leaves before the other tables are queried.
    if (bem->IsEmpty()) return std::nullopt;
    DadosBem d;
    d.CodigoBem = codigoBem;
    d.Empresa = int(bem->FieldByName("CODIGOEMPRESA").AsInteger());
    d.Aquisicao = detail::DataOuZero(bem->FieldByName("DATAAQUISICAO"));
    d.Valor = Centavos(bem->FieldByName("VALOR").AsFloat());
    d.Situacao = int(bem->FieldByName("SITUACAO").AsInteger());

    auto alocacoes = db.ExecutarSQL(std::string("select ") + ColunasAlocacao +
                                        " from PATBEMCONTACONTABIL A where A.CODIGOBEM = :CODIGOBEM "
                                        "order by A.CODIGOBEMCONTACONTABIL",
                                    {{"CODIGOBEM", codigoBem}});
    for (alocacoes->First(); !alocacoes->Eof(); alocacoes->Next()) d.Alocacoes.push_back(LerAlocacao(*alocacoes, 0));

    d.Configuracoes = TOvexRepositorioConfiguracao(context).ConfiguracoesBem(codigoBem);

    d.Baixas = LerMovimentos(db,
                             "select B.CODIGOBAIXABEMCONTACONTABIL, B.CODIGOBEMCONTACONTABIL, B.DATABAIXA, B.VALOR, "
                             "B.TIPOBAIXA from PATBAIXABEMCONTACONTABIL B join PATBEMCONTACONTABIL A on "
                             "A.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = :CODIGOBEM "
                             "order by B.CODIGOBAIXABEMCONTACONTABIL",
                             codigoBem);
    // Transfers have no kind, so a literal 0 fills the fifth column and LerMovimento serves both
    // tables.
    d.Transferencias = LerMovimentos(db,
                                     "select T.CODIGOTRANSFBEMCONTACONTABIL, T.CODIGOBEMCONTACONTABIL, T.DATATRANSF, "
                                     "T.VALOR, 0 from PATTRANSFBEMCONTACONTABIL T join PATBEMCONTACONTABIL A on "
                                     "A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = "
                                     ":CODIGOBEM order by T.CODIGOTRANSFBEMCONTACONTABIL",
                                     codigoBem);

    // An aggregate without group by gives one row even when nothing matches, with null as the
    // minimum; the date then keeps its default. Of several merges the earliest counts.
    const Value aglutinacao = db.PegarValorCampo("PATAGLUTINACAO", "min(DATAAGLUTINACAO)", "CODIGOBEM = :CODIGOBEM",
                                                 {{"CODIGOBEM", codigoBem}});
    if (!aglutinacao.IsNull()) d.Aglutinacao = aglutinacao.AsDate();

    // Sorted by end date and then by key, the same order that Proximo restores by sorting.
    auto mantidas = db.ExecutarSQL(std::string("select ") + ColunasEncargo +
                                       " from PATENCCONTACONTABIL E where E.CODIGOBEM = :CODIGOBEM and E.DATAFINAL < "
                                       ":DATA order by E.DATAFINAL, E.CODIGOENCCONTACONTABIL",
                                   {{"CODIGOBEM", codigoBem}, {"DATA", mantidasAntesDe}});
    d.Mantidas.reserve(std::size_t(mantidas->RecordCount()));
    for (mantidas->First(); !mantidas->Eof(); mantidas->Next()) d.Mantidas.push_back(LerEncargo(*mantidas, 0));
    return d;
}

// One cursor over a table's rows of the whole company, by asset: the rows of each asset are taken
// in turn while the reader walks the assets in the same order.
class TLeitorDadosBens::Fluxo {
public:
    // Steps onto the first row at once, because Do expects the cursor to be waiting on a row not
    // yet handed out. The asset's column is looked up by name, as its place differs between
    // statements: one of them selects C.*.
    Fluxo(kestro::db::Database& db, const std::string& sql, int empresa)
        : FCursor(db, sql, {{"EMPRESA", empresa}}), FColuna(std::size_t(FCursor.ColumnIndex("CODIGOBEM"))) {
        FTem = FCursor.Next();
    }
    // Calls `f` with the cursor on each row of the asset; rows of assets before it are passed by.
    template <class F> void Do(std::int64_t bem, F&& f) {
        while (FTem && FCursor.Field(FColuna).AsInteger() < bem) FTem = FCursor.Next();
        // Stops on the first row of a later asset and leaves it for a later call. With rows of
        // assets 3, 3 and 7, asking for 3 hands out two, asking for 5 none and asking for 7 the
        // last. Asking for an earlier asset again gives nothing, since its rows are gone.
        while (FTem && FCursor.Field(FColuna).AsInteger() == bem) {
            // The cursor moves on right after this call, so the callback has to copy what it wants
            // to keep.
            f(FCursor);
            FTem = FCursor.Next();
        }
    }

private:
    // Must stay declared before FColuna, whose initial value is looked up in it; members are
    // initialised in order of declaration.
    kestro::db::Cursor FCursor;
    std::size_t FColuna;
    // True while the cursor stands on a row still to be handed out; once false, no field is read
    // any more.
    bool FTem = false;
};

// Opens one stream per table for the whole company. With resumido the stored charges come summed:
// rows of TIPOENCARGO 1 that agree in place, method and configuration type become a single row
// dated with their latest day, so 100.00 in January and 100.00 in February arrive as 200.00 at the
// end of February. Such a row can't tell the total of an earlier day. Other kinds are summed per
// end date, and rows of type 2 configurations are left out unless the method is 1.
TLeitorDadosBens::TLeitorDadosBens(kestro::app::Context& context, int empresa, bool resumido) : FResumido(resumido) {
    kestro::db::Database& db = context.Db();
    // Joins through alias A, which in each statement that uses it must be a table with CODIGOBEM.
    // It ends in the where clause, so only grouping and ordering can follow it.
    const std::string daEmpresa = " join PATBEM P on P.CODIGOBEM = A.CODIGOBEM where P.CODIGOEMPRESA = :EMPRESA";
    FBens = std::make_unique<kestro::db::Cursor>(db,
                                                 "select CODIGOBEM, CODIGOEMPRESA, DATAAQUISICAO, VALOR, SITUACAO "
                                                 "from PATBEM where CODIGOEMPRESA = :EMPRESA order by CODIGOBEM",
                                                 kestro::db::NamedParams{{"EMPRESA", empresa}});
    FAlocacoes = std::make_unique<Fluxo>(db,
                                         std::string("select A.CODIGOBEM, ") + ColunasAlocacao +
                                             " from PATBEMCONTACONTABIL A" + daEmpresa +
                                             " order by A.CODIGOBEM, A.CODIGOBEMCONTACONTABIL",
                                         empresa);
    // Sorting by asset is enough here, since Proximo sorts the figures into maps by configuration
    // and month.
    FUnidades = std::make_unique<Fluxo>(db,
                                        "select C.CODIGOBEM, U.CODIGOCFGBEM, U.DATACFG, U.UNIDADESPRODUZIDAS from "
                                        "PATCFGBEMUNIDADEPRODUZIDA U join PATCFGBEM C on C.CODIGOCFGBEM = "
                                        "U.CODIGOCFGBEM join PATBEM P on P.CODIGOBEM = C.CODIGOBEM where "
                                        "P.CODIGOEMPRESA = :EMPRESA and C.TIPODEPRECIACAO = 4 order by C.CODIGOBEM",
                                        empresa);
    // Start date and then key within the asset, which becomes the order of Configuracoes. The
    // acquisition date is added from the asset because the configuration's own columns are
    // selected as C.*.
    FConfiguracoes = std::make_unique<Fluxo>(db,
                                             "select C.*, P.DATAAQUISICAO from PATCFGBEM C join PATBEM P on "
                                             "P.CODIGOBEM = C.CODIGOBEM where P.CODIGOEMPRESA = :EMPRESA "
                                             "order by C.CODIGOBEM, C.DATAINICIAL, C.CODIGOCFGBEM",
                                             empresa);
    // The asset's code comes first for the stream to compare, so the movement's own columns start
    // at position 1.
    FBaixas = std::make_unique<Fluxo>(db,
                                      "select A.CODIGOBEM, B.CODIGOBAIXABEMCONTACONTABIL, B.CODIGOBEMCONTACONTABIL, "
                                      "B.DATABAIXA, B.VALOR, B.TIPOBAIXA from PATBAIXABEMCONTACONTABIL B join "
                                      "PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL" +
                                          daEmpresa + " order by A.CODIGOBEM, B.CODIGOBAIXABEMCONTACONTABIL",
                                      empresa);
    FTransferencias = std::make_unique<Fluxo>(
        db,
        "select A.CODIGOBEM, T.CODIGOTRANSFBEMCONTACONTABIL, T.CODIGOBEMCONTACONTABIL, T.DATATRANSF, T.VALOR, 0 from "
        "PATTRANSFBEMCONTACONTABIL T join PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = "
        "T.CODIGOBEMCONTACONTABIL" + daEmpresa + " order by A.CODIGOBEM, T.CODIGOTRANSFBEMCONTACONTABIL",
        empresa);
    // An asset without merges has no group and so no row at all, unlike the query for one asset,
    // which answers null.
    FAglutinacoes = std::make_unique<Fluxo>(db,
                                            "select A.CODIGOBEM, min(A.DATAAGLUTINACAO) from PATAGLUTINACAO A" +
                                                daEmpresa + " group by A.CODIGOBEM order by A.CODIGOBEM",
                                            empresa);
    // In the order of the asset's index; rows of one day keep their keys' order below.
    if (!resumido) {
        // Charges of every date are taken, without the cut-off that CarregarDadosBem applies. The
        // key follows the asset's code, so the columns of LerEncargo start at position 2.
        FEncargos = std::make_unique<Fluxo>(db,
                                            std::string("select E.CODIGOBEM, E.CODIGOENCCONTACONTABIL, ") +
                                                ColunasEncargo +
                                                " from PATENCCONTACONTABIL E where E.CODIGOEMPRESA = :EMPRESA "
                                                "order by E.CODIGOBEM, E.DATAFINAL",
                                            empresa);
        return;
    }
    // The fiscal and corporate books summed by the engine: the month's charges of a place and book
    // in one row on the last of their days, every other kind of row summed per day. The totals up
    // to any day that ends a book's charges stay as they were, row by row.
    FEncargos = std::make_unique<Fluxo>(
        db,
        "select E.CODIGOBEM, E.CODIGOESTAB, E.CONTACTB, E.CODIGOCENTROCUSTO, E.CODIGOLOCALFISICO, max(E.DATAINICIAL), "
        "max(E.DATAFINAL), sum(E.VALOR), E.TIPOENCARGO, E.TIPODEPRECIACAO, E.TIPOCONFIGURACAO from PATENCCONTACONTABIL E "
        "where E.CODIGOEMPRESA = :EMPRESA and (E.TIPODEPRECIACAO = 1 or E.TIPOCONFIGURACAO <> 2) group by E.CODIGOBEM, "
        "E.CODIGOESTAB, E.CONTACTB, E.CODIGOCENTROCUSTO, E.CODIGOLOCALFISICO, E.TIPOENCARGO, E.TIPODEPRECIACAO, "
        "E.TIPOCONFIGURACAO, case when E.TIPOENCARGO = 1 then null else E.DATAFINAL end order by E.CODIGOBEM",
        empresa);
}

// Defined here because destroying the unique_ptr members needs the full definition of Fluxo, which
// this file holds.
TLeitorDadosBens::~TLeitorDadosBens() = default;

// Gives the next asset of the company in order of code, or nullopt after the last one. Each stream
// is asked for this asset's rows; a table that has none leaves its list empty.
std::optional<DadosBem> TLeitorDadosBens::Proximo() {
    if (!FBens->Next()) return std::nullopt;
    const kestro::db::Cursor& bem = *FBens;
    DadosBem d;
    d.CodigoBem = bem.Field(0).AsInteger();
    d.Empresa = int(bem.FieldByName("CODIGOEMPRESA").AsInteger());
    d.Aquisicao = detail::DataOuZero(bem.FieldByName("DATAAQUISICAO"));
    d.Valor = Centavos(bem.FieldByName("VALOR").AsFloat());
    d.Situacao = int(bem.FieldByName("SITUACAO").AsInteger());
    FAlocacoes->Do(d.CodigoBem, [&](const kestro::db::Cursor& c) { d.Alocacoes.push_back(LerAlocacao(c, 1)); });
    // Filled before the configurations are read, because each configuration is handed its finished
    // map when it is made.
    std::map<std::int64_t, std::shared_ptr<UnidadesPorMes>> unidades;
    FUnidades->Do(d.CodigoBem, [&](const kestro::db::Cursor& c) {
        auto& mapa = unidades[c.FieldByName("CODIGOCFGBEM").AsInteger()];
        // The lookup above creates an empty pointer for a configuration seen for the first time;
        // its map is made here.
        if (!mapa) mapa = std::make_shared<UnidadesPorMes>();
        // Two figures for one month add up: the month produced both.
        (*mapa)[kestro::StartOfTheMonth(c.FieldByName("DATACFG").AsDate())] +=
            Centavos(c.FieldByName("UNIDADESPRODUZIDAS").AsFloat());
    });
    FConfiguracoes->Do(d.CodigoBem, [&](const kestro::db::Cursor& c) {
        // A configuration without figures gets a null map, and a units-produced one then works
        // from its monthly estimate alone.
        auto it = unidades.find(c.FieldByName("CODIGOCFGBEM").AsInteger());
        if (auto cfg = ConfiguracaoDaLinha(c, it == unidades.end() ? nullptr : it->second))
            d.Configuracoes.push_back(std::move(cfg));
    });
    FBaixas->Do(d.CodigoBem, [&](const kestro::db::Cursor& c) { d.Baixas.push_back(LerMovimento(c, 1)); });
    FTransferencias->Do(d.CodigoBem,
                        [&](const kestro::db::Cursor& c) { d.Transferencias.push_back(LerMovimento(c, 1)); });
    FAglutinacoes->Do(d.CodigoBem, [&](const kestro::db::Cursor& c) {
        if (!c.Field(1).IsNull()) d.Aglutinacao = c.Field(1).AsDate();
    });
    // The key travels beside the line only for the sort below and is dropped afterwards.
    std::vector<std::pair<std::int64_t, LinhaEncargo>> linhas;
    FEncargos->Do(d.CodigoBem, [&](const kestro::db::Cursor& c) {
        // Summed rows carry no key, so their columns start one place earlier and 0 takes the key's
        // place.
        if (FResumido) linhas.emplace_back(0, LerEncargo(c, 1));
        else linhas.emplace_back(c.Field(1).AsInteger(), LerEncargo(c, 2));
    });
    // By end date, then key: keys 12 and 9 that both end on 31 January come out as 9, 12. Summed
    // rows all have key 0, so the stable sort leaves those of one day in the order they were read.
    std::stable_sort(linhas.begin(), linhas.end(), [](const auto& a, const auto& b) {
        return a.second.DataFinal != b.second.DataFinal ? a.second.DataFinal < b.second.DataFinal : a.first < b.first;
    });
    d.Mantidas.reserve(linhas.size());
    for (auto& l : linhas) d.Mantidas.push_back(l.second);
    return d;
}

} // namespace pack
