/*
 * Lists the history of converted asset items of one company in an in-memory dataset and lets the
 * user go from a row to either of two registers. CriarParametros asks for the company and
 * branches, DataModuleCreate builds the dataset, its grid and the two shortcuts, and Executar
 * refills the dataset from one query. Both opening actions work on the current row of FHistorico,
 * so they depend on the key fields that Executar copies there, including the hidden company code.
 */
#include "consultas/OvexDPConsultaHistoricoConversao.h"

#include "consultas/ConsultaPeriodo.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"

namespace ovex {

using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

TOvexDPConsultaHistoricoConversao::TOvexDPConsultaHistoricoConversao(kestro::app::Context& context)
    : TnDMPowerParamConsulta(context) {}

void TOvexDPConsultaHistoricoConversao::GerarPrincAction(kestro::app::ActionList& list,
                                                         const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // Without the asset module no action is added, so the query has no menu entry.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaHistoricoConversao");
    a.Category = "03 Consultas";
    a.Caption = "Consulta do Histórico de Conversão";
    a.MenuIndex = 500;
    a.MenuSeparador = true;
}

void TOvexDPConsultaHistoricoConversao::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta do Histórico de Conversão");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                .Dictionary = "CodigoEmpresa", .Required = true,
                .Hint = "Informe o código das empresas a serem analisadas", .Order = 0});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab, .Dictionary = "CodigoEstab",
                .Multiple = true, .Hint = "Informe o código das filiais a serem analisadas", .Order = 1});
}

void TOvexDPConsultaHistoricoConversao::DataModuleCreate() {
    SetNaoCriarTrans(true);
    // CodigoEmpresa is not shown, but AbrirCadastroAntigo reads it from the row to find the old
    // item, so it has to stay in the dataset.
    FHistorico.CreateDataSet({
        {.Name = "CodigoEmpresa", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "CodigoEstab", .Type = TnFieldType::Integer, .DisplayLabel = "Estabelecimento"},
        {.Name = "DataConversao", .Type = TnFieldType::Date, .DisplayLabel = "Data Conversão"},
        {.Name = "CodigoPatrimonioObjCtb", .Type = TnFieldType::Integer, .DisplayLabel = "Antigo Código"},
        {.Name = "CodigoBem", .Type = TnFieldType::Integer, .DisplayLabel = "Chave do Lançamento"},
        {.Name = "Numero", .Type = TnFieldType::Integer, .DisplayLabel = "Número do Bem"},
        {.Name = "Adicao", .Type = TnFieldType::Integer, .DisplayLabel = "Adição"},
        {.Name = "NumeroChapeira", .Type = TnFieldType::Text, .Size = 15, .DisplayLabel = "Número da Chapeira"},
        {.Name = "Descricao", .Type = TnFieldType::Text, .Size = 200, .DisplayLabel = "Descrição"},
    });
    FHistorico.SetLogChanges(false);
    // The same order as the query's "order by", so the additions of one asset number stay
    // together.
    FHistorico.SetIndexFieldNames("Numero;Adicao");
    kestro::ConfigurarGridFields(FGerente);
    kestro::TnAbaConsulta& aba = CriarAba("TabResultado", "Histórico de Conversão");
    aba.SetSempreVisivel();
    kestro::TnGradeConsulta& grade = aba.AddGrade("nDBGridHistorico", FHistorico, FGerente);
    grade.SetAoAbrir([this] { AbrirCadastroBem(); });
    grade.AddMenu("Abrir Cadastro do Bem", "actAbrirCadastro").AddMenu("Abrir Cadastro Antigo do Bem", "actAbrirCadastroAntigo");
    AddAction("actAbrirCadastro", "Abrir Cadastro", "Abrir Cadastro", "Ctrl+Enter", [this] { AbrirCadastroBem(); });
    AddAction("actAbrirCadastroAntigo", "Abrir Cadastro Antigo", "Abrir Cadastro Antigo", "Shift+Enter",
              [this] { AbrirCadastroAntigo(); });
}

