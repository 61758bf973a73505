/*
 * Defines a lookup over PATBEM and the rules that go with it. The form definition gives the query
 * and the fields, and the constructor hands it to the base class. DataModuleCreate then installs
 * the calculation that fills the one field the query does not return. The status list from
 * FiltroBaixados feeds both the inactive-rows grid and Inativo, so the two agree on which assets
 * are out of use. Before a delete, the asset service is asked to validate it.
 */
#include "OvexDCPATBEM.h"

#include "pack/bens/ServicosBem.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/RegisterForm.h"

namespace ovex {

using kestro::TnClientDataSet;
using kestro::TnDataType;
using kestro::Value;

namespace {

// CODIGOBEM alone is the key, while company plus CODIGOBEM gives the order, stated in both the
// ORDER BY and RecordOrder. DESCRICAOCOMPLETA is absent from the select because it is calculated,
// so it stays without a value unless OnCalcFields sets it. SITUACAO and DATASITUACAO start hidden
// and are made visible in AntesConfigurar.
kestro::TnFormDefinition DefDCPatBem() {
    return {
        .CommandText =
            "select t_t.CODIGOEMPRESA ,t_t.DESCRISAO ,t_t.CODIGOBEM ,t_t.NUMEROBEM ,t_t.ADICAO "
            ",t_t.NUMEROCHAPEIRA ,t_t.DATAAQUISICAO ,t_t.QUANTIDADE ,t_t.VALOR ,t_t.SITUACAO "
            ",t_t.DATASITUACAO ,t_t.BEMAGLUTINADO from patbem t_t ORDER BY t_t.CODIGOEMPRESA,t_t.CODIGOBEM",
        .TableName = "PATBEM",
        .KeyFields = "CODIGOBEM",
        .Caption = "Cadastro Bem",
        .RecordOrder = "CODIGOEMPRESA,CODIGOBEM",
        .Selection = "CODIGOEMPRESA",
        .LibrarySuffix = "Pb",
        .RegisterClass = "OvexDMPATBEM",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA",
                 .Type = TnDataType::Integer16,
                 .Size = 4,
                 .Required = true,
                 .Caption = "Empresa"},
                {.Name = "DESCRISAO",
                 .Type = TnDataType::Text,
                 .Size = 300,
                 .Required = true,
                 .Caption = "Descrição",
                 .Editor = kestro::TnEditor::Memo},
                {.Name = "CODIGOBEM",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Chave do Lançamento"},
                {.Name = "NUMEROBEM",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Número Bem"},
                {.Name = "ADICAO",
                 .Type = TnDataType::Integer16,
                 .Size = 4,
                 .Required = true,
                 .Caption = "Adição"},
                {.Name = "NUMEROCHAPEIRA",
                 .Type = TnDataType::Text,
                 .Size = 15,
                 .Caption = "Número da Chapeira"},
                {.Name = "DATAAQUISICAO",
                 .Type = TnDataType::Date,
                 .Required = true,
                 .Caption = "Data Aquisição",
                 .Dictionary = "DICDATA"},
                {.Name = "QUANTIDADE", .Type = TnDataType::Float, .Required = true, .Caption = " Quantidade"},
                {.Name = "VALOR",
                 .Type = TnDataType::Float,
                 .Required = true,
                 .Caption = "Valor do Bem",
                 .DisplayFormat = "###,###,###.00",
                 .Decimals = 2},
                {.Name = "SITUACAO",
                 .Type = TnDataType::Integer16,
                 .Default = 0,
                 .Caption = "Situação Bem",
                 .ComboItems = "Ativo=0;Perdido=1;Vendido=2;Devolvido=7;Aglutinado=3;Depreciado Fiscal=4;"
                               "Depreciado Societario=5;Totalmente Depreciado=6",
                 .Visible = false},
                // Shown when the lookup is configured: a column needs the register's label.
                {.Name = "DATASITUACAO", .Type = TnDataType::Date, .Caption = "Data da Situação", .Visible = false},
                {.Name = "BEMAGLUTINADO",
                 .Type = TnDataType::FixedText,
                 .Size = 1,
                 .Required = true,
                 .Default = "0",
                 .Caption = "Bem Aglutinado",
                 .Dictionary = "DICSIMNAO",
                 .Visible = false},
                {.Name = "DESCRICAOCOMPLETA",
                 .Type = TnDataType::Text,
                 .Size = 300,
                 .Visible = false,
                 .Calculated = true},
            },
    };
}

} // namespace

TOvexDCPATBEM::TOvexDCPATBEM(kestro::app::Context& context) : TnDMClientDataSet(context, DefDCPatBem()) {}

void TOvexDCPATBEM::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                     kestro::app::Context&) {
    // The two module tests are independent, so with both modules present Add is called twice for
    // the same class, once under each category.
    if (modules.Contains(kestro::app::ModuloPatrimonio)) {
        kestro::app::TnAction& a = list.Add("TOvexDCPATBEM");
        a.Category = "01 Cadastros\\00 Consultas";
        a.Caption = "Cadastro Bem";
        a.VerificaSelecao = "CODIGOEMPRESA";
        a.CriarMenu = false;
    }
    if (modules.Contains(kestro::app::ModuloFiscal)) {
        kestro::app::TnAction& a = list.Add("TOvexDCPATBEM");
        a.Category = "00 Consultas";
        a.Caption = "Cadastro Bem";
        a.VerificaSelecao = "CODIGOEMPRESA";
        a.MenuIndex = 3;
        a.ImageIndex = 232;
        a.CriarMenu = false;
    }
}

