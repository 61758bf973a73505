#include "movimentos/OvexDPConsultaAglutinacao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"

namespace ovex {

using kestro::TnClientDataSet;
using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// The asset with its branch, account, classification and first purchase document.
const char* const SqlColunas =
    "P.CODIGOBEM, P.NUMEROBEM, P.ADICAO, P.DESCRISAO, P.DATAAQUISICAO, P.DATAGARANTIA, P.NUMEROCHAPEIRA, "
    "P.QUANTIDADE, P.VALOR, PC.CODIGOESTAB, PC.CONTACTB, PE.CLASSIFCONTA, L.NUMERONF, L.ESPECIENF, L.SERIENF, "
    "L.DATALCTO, L.CODIGOPESSOA, PS.NOMEPESSOA, PS.INSCRFEDERAL ";
const char* const SqlJuncoes =
    "left join PATBEMCONTACONTABIL PC on PC.CODIGOBEMCONTACONTABIL = (select first 1 X.CODIGOBEMCONTACONTABIL from "
    "PATBEMCONTACONTABIL X where X.CODIGOBEM = P.CODIGOBEM order by X.CODIGOBEMCONTACONTABIL desc) "
    "left join PLANOESPEC PE on PE.CODIGOEMPRESA = P.CODIGOEMPRESA and PE.CONTACTB = PC.CONTACTB "
    "left join LCTODOCUMENTOFISCAL L on L.CODIGODOCUMENTOFISCAL = (select first 1 D.CODIGODOCUMENTOFISCAL from "
    "PATBEMDOCUMENTOFISCAL D where D.CODIGOBEM = P.CODIGOBEM and D.TIPODOCUMENTO = 0 order by "
    "D.CODIGODOCUMENTOFISCAL) "
    "left join PESSOA PS on PS.CODIGOPESSOA = L.CODIGOPESSOA ";

} // namespace

TOvexDPConsultaAglutinacao::TOvexDPConsultaAglutinacao(kestro::app::Context& context) : TnDMPowerParamTab(context) {}

