/*
 * Reads the calculated periods of one company from PERIODOAPURADOPAT into an in-memory list behind
 * a read-only grid. CriarParametros defines the parameters that Executar reads back by alias, and
 * DataModuleCreate lays out the list that Executar fills. Executar checks the parameters, empties
 * the list and copies the query rows into it, so a new run replaces the rows of the last one.
 * GerarPrincAction stands apart from that path and puts the query on the menu.
 */
#include "antigo/consultas/OvexDPConsultaPeriodoApurado.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Nomes.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"

namespace ovex {

using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// 0 when empty or not a date.
kestro::Date LerData(const std::string& texto) {
    kestro::Date d;
    // Empty and unreadable texts both end in a default Date, the value Executar compares with to
    // report the parameter. A failed parse returns a new Date, whatever TryParse left in d.
    if (kestro::Trim(texto).empty() || !kestro::Date::TryParse(kestro::Trim(texto), d)) return kestro::Date();
    return d;
}

} // namespace

void TOvexDPConsultaPeriodoApurado::GerarPrincAction(kestro::app::ActionList& list,
                                                     const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaPeriodoApurado");
    a.Category = "999 Antigo Patrimonial\\04 Consultas";
    a.Caption = "Períodos Apurados";
    a.MenuIndex = 50;
    a.ShortCut = "Ctrl+Shift+F5";
    a.MenuSeparador = true;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPConsultaPeriodoApurado::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta dos Períodos Apurados");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa});
    p.AddParam({.Alias = "pDataInicial",
                .Caption = "Data Inicial",
                .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA",
                .Required = true});
    p.AddParam({.Alias = "pDataFinal",
                .Caption = "Data Final",
                .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA",
                .Required = true});
}

void TOvexDPConsultaPeriodoApurado::DataModuleCreate() {
    SetDBGridReadOnly(true);
    SetDBGridOrdenar(false);
    SetAutoSizeScrollParam(true);
    SetAutoSizeField("NomeUsuario");
    // Executar finds these fields by name, so a field renamed here has to be renamed there too.
    nClientDataSet().CreateDataSet({{.Name = "DataInicial", .Type = TnFieldType::Date, .DisplayLabel = "Data Inicial"},
                                    {.Name = "DataFinal", .Type = TnFieldType::Date, .DisplayLabel = "Data Final"},
                                    {.Name = "CodigoUsuario", .Type = TnFieldType::Integer, .DisplayLabel = "Usuário"},
                                    {.Name = "NomeUsuario", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Nome"},
                                    {.Name = "DataHoraUsuario",
                                     .Type = TnFieldType::DateTime,
                                     .DisplayLabel = "Data e Hora da Apuração"}});
    // The rows are only shown and nothing is written back from them, so no log of changes is
    // needed.
    nClientDataSet().SetLogChanges(false);
}

void TOvexDPConsultaPeriodoApurado::Executar() {
    TnDMPowerParamGrid::Executar();
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    const kestro::Date inicio = LerData(Param("pDataInicial"));
    const kestro::Date fim = LerData(Param("pDataFinal"));
    // The checks throw before EmptyDataSet below, so up to here this method has not touched the
    // rows of an earlier run. Equal dates pass and ask for a single day.
    if (empresa == 0) throw kestro::EnParam("pDataInicial", "Código da empresa inválido!");
    if (inicio == kestro::Date()) throw kestro::EnParam("pDataInicial", "Data inicial inválida!");
    if (fim == kestro::Date()) throw kestro::EnParam("pDataFinal", "Data final inválida!");
    if (fim < inicio) throw kestro::EnParam("pDataFinal", "A data inicial não pode ser posterior a final.");
    kestro::TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active()) ds.Open();
    ds.EmptyDataSet();
    // The range is tested on the start date alone, both ends included: with 01/01 to 31/03, a
    // period starting on 31/03 is listed whatever its end, and one that started on 31/12 is not,
    // even if it ends in January. The left join keeps periods whose user has no row in USUARIO.
    const std::unique_ptr<kestro::db::SQLDataSet> rows = GetContext().Db().ExecutarSQL(
        "select P.DATAINICIAL, P.DATAFINAL, P.CODIGOUSUARIO, P.DATAHORAUSUARIO, U.NOMEUSUARIO from "
        "PERIODOAPURADOPAT P left join USUARIO U on U.CODIGOUSUARIO = P.CODIGOUSUARIO where P.CODIGOEMPRESA = "
        ":CODIGOEMPRESA and P.DATAINICIAL between :INICIO and :FIM order by P.DATAINICIAL",
        {{"CODIGOEMPRESA", empresa}, {"INICIO", Value(inicio)}, {"FIM", Value(fim)}});
    ds.DisableControls();
    try {
        for (int r = 0; r < rows->RecordCount(); ++r) {
            // Columns are read by their position in the select, so index 4 is NOMEUSUARIO; a
            // change to the select list must be carried over here.
            const kestro::Values& row = rows->Row(std::size_t(r));
            ds.Append();
            ds.FieldByName("DataInicial").SetValue(row[0]);
            ds.FieldByName("DataFinal").SetValue(row[1]);
            ds.FieldByName("CodigoUsuario").SetValue(row[2]);
            ds.FieldByName("DataHoraUsuario").SetValue(row[3]);
            // The name is null when the join found no user, and a blank name is treated the same
            // way.
            const std::string nome = row[4].IsNull() || kestro::Trim(row[4].AsString()).empty()
                                         ? std::string("Desconhecido")
                                         : kestro::Trim(row[4].AsString());
            ds.FieldByName("NomeUsuario").SetAsString(kestro::Capitalize(nome));
            ds.Post();
        }
    } catch (...) {
        // Controls are turned on again on the error path too, or the grid would stay frozen after
        // a failed copy.
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    ds.First();
}

KESTRO_REGISTER_CLASS(TOvexDPConsultaPeriodoApurado, Process)

} // namespace ovex
