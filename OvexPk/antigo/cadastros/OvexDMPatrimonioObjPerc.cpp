/*
 * Defines the register of dated percentages and keeps its rows consistent with the item, with the
 * calculated periods and with one another. ValidarDado works in sequence: item, permission,
 * calculated periods, dates, rate and finally overlap with the item's other spans. The
 * before-delete hook applies the permission and calculated-period rules to a row about to go. The
 * field list is a public function because the lookup builds its own definition from it. A failed
 * check throws EnField with the field's name, which stops the operation.
 */
#include "antigo/cadastros/OvexDMPatrimonioObjPerc.h"

#include "pack/contabilizacao/ControleUsuario.h"
#include "pack/antigo/ObjetoPat.h"
#include "pack/periodos/ControleApuracao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

namespace ovex {

using kestro::EnField;
using kestro::TnClientDataSet;
using kestro::TnDataSetState;
using kestro::TnDataType;
using kestro::Value;

// Returns a new list on each call, so each definition owns its copy. Its five names must stay
// equal to the columns selected by both the register and the lookup; a change here affects the two
// of them.
std::vector<kestro::TnFieldDefinition> CamposPatrimonioObjPerc() {
    return {
        {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Required = true, .Caption = "Empresa"},
        {.Name = "CODIGOPATRIMONIOOBJCTB",
         .Type = TnDataType::Integer64,
         .Size = 10,
         .Required = true,
         .Caption = "Item",
         .Dictionary = "CODIGOPATRIMONIOOBJCTB",
         .LookupClass = "TOvexDCPatrimonioObjCtb",
         .LookupLink = "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB"},
        {.Name = "DATAINICIAL",
         .Type = TnDataType::Date,
         .Required = true,
         .Caption = "Data Inicial",
         .Hint = "Informe a data inicial.",
         .Dictionary = "DICDATA"},
        {.Name = "DATAFINAL",
         .Type = TnDataType::Date,
         .Required = true,
         .Caption = "Data Final",
         .Hint = "Informe a data final.",
         .Dictionary = "DICDATA"},
        {.Name = "PERCENTUAL",
         .Type = TnDataType::Float,
         .Size = 5,
         .Required = true,
         .Caption = "Percentual",
         .Hint = "Informe o percentual",
         .DisplayFormat = "#,##0.00",
         .Decimals = 2},
    };
}

namespace {

// The start date is part of the key, so an item may have many spans but no two with the same first
// day. LookupClass points back to the lookup that names this register.
kestro::TnFormDefinition DefPatrimonioObjPerc() {
    return {
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.DATAINICIAL,t_t.DATAFINAL,"
                       "t_t.PERCENTUAL from PATRIMONIOOBJPERC t_t ORDER BY t_t.CodigoEmpresa,"
                       "t_t.CodigoPatrimonioObjCtb,t_t.DataInicial",
        .TableName = "PATRIMONIOOBJPERC",
        .KeyFields = "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;DATAINICIAL",
        .Caption = "Percentuais de Encargo",
        .RecordOrder = "CodigoEmpresa;CodigoPatrimonioObjCtb;DataInicial",
        .Selection = "CodigoEmpresa",
        .LookupClass = "TOvexDCPatrimonioObjPerc",
        .PodeAlterarChave = false,
        .Fields = CamposPatrimonioObjPerc(),
    };
}

const char* const MsgApuradoInicial = "Já foi efetuada a apuração no período da data inicial. Exclua a apuração para "
                                      "poder cadastrar esta data.";
const char* const MsgApuradoFinal = "Já foi efetuada a apuração no período da data final. Exclua a apuração para poder "
                                    "cadastrar esta data.";

} // namespace

TOvexDMPatrimonioObjPerc::TOvexDMPatrimonioObjPerc(kestro::app::Context& context)
    : TOvexDMObjetoCabecalho(context, DefPatrimonioObjPerc()) {}

void TOvexDMPatrimonioObjPerc::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMPatrimonioObjPerc");
    a.Category = "999 Antigo Patrimonial\\02 Movimentos\\01 Item";
    a.Caption = "Percentuais de Encargo";
    a.MenuIndex = 4;
    // The company must be selected first, as it is the leading part of the key.
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDMPatrimonioObjPerc::ValidarDado() {
    TOvexDMObjetoCabecalho::ValidarDado();
    // Every check runs for imported rows too: they feed the same charge calculation.
    TnClientDataSet& ds = nClientDataSet();
    // Company and item are read once and reused as parameters below. The item is kept both as a
    // Value, for the queries, and as a 64-bit number, because ten digits do not fit in 32 bits.
    const int empresa = int(ds.FieldByName("CODIGOEMPRESA").AsInteger());
    const Value item = ds.FieldByName("CODIGOPATRIMONIOOBJCTB").Value();
    const std::int64_t codigo = item.AsInteger();
    // The range is tested before the database is asked: 0 and 10000000000 are refused here, while
    // 1 to 9999999999 go on to the search for the item.
    if (codigo < 1 || codigo > 9999999999LL) throw EnField("CODIGOPATRIMONIOOBJCTB", "Código do objeto inválido!");
    kestro::db::Database& db = GetContext().Db();
    if (!db.PegarTemRegistro("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB",
                             "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOPATRIMONIOOBJCTB = :ITEM",
                             {{"CODIGOEMPRESA", empresa}, {"ITEM", item}}))
        throw EnField("CODIGOPATRIMONIOOBJCTB", "Item não encontrado!");
    pack::ControleUsuario(GetContext()).ValidarAcaoUsuarioPat(ds, "DATAINICIAL");
    const pack::TOvexDMControleApuracao& apuracao = pack::ControleApuracao(GetContext());
    const kestro::Date inicio = ds.FieldByName("DATAINICIAL").AsDate();
    const kestro::Date fim = ds.FieldByName("DATAFINAL").AsDate();
    // The two ends are tested separately so that the message and the field name point at the date
    // that has to change.
    if (!apuracao.ValidarDataApuracao(ds, "DATAINICIAL", true)) throw EnField("DATAINICIAL", MsgApuradoInicial);
    if (!apuracao.ValidarDataApuracao(ds, "DATAFINAL", true)) throw EnField("DATAFINAL", MsgApuradoFinal);
    // A span moved or shortened out of a calculated month changes that month's charges as well.
    if (ds.State() == TnDataSetState::Edit) {
        // The checks above see the new dates; this one needs the end date as it was before the
        // edit. If a span ending 31/03 is cut to 31/01 and March is calculated, 31/01 may pass but
        // the old 31/03 is found and the edit is refused. A null old value has nothing to look up.
        const Value fimAntigo = ds.FieldByName("DATAFINAL").OldValue();
        if (!fimAntigo.IsNull() && apuracao.ProcurarApuracao(empresa, fimAntigo.AsDate(), true))
            throw EnField("DATAFINAL", MsgApuradoFinal);
    }
    if (!pack::VerificarDataObjeto(GetContext(), empresa, codigo, inicio))
        throw EnField("DATAINICIAL", fmt::format("A {} não pode ser anterior à data de cadastro do item.",
                                                 ds.FieldByName("DATAINICIAL").DisplayLabel()));
    // Equal dates pass, giving a span of one day. The overlap condition below relies on the start
    // not being after the end.
    if (fim < inicio) throw EnField("DATAFINAL", "A data final não pode ser anterior à data inicial.");
    // Zero is a valid rate; the test refuses negative numbers.
    if (ds.FieldByName("PERCENTUAL").AsFloat() < 0)
        throw EnField("PERCENTUAL", "O percentual não pode ser negativo.");
    // One rate per day: the spans of an item may not overlap.
    kestro::db::NamedParams params{{"CODIGOEMPRESA", empresa}, {"ITEM", item}, {"INICIO", Value(inicio)}, {"FIM", Value(fim)}};
    // Two spans overlap when each starts no later than the other ends, both days included. With
    // 01/01 to 30/06 stored, a new span from 01/06 to 31/12 matches, because 01/01 <= 31/12 and
    // 30/06 >= 01/06. One starting on 01/07 does not, because 30/06 is before it.
    std::string where = "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOPATRIMONIOOBJCTB = :ITEM and DATAINICIAL <= :FIM "
                        "and DATAFINAL >= :INICIO";
    // An edited row is still stored in the table and would be found as overlapping itself. Its old
    // start date identifies it, being unique within the company and item.
    if (ds.State() == TnDataSetState::Edit) {
        where += " and DATAINICIAL <> :PROPRIO";
        params.push_back({"PROPRIO", ds.FieldByName("DATAINICIAL").OldValue()});
    }
    // The two columns come back in the order requested, start then end, and a null first value
    // means no overlapping span was found.
    const kestro::Values outro = db.PegarValoresCampo("PATRIMONIOOBJPERC", "DATAINICIAL, DATAFINAL", where, params);
    if (!outro[0].IsNull())
        throw EnField("DATAINICIAL", fmt::format("O período informado sobrepõe o percentual de {} a {} do item.",
                                                 outro[0].AsDate().FormatBr(), outro[1].AsDate().FormatBr()));
}

// Runs before a span is deleted. The permission check is skipped for a row still being inserted,
// but the calculated-period check applies in that state too.
void TOvexDMPatrimonioObjPerc::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    TOvexDMObjetoCabecalho::nClientDataSetBeforeDelete(ds);
    if (ds.State() != TnDataSetState::Insert)
        pack::ControleUsuario(GetContext()).ValidarAcaoUsuarioPat(ds, "DATAINICIAL");
    const kestro::TnField& inicio = ds.FieldByName("DATAINICIAL");
    const kestro::TnField& fim = ds.FieldByName("DATAFINAL");
    // Without a start date there is no period to search, so the deletion goes ahead.
    if (inicio.IsNull()) return;
    // Every calculated month the span covers used its rate.
    const kestro::Date ate = fim.IsNull() ? inicio.AsDate() : fim.AsDate();
    // The whole span is searched, not just its two ends. When the end date is null, the start is
    // used for both, so the search covers one day.
    if (pack::ControleApuracao(GetContext())
            .TemAlgumaApuracao(int(ds.FieldByName("CODIGOEMPRESA").AsInteger()), inicio.AsDate(), ate))
        throw EnField("DATAINICIAL", "Já foi efetuada a apuração no período da data inicial. Exclua a apuração para "
                                     "poder excluir este registro.");
}

KESTRO_REGISTER_CLASS(TOvexDMPatrimonioObjPerc, Register)

} // namespace ovex