void TOvexDPConsultaAglutinacao::GerarPrincAction(kestro::app::ActionList& list,
                                                  const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaAglutinacao");
    a.Category = "03 Consultas";
    a.Caption = "Consulta de Bens Aglutinados";
    a.MenuIndex = 40;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPConsultaAglutinacao::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta dos Itens Aglutinados ");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA", .Required = true, .Order = 0});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Order = 1});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Order = 2});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Estabelecimento", .Kind = TnParamKind::Estab, .Multiple = true,
                .Order = 3});
    p.AddParam({.Alias = "pContaCtb", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTBIMOB", .Multiple = true, .Order = 4});
}

void TOvexDPConsultaAglutinacao::DataModuleCreate() {
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(true);
    SetAutoSizeField("DESCRISAO");
    SetColunasTotal({"VALOR"});
    TnClientDataSet& ds = nClientDataSet();
    ds.CreateDataSet({
        {.Name = "CODIGOBEMAGLUTINADO", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "TIPO", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Tipo"},
        {.Name = "CODIGOBEM", .Type = TnFieldType::Integer, .DisplayLabel = "Chave do Lançamento"},
        {.Name = "NUMEROBEM", .Type = TnFieldType::Integer, .DisplayLabel = "Número do bem "},
        {.Name = "ADICAO", .Type = TnFieldType::Integer, .DisplayLabel = "Adição"},
        {.Name = "DESCRISAO", .Type = TnFieldType::Text, .Size = 300, .DisplayLabel = "Descrição "},
        {.Name = "DATAAQUISICAO", .Type = TnFieldType::Date, .DisplayLabel = "Data da Aquisição"},
        {.Name = "DATAAGLUTINACAO", .Type = TnFieldType::Date, .DisplayLabel = "Data da Aglutinação "},
        {.Name = "DATAGARANTIA", .Type = TnFieldType::Date, .DisplayLabel = "Garantia"},
        {.Name = "NUMEROCHAPEIRA", .Type = TnFieldType::Text, .Size = 15, .DisplayLabel = "Número Chapeira"},
        {.Name = "NUMERONF", .Type = TnFieldType::Integer, .DisplayLabel = "Número "},
        {.Name = "ESPECIENF", .Type = TnFieldType::Text, .Size = 8, .DisplayLabel = "Espécie"},
        {.Name = "SERIE", .Type = TnFieldType::Text, .Size = 4, .DisplayLabel = "Série"},
        {.Name = "DATALCTO", .Type = TnFieldType::Date, .DisplayLabel = "Data Doc."},
        {.Name = "QUANTIDADE", .Type = TnFieldType::Float, .DisplayLabel = "Quantidade"},
        {.Name = "VALOR", .Type = TnFieldType::Float, .DisplayLabel = "Valor"},
        {.Name = "CODIGOESTAB", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "CONTACTB", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "CLASSIFCONTA", .Type = TnFieldType::Text, .Size = 30, .Visible = false},
        {.Name = "CODIGOPESSOA", .Type = TnFieldType::Integer, .DisplayLabel = "Fornecedor"},
        {.Name = "NOMEPESSOA", .Type = TnFieldType::Text, .Size = 150, .DisplayLabel = "Nome Fornecedor"},
        {.Name = "INSCRFEDERAL", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Inscrição Federal"},
    });
    ds.SetLogChanges(false);
    kestro::ConfigurarGridFields(Gerente());
    Gerente().SetAbrirCadastro({"TOvexDMPATBEM", "CODIGOBEM"});
    // The merged assets stand out; the assets merged into each follow it in plain type.
    Gerente().SetOnDrawDataCell([](const kestro::TnLinhaGrade& linha, const kestro::TnColunaGrid&,
                                   kestro::TnEstiloCelula& estilo) {
        if (linha.Valor("TIPO").AsString() == "Bem Aglutinado") estilo.Negrito = true;
    });
    AddAction("actAbrirBem", "Abrir Bem", "Abrir o cadastro do bem da linha", "Ctrl+Enter",
              [this] { Gerente().AbrirLinhaAtual(GetContext()); });
}

void TOvexDPConsultaAglutinacao::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    CriarTab("Bens Aglutinados", "nClientDataSet");
}

void TOvexDPConsultaAglutinacao::Executar() {
    TnDMPowerParamTab::Executar();
    kestro::db::Database& db = GetContext().Db();
    const kestro::TnpqPowerParam& p = npqPowerParam();
    std::string filtro;
    // The interval texts are checked and their items bound by the filter.
    if (const std::string e = kestro::Trim(Param("pCodigoEstab")); !e.empty())
        filtro += kestro::db::FilterInterval("PC.CODIGOESTAB", e);
    if (const std::string c = kestro::Trim(Param("pContaCtb")); !c.empty())
        filtro += kestro::db::FilterInterval("PC.CONTACTB", c);
    auto bens = db.ExecutarSQL(std::string("select ") + SqlColunas + "from PATBEM P " + SqlJuncoes +
                                   "where P.CODIGOEMPRESA = :E and P.BEMAGLUTINADO = '1' and P.DATAAQUISICAO between "
                                   ":DI and :DF" +
                                   filtro + " order by P.CODIGOBEM",
                               {{"E", p.Param("pCodigoEmpresa").AsInteger()},
                                {"DI", Value(p.Param("pDataInicial").AsDate())},
                                {"DF", Value(p.Param("pDataFinal").AsDate())}});
    TnClientDataSet& ds = nClientDataSet();
    ds.DisableControls();
    ds.EmptyDataSet();
    auto linha = [&](kestro::db::SQLDataSet& r, const Value& aglutinado, const Value& data) {
        ds.Append();
        ds.FieldByName("CODIGOBEMAGLUTINADO").SetValue(aglutinado);
        ds.FieldByName("TIPO").SetValue(aglutinado.IsNull() ? "Bem Aglutinado" : "Item");
        for (const char* c : {"CODIGOBEM", "NUMEROBEM", "ADICAO", "DESCRISAO", "DATAAQUISICAO", "DATAGARANTIA",
                              "NUMEROCHAPEIRA", "QUANTIDADE", "VALOR", "CODIGOESTAB", "CONTACTB", "CLASSIFCONTA",
                              "NUMERONF", "ESPECIENF", "DATALCTO", "CODIGOPESSOA", "NOMEPESSOA", "INSCRFEDERAL"})
            ds.FieldByName(c).SetValue(r.FieldByName(c));
        ds.FieldByName("SERIE").SetValue(r.FieldByName("SERIENF"));
        ds.FieldByName("DATAAGLUTINACAO").SetValue(data);
        ds.Post();
    };
    try {
        for (bens->First(); !bens->Eof(); bens->Next()) {
            linha(*bens, Value(), Value());
            auto itens = db.ExecutarSQL(std::string("select ") + SqlColunas +
                                            ", A.DATAAGLUTINACAO from PATAGLUTINACAO A join PATBEM P on P.CODIGOBEM = "
                                            "A.CODIGOBEM " +
                                            SqlJuncoes + "where A.CODIGOBEMAGLUTINADO = :B order by P.CODIGOBEM",
                                        {{"B", bens->FieldByName("CODIGOBEM")}});
            for (itens->First(); !itens->Eof(); itens->Next())
                linha(*itens, bens->FieldByName("CODIGOBEM"), itens->FieldByName("DATAAGLUTINACAO"));
        }
    } catch (...) {
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    ds.First();
    if (ds.IsEmpty()) MsgTree(kestro::ntMsgInformacao, "Nenhum bem aglutinado no período informado.");
}

KESTRO_REGISTER_CLASS(TOvexDPConsultaAglutinacao, Process)

} // namespace ovex
