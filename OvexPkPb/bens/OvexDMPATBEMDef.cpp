// The asset register's table of columns and its menu actions.
#include "OvexDMPATBEM.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

using kestro::TnDataType;
using kestro::TnEditor;
using kestro::TnFieldDefinition;
using kestro::TnFormDefinition;

namespace {

// The field list repeats the columns of the select in the same order, so a column is added or
// removed in both. Combo items pair a caption with the number that is stored, and the position in
// the list means nothing: in SITUACAO, Devolvido=7 stands between Vendido=2 and Aglutinado=3.
// Reordering captions is harmless, but changing a number alters the meaning of stored rows. By
// default a row is an acquisition (1), posted as a normal entry (1), active (0) and not merged
// ("0", a text value). The situation and final depreciation fields are not visible.
TnFormDefinition DefPatBem() {
    return {
        .CommandText =
            "Select "
            "t_t.CODIGOBEM,t_t.CODIGOEMPRESA,t_t.NUMEROBEM,t_t.ADICAO,t_t.DATAAQUISICAO,t_t.TIPOPATRIMONIO,"
            "t_t.DATAINCORPORACAO,t_t.QUANTIDADE,t_t.VALOR,t_t.CODIGOGRUPO,t_t.CHAVELCTOFISENT,t_t."
            "NUMEROCHAPEIRA,"
            "t_t.DATAGARANTIA,t_t.TIPOLANCAMENTOCONTABIL,t_t.DESCRISAO,t_t.SITUACAO,t_t.DATASITUACAO,"
            "t_t.BEMAGLUTINADO,t_t.DATAFINALDEPRFISCAL,t_t.DATAFINALDEPRSOCIETARIA from PATBEM t_t ORDER BY "
            "t_t.CODIGOBEM",
        .TableName = "PATBEM",
        .KeyFields = "CODIGOEMPRESA;CODIGOBEM",
        .Caption = "Cadastro Bem",
        .RecordOrder = "CODIGOBEM",
        .Attributes = "*",
        .Selection = "CodigoEmpresa",
        .LibrarySuffix = "Pb",
        .LookupClass = "OvexDCPATBEM",
        .OnLine = true,
        .PodeAlterarChave = false,
        .Fields =
            {
                {.Name = "CODIGOBEM",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Chave do Lançamento",
                 .Page = "Bem"},
                {.Name = "CODIGOEMPRESA",
                 .Type = TnDataType::Integer16,
                 .Size = 4,
                 .Required = true,
                 .Caption = "Empresa",
                 .Page = "Bem"},
                {.Name = "NUMEROBEM",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Número Bem",
                 .Page = "Bem"},
                {.Name = "ADICAO",
                 .Type = TnDataType::Integer16,
                 .Size = 4,
                 .Required = true,
                 .Caption = "Adição",
                 .Page = "Bem"},
                {.Name = "DATAAQUISICAO",
                 .Type = TnDataType::Date,
                 .Required = true,
                 .Caption = "Data Aquisição",
                 .Dictionary = "DICDATA",
                 .Page = "Bem"},
                {.Name = "TIPOPATRIMONIO",
                 .Type = TnDataType::Integer16,
                 .Default = 1,
                 .Caption = "Tipo",
                 .Hint = "Informe a forma como foi adquirido esse item.",
                 .ComboItems = "Aquisição=1;Reavaliação=2;Incorporação=3",
                 .Importar = false,
                 .Page = "Bem"},
                {.Name = "DATAINCORPORACAO",
                 .Type = TnDataType::Date,
                 .Required = true,
                 .Caption = "Data da Incorporação",
                 .Dictionary = "DICDATA",
                 .Page = "Bem"},
                {.Name = "QUANTIDADE",
                 .Type = TnDataType::Float,
                 .Required = true,
                 .Caption = " Quantidade",
                 .DisplayFormat = "#0",
                 .Decimals = 0,
                 .Page = "Bem"},
                {.Name = "VALOR",
                 .Type = TnDataType::Float,
                 .Required = true,
                 .Caption = "Valor do Bem",
                 .DisplayFormat = "###,###,###.00",
                 .Decimals = 2,
                 .Page = "Bem"},
                {.Name = "CODIGOGRUPO",
                 .Type = TnDataType::Integer16,
                 .Caption = "Grupo",
                 .LookupClass = "TOvexDCPatGrupo",
                 .LookupLink = "CODIGOEMPRESA;CODIGOGRUPO",
                 .Page = "Bem"},
                {.Name = "CHAVELCTOFISENT",
                 .Type = TnDataType::Integer64,
                 .Caption = "Número Lançamento",
                 .LookupLink = "CODIGOEMPRESA;CHAVELCTOFISENT",
                 .Page = "Bem"},
                {.Name = "NUMEROCHAPEIRA",
                 .Type = TnDataType::Text,
                 .Size = 15,
                 .Caption = "Número da Chapeira",
                 .Page = "Bem"},
                {.Name = "DATAGARANTIA", .Type = TnDataType::Date, .Caption = "Data Garantia", .Page = "Bem"},
                {.Name = "TIPOLANCAMENTOCONTABIL",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Default = 1,
                 .Caption = "Tipo Contabilização",
                 .ComboItems = "Lançamento Normal=1;Lançamento Societário=2;Lançamento Fiscal=3;"
                               "Lançamentos Societário/Fiscal=4",
                 .Page = "Bem"},
                {.Name = "DESCRISAO",
                 .Type = TnDataType::Text,
                 .Size = 300,
                 .Required = true,
                 .Caption = "Descrição",
                 .Editor = TnEditor::Memo,
                 .Page = "Bem"},
                {.Name = "SITUACAO",
                 .Type = TnDataType::Integer16,
                 .Default = 0,
                 .Caption = "Situação Bem",
                 .ComboItems = "Ativo=0;Perdido=1;Vendido=2;Devolvido=7;Aglutinado=3;Depreciado Fiscal=4;"
                               "Depreciado Societario=5;Totalmente Depreciado=6",
                 .Visible = false,
                 .Page = "Bem"},
                {.Name = "DATASITUACAO",
                 .Type = TnDataType::Date,
                 .Caption = "Data da Situação",
                 .Visible = false,
                 .Page = "Bem"},
                {.Name = "BEMAGLUTINADO",
                 .Type = TnDataType::FixedText,
                 .Size = 1,
                 .Required = true,
                 .Default = "0",
                 .Caption = "Bem Aglutinado",
                 .Hint = "Informa se o bem é originário de aglutinação",
                 .Dictionary = "DICSIMNAO",
                 .Visible = false,
                 .Page = "Bem"},
                {.Name = "DATAFINALDEPRFISCAL",
                 .Type = TnDataType::Date,
                 .Caption = "Data Final Depreciação Fiscal",
                 .Hint = "Data limite para cálculo de encargo fiscas, somente é preenchida quando chegar na "
                         "mesma, usada para controle se deve ou não trazer para apuração mensal",
                 .Visible = false,
                 .Page = "Bem"},
                {.Name = "DATAFINALDEPRSOCIETARIA",
                 .Type = TnDataType::Date,
                 .Caption = "Data Final Depreciação Societária",
                 .Hint =
                     "Data limite para cálculo de encargo societário, somente é preenchida quando chega na "
                     "mesma, usada para controle se deve ou não trazer para apuração mensal",
                 .Visible = false,
                 .Page = "Bem"},
            },
    };
}

} // namespace