void TOvexDCPATBEM::DataModuleCreate() {
    // Every row read (and every row posted) gets its full description.
    nClientDataSet().OnCalcFields = [](TnClientDataSet& ds) {
        // Number 120, addition 0 and description Mesa give "120 - 0 - Mesa". The three source
        // fields must stay in the select for this to work.
        ds.FieldByName("DESCRICAOCOMPLETA")
            .SetValue(ds.FieldByName("NUMEROBEM").AsString() + " - " + ds.FieldByName("ADICAO").AsString() +
                      " - " + ds.FieldByName("DESCRISAO").AsString());
    };
}

void TOvexDCPATBEM::AntesConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::AntesConfigurar(form);
    // These calls override the Visible = false that the definition gives both columns.
    EdVisibleField("SITUACAO", true);
    EdVisibleField("DATASITUACAO", true);
    kestro::TnFrmConGridInativo& inativos = form.GridInativo();
    // The grid gets its settings from the same methods that callers of IConsultaInativos use, so a
    // new inactive status needs a change only in FiltroBaixados.
    inativos.SetTipo(TipoInativo());
    inativos.SetCampoString(CamposBaixa());
    inativos.SetFiltroString(FiltroBaixados());
}

bool TOvexDCPATBEM::Inativo() {
    TnClientDataSet& ds = nClientDataSet();
    // A closed or empty dataset has no current row to read a status from, so the answer is false.
    if (!ds.Active() || ds.IsEmpty()) return false;
    const std::string situacao = ds.FieldByName("SITUACAO").AsString();
    // Whole pieces of "1;2;7;3" are compared as text. Status 7 matches the third piece and gives
    // true; the depreciated statuses 4, 5 and 6 match none, so those assets still count as active.
    for (const std::string& baixado : kestro::Split(FiltroBaixados(), ';'))
        if (situacao == baixado) return true;
    return false;
}

void TOvexDCPATBEM::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    kestro::Date aquisicao;
    const Value v = ds.FieldByName("DATAAQUISICAO").Value();
    // A null or unreadable acquisition date becomes a default Date, so the validation below still
    // runs instead of being skipped.
    if (v.IsNull() || !v.TryAsDate(aquisicao)) aquisicao = kestro::Date();
    // No result is tested here, so a refusal has to arrive as an exception to stop the delete.
    pack::TOvexServicosBem(GetContext())
        .ValidarExclusaoBem(int(ds.FieldByName("CODIGOEMPRESA").AsInteger()),
                            ds.FieldByName("CODIGOBEM").AsInteger(), aquisicao);
}

// The name registered here is the one GerarPrincAction passes to Add as text; rename both
// together.
KESTRO_REGISTER_CLASS(TOvexDCPATBEM, Lookup)

} // namespace ovex
