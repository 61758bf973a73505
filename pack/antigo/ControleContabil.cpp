/*
 * Finds posting rows of TABELACTBPAT through a cache filled one company at a time. One list of
 * column names builds the query and sets the order in which its result is read, so the two agree
 * by position. The context hands out a single shared instance: what one caller loads serves the
 * others, and a change to the table shows only after Atualizar.
 */
#include "pack/antigo/ControleContabil.h"

#include "kestro/app/Context.h"
#include "kestro/db/Database.h"

namespace pack {

const std::array<TnColunasEventoPat, kEventosTabelaPat>& ColunasTabelaCtbPat() {
    // The order must follow TnEventoTabelaPat, because Linha() indexes by the enum's value:
    // BaixaEnc is 5 and must meet the CONTACTBBAIXAENC line at position 5.
    static const std::array<TnColunasEventoPat, kEventosTabelaPat> colunas{{
        {"CONTACTBDEBENC", "CODIGOHISTCTBDEBENC", "COMPLHISTCTBDEBENC"},
        {"CONTACTBCREDENC", "CODIGOHISTCTBCREDENC", "COMPLHISTCTBCREDENC"},
        {"CONTACTBREAVCUSTO", "CODIGOHISTCTBREAVCUSTO", "COMPLHISTCTBREAVCUSTO"},
        {"CONTACTBVENDACUSTO", "CODIGOHISTCTBVENDACUSTO", "COMPLHISTCTBVENDACUSTO"},
        {"CONTACTBPERDACUSTO", "CODIGOHISTCTBPERDACUSTO", "COMPLHISTCTBPERDACUSTO"},
        {"CONTACTBBAIXAENC", "CODIGOHISTCTBBAIXAENC", "COMPLHISTCTBBAIXAENC"},
        {"CONTACTBTRANSFENCFILIAIS", "CODIGOHISTCTBTRANSFENC", "COMPLHISTCTBTRANSFENC"},
        {"CONTACTBTRANSFCUSTOFILIAIS", "CODIGOHISTCTBTRANSFCUSTO", "COMPLHISTCTBTRANSFCUSTO"},
        {"CONTACTBDEBITOPIS", "CODIGOHISTCTBDEBITOPIS", "COMPLHISTCTBDEBITOPIS"},
        {"CONTACTBDEBITOCOFINS", "CODIGOHISTCTBDEBITOCOFINS", "COMPLHISTCTBDEBITOCOFINS"},
        {"CONTACTBCREDITOPIS", "CODIGOHISTCTBCREDITOPIS", "COMPLHISTCTBCREDITOPIS"},
        {"CONTACTBCREDITOCOFINS", "CODIGOHISTCTBCREDITOCOFINS", "COMPLHISTCTBCREDITOCOFINS"},
    }};
    return colunas;
}

// The pointer returned leads into the cache. Loading other companies leaves it valid, as std::map
// does not move its elements, but Atualizar destroys the row behind it.
const TnTabelaCtbPat* TnControleContabil::ProcurarTabelaCtb(int empresa, std::int64_t conta, int estab) {
    auto [linhas, novo] = FEmpresas.try_emplace(empresa);
    // The entry is inserted before the query, so a company without rows is remembered as an empty
    // map and not queried again.
    if (novo) {
        std::string colunas = "CONTACTB, CODIGOESTAB";
        for (const TnColunasEventoPat& c : ColunasTabelaCtbPat())
            colunas += std::string(", ") + c.Conta + ", " + c.Historico + ", " + c.Complemento;
        auto ds = FContext.Db().ExecutarSQL("select " + colunas + " from TABELACTBPAT where CODIGOEMPRESA = :E",
                                            {{"E", empresa}});
        for (ds->First(); !ds->Eof(); ds->Next()) {
            TnTabelaCtbPat t;
            t.CodigoEmpresa = empresa;
            t.ContaCtb = ds->Field(0).AsInteger();
            t.CodigoEstab = int(ds->Field(1).AsInteger());
            for (std::size_t i = 0; i < kEventosTabelaPat; ++i) {
                const kestro::Value& conta_ = ds->Field(2 + 3 * i);
                const kestro::Value& hist = ds->Field(3 + 3 * i);
                const kestro::Value& compl_ = ds->Field(4 + 3 * i);
                t.Linhas[i] = {conta_.IsNull() ? 0 : conta_.AsInteger(), hist.IsNull() ? 0 : int(hist.AsInteger()),
                               compl_.IsNull() ? "" : compl_.AsString()};
            }
            // The key is built from copies of the fields, so moving t does not disturb it. Should
            // a key repeat, emplace keeps the first row read.
            linhas->second.emplace(std::tuple{t.ContaCtb, t.CodigoEstab}, std::move(t));
        }
    }
    auto it = linhas->second.find({conta, estab});
    return it == linhas->second.end() ? nullptr : &it->second;
}

TnControleContabil& ControleContabil(kestro::app::Context& context) { return context.Singleton<TnControleContabil>(); }

} // namespace pack