// The definition is built anew for each register and handed to the base class. DefPatBem is local
// to this source, which is why the constructor is defined here beside it.
TOvexDMPATBEM::TOvexDMPATBEM(kestro::app::Context& context) : TnDMClientDataSet(context, DefPatBem()) {}

// Nothing is released by hand: FDetalhes holds plain pointers to pages owned elsewhere, so
// destroying the vector leaves the pages themselves alone.
TOvexDMPATBEM::~TOvexDMPATBEM() = default;

// The two modules are tested independently, so an installation with both gets two actions for the
// same class, in different categories, and one with neither gets none. Only the asset module's
// action carries the menu position, image, shortcut and HTTP flag.
void TOvexDMPATBEM::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                     kestro::app::Context&) {
    if (modules.Contains(kestro::app::ModuloPatrimonio)) {
        kestro::app::TnAction& a = list.Add("TOvexDMPATBEM");
        // The doubled backslash is a single one in the string and separates the category from its
        // subgroup Bem.
        a.Category = "00 Cadastros\\Bem";
        a.Caption = "Cadastro Bem";
        // The same selection that PegarVerificaSelecao returns, so the action and the register ask
        // for the company alike; a change to one belongs in the other.
        a.VerificaSelecao = "CodigoEmpresa";
        a.MenuIndex = 3;
        a.ImageIndex = 232;
        a.ShortCut = "Shift+Ctrl+I";
        // Set for this action only; the fiscal one below leaves the flag at its default.
        a.CriarHTTP = true;
    }
    // The register is also reachable in the fiscal module, where assets can be tied to a fiscal
    // entry through CHAVELCTOFISENT.
    if (modules.Contains(kestro::app::ModuloFiscal)) {
        kestro::app::TnAction& a = list.Add("TOvexDMPATBEM");
        // This category is also the one the account allocation page uses for its actions, so the
        // two are grouped together under the fiscal module.
        a.Category = "01 Cadastros\\Bem";
        a.Caption = "Cadastro Bem";
        a.VerificaSelecao = "CodigoEmpresa";
        // The action exists without a menu item of its own, which is why it sets no menu index,
        // image or shortcut.
        a.CriarMenu = false;
    }
}

// The actions above refer to the class by its name as text, so renaming the class means changing
// those strings along with this registration.
KESTRO_REGISTER_CLASS(TOvexDMPATBEM, Register)

} // namespace ovex