void TOvexDPConsultaHistoricoConversao::Executar() {
    TnDMPowerParamConsulta::Executar();
    FHistorico.EmptyDataSet();
    // The conversion date falls back to the day part of DATAHORACONVERSAO when DATA is null. The
    // inner join leaves out a history row whose asset is no longer in PATBEM.
    std::string sql =
        "select H.CODIGOEMPRESA, H.CODIGOESTAB, H.CODIGOPATRIMONIOOBJCTB, coalesce(H.DATA, cast(H.DATAHORACONVERSAO as "
        "date)) as DATA, P.NUMEROBEM, P.ADICAO, P.NUMEROCHAPEIRA, P.DESCRISAO, H.CODIGOBEM from PATHISTORICOCONVERSAO H "
        "join PATBEM P on P.CODIGOBEM = H.CODIGOBEM where H.CODIGOEMPRESA = :E";
    // Blank branches add no condition, so the whole company is listed.
    if (const std::string estabs = kestro::Trim(Param("pCodigoEstab")); !estabs.empty())
        sql += kestro::db::FilterInterval("H.CODIGOESTAB", estabs);
    sql += " order by P.NUMEROBEM, P.ADICAO";
    auto linhas = GetContext().Db().ExecutarSQL(sql, {{"E", Value(static_cast<long long>(ParamInteiro("pCodigoEmpresa")))}});
    // Lives until the end of the method, so it also covers the final move to the first row.
    kestro::TnControlesDesligados desligados{FHistorico};
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        FHistorico.Append();
        FHistorico.FieldByName("CodigoEmpresa").SetValue(linhas->FieldByName("CODIGOEMPRESA"));
        FHistorico.FieldByName("CodigoEstab").SetValue(linhas->FieldByName("CODIGOESTAB"));
        FHistorico.FieldByName("DataConversao").SetValue(linhas->FieldByName("DATA"));
        FHistorico.FieldByName("CodigoPatrimonioObjCtb").SetValue(linhas->FieldByName("CODIGOPATRIMONIOOBJCTB"));
        FHistorico.FieldByName("Numero").SetValue(linhas->FieldByName("NUMEROBEM"));
        FHistorico.FieldByName("Adicao").SetValue(linhas->FieldByName("ADICAO"));
        FHistorico.FieldByName("NumeroChapeira").SetValue(linhas->FieldByName("NUMEROCHAPEIRA"));
        FHistorico.FieldByName("CodigoBem").SetValue(linhas->FieldByName("CODIGOBEM"));
        // Cut to 200, the size of the Descricao field, through a helper for UTF-8 text rather than
        // a plain cut.
        FHistorico.FieldByName("Descricao")
            .SetAsString(std::string(kestro::CortarUtf8(linhas->FieldByName("DESCRISAO").AsString(), 200)));
        FHistorico.Post();
    }
    FHistorico.First();
}

void TOvexDPConsultaHistoricoConversao::AbrirCadastroBem() { AbrirBemDaLinha(GetContext(), FHistorico); }

void TOvexDPConsultaHistoricoConversao::AbrirCadastroAntigo() {
    // The shortcut can be pressed before the first run or after one that found nothing, and then
    // there is no row to read.
    if (!FHistorico.Active() || FHistorico.IsEmpty()) return;
    const Value empresa = FHistorico.FieldByName("CodigoEmpresa").Value();
    const double item = FHistorico.FieldByName("CodigoPatrimonioObjCtb").AsFloat();
    // Written as a negated test so that a NaN is turned away as well as zero and negative codes.
    if (!(item > 0)) return;
    auto* cadastro = dynamic_cast<kestro::TnDMClientDataSet*>(
        &GetContext().CriarDM("TOvexDMPatrimonioObjCtb", nullptr, "Consulta"));
    // The register is created by class name, so the cast gives null when the object is not a
    // client dataset module.
    if (!cadastro) throw kestro::Exception("O cadastro dos itens antigos não está disponível");
    // The company selection is set before Recarregar, so the reload already works with it.
    cadastro->SetVerificaSelecaoManual({{"CODIGOEMPRESA", empresa}});
    if (!cadastro->Form()) cadastro->CriarForm();
    cadastro->Recarregar();
    kestro::TnClientDataSet& ds = cadastro->nClientDataSet();
    // SetRange matches its values to the index fields by position, so the index must be company
    // and then item, in the order of "chave".
    if (!kestro::SameText(ds.IndexFieldNames(), "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB"))
        ds.SetIndexFieldNames("CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB");
    // A register that was already open may still carry a range from an earlier use.
    ds.CancelRange();
    // Only the converted item shows while the register is open.
    const kestro::Values chave{empresa, Value(static_cast<long long>(item))};
    ds.SetRange(chave, chave);
    // The destructor lifts the range when the method ends, also when Apresentar throws, so the
    // register does not stay limited to one item.
    struct Soltar {
        kestro::TnClientDataSet& Ds;
        ~Soltar() { Ds.CancelRange(); }
    } soltar{ds};
    GetContext().Apresentar(*cadastro, true);
}

KESTRO_REGISTER_CLASS(TOvexDPConsultaHistoricoConversao, Process)

} // namespace ovex
