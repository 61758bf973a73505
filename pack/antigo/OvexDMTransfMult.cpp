/*
 * Fits the base spreading dialog to one kind of place at a time, physical locations or cost
 * centres. FTipoLocal decides which share table, register, code column and caption apply, so the
 * kind and the company are set before shares are offered or the dialog is shown. Offered shares go
 * from the database or the caller into FOrigem, and PreencherComOrigem copies them into the
 * editable grid. On confirmation the base hands the rows to ValidarLinha, and the caller then
 * takes the accepted ones from Linhas.
 */
#include "pack/antigo/OvexDMTransfMult.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"

#include <fmt/format.h>

#include <memory>

namespace pack {

using kestro::TnClientDataSet;
using kestro::TnDataType;
using kestro::TnFieldType;
using kestro::Value;

namespace {

// Declares the columns of both kinds, because the kind is chosen after construction; SetTipoLocal
// then hides one code and description pair. The hidden company column still has to be filled,
// since both lookup links pair it with the code.
kestro::TnFormDefinition DefTransfMult() {
    return {
        .Caption = "Distribuição do Item",
        .LogChanges = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Caption = "Empresa", .Visible = false},
                {.Name = "CODIGOCENTROCUSTO",
                 .Type = TnDataType::Integer64,
                 .Caption = "Centro de Custo",
                 .Hint = "Informe o centro de custo que recebe esta parte do item.",
                 .LookupLink = "CODIGOEMPRESA;CODIGOCENTROCUSTO"},
                {.Name = "DESCRCENTROCUSTO", .Type = TnDataType::Text, .Size = 50, .Caption = "Descrição", .ReadOnly = true},
                {.Name = "CODIGOLOCALFISICO",
                 .Type = TnDataType::Integer64,
                 .Caption = "Local Físico",
                 .Hint = "Informe o local físico que recebe esta parte do item.",
                 .LookupLink = "CODIGOEMPRESA;CODIGOLOCALFISICO"},
                {.Name = "DESCRLOCALFISICO", .Type = TnDataType::Text, .Size = 50, .Caption = "Descrição", .ReadOnly = true},
                {.Name = "QUANTIDADE",
                 .Type = TnDataType::Integer32,
                 .Size = 9,
                 .Required = true,
                 .Caption = "Quantidade",
                 .Hint = "Informe a quantidade que vai para este lugar."},
                {.Name = "VALORPATRIMONIO",
                 .Type = TnDataType::Float,
                 .Size = 14,
                 .Required = true,
                 .Caption = "Valor do Item",
                 .Hint = "Informe o valor que vai para este lugar.",
                 .DisplayFormat = "#,##0.00",
                 .Decimals = 2},
            },
    };
}

// Kind 1 means physical locations and any other value cost centres. These name the registers of
// places, whereas Tabela names the tables of shares.
const char* TabelaCadastro(int tipo) { return tipo == 1 ? "LOCALFISICO" : "CENTROCUSTO"; }
const char* ColunaTipo(int tipo) { return tipo == 1 ? "TIPOLOCALFISICO" : "TIPOCENTROCUSTO"; }
const char* ColunaDescricao(int tipo) { return tipo == 1 ? "DESCRLOCALFISICO" : "DESCRCENTROCUSTO"; }

} // namespace

// AdicionarOrigem and PreencherComOrigem address these fields by name, and SetTipoLocal retitles
// the grid column Codigo, so a rename has to be made there too.
TOvexDMTransfMult::TOvexDMTransfMult(kestro::app::Context& context) : TOvexDMTransfMultBase(context, DefTransfMult()) {
    FOrigem.CreateDataSet({
        {.Name = "Codigo", .Type = TnFieldType::Integer, .DisplayLabel = "Centro de Custo"},
        {.Name = "Descricao", .Type = TnFieldType::Text, .Size = 50, .DisplayLabel = "Descrição"},
        {.Name = "Quantidade", .Type = TnFieldType::Integer, .DisplayLabel = "Quantidade"},
        {.Name = "ValorPatrimonio", .Type = TnFieldType::Float, .DisplayLabel = "Valor"},
    });
    FOrigem.SetLogChanges(false);
    kestro::ConfigurarGridFields(FGerenteOrigem);
}

const char* TOvexDMTransfMult::Tabela(int tipo) { return tipo == 1 ? "PATRIMONIOOBJLFISICO" : "PATRIMONIOOBJCCUSTO"; }
const char* TOvexDMTransfMult::Coluna(int tipo) { return tipo == 1 ? "CODIGOLOCALFISICO" : "CODIGOCENTROCUSTO"; }

// Hooks the code columns of both kinds, since the kind may still change after creation. A cleared
// code clears its description; a code that is not found gives an empty text.
void TOvexDMTransfMult::DataModuleCreate() {
    TOvexDMTransfMultBase::DataModuleCreate();
    for (int tipo : {1, 2})
        SetOnChange(Coluna(tipo), [this, tipo](kestro::TnField& f) {
            nClientDataSet().FieldByName(ColunaDescricao(tipo)).SetValue(f.IsNull() ? Value() : Value(Descricao(f.AsInteger())));
        });
    // Applies the default kind to the columns, so the grid is consistent even when the caller
    // never picks one.
    SetTipoLocal(FTipoLocal);
}

void TOvexDMTransfMult::SetTipoLocal(int tipo) {
    FTipoLocal = tipo == 1 ? 1 : 2;
    const int outro = FTipoLocal == 1 ? 2 : 1;
    nClientDataSet();
    // Only the kind's own code and description are shown, and its code is required.
    EdVisibleField(Coluna(outro), false);
    EdVisibleField(ColunaDescricao(outro), false);
    // The other code must stop being required as well as visible, or a row would demand a value
    // the person has no column to enter.
    EdRequiredField(Coluna(outro), false);
    EdVisibleField(Coluna(FTipoLocal), true);
    EdVisibleField(ColunaDescricao(FTipoLocal), true);
    EdRequiredField(Coluna(FTipoLocal), true);
    if (kestro::TnColunaGrid* c = FGerenteOrigem.Coluna("Codigo"))
        c->Titulo = FTipoLocal == 1 ? "Local Físico" : "Centro de Custo";
}

std::string TOvexDMTransfMult::DescricaoLugar(kestro::app::Context& context, int empresa, int tipo,
                                              std::int64_t codigo) {
    const Value descricao = context.Db().PegarValorCampo(
        TabelaCadastro(tipo), ColunaDescricao(tipo),
        fmt::format("CODIGOEMPRESA = :pCodigoEmpresa and {} = :pCodigo", Coluna(tipo)),
        {{"pCodigoEmpresa", empresa}, {"pCodigo", Value(static_cast<long long>(codigo))}});
    return descricao.IsNull() ? std::string() : descricao.AsString();
}

void TOvexDMTransfMult::VerificarLugar(kestro::app::Context& context, int empresa, int tipo, std::int64_t codigo) {
    const Value tipoLugar = context.Db().PegarValorCampo(
        TabelaCadastro(tipo), ColunaTipo(tipo), fmt::format("CODIGOEMPRESA = :pCodigoEmpresa and {} = :pCodigo", Coluna(tipo)),
        {{"pCodigoEmpresa", empresa}, {"pCodigo", Value(static_cast<long long>(codigo))}});
    // A null type is taken to mean that there is no such place.
    if (tipoLugar.IsNull()) throw kestro::Exception(fmt::format("O {} {} não está cadastrado.", NomeLugar(tipo), codigo));
    // Type 1 is the one refused as not analytic; any other value passes.
    if (tipoLugar.AsInteger() == 1)
        throw kestro::Exception(fmt::format("O {} {} deve ser do tipo analítico.", NomeLugar(tipo), codigo));
}

std::string TOvexDMTransfMult::Descricao(std::int64_t codigo) const {
    return DescricaoLugar(GetContext(), CodigoEmpresa(), FTipoLocal, codigo);
}

// Looks the description up as the row is added, under the company and kind set at that moment;
// changing either later leaves the rows already offered as they are.
void TOvexDMTransfMult::AdicionarOrigem(std::int64_t codigo, int quantidade, double valor) {
    FOrigem.Append();
    FOrigem.FieldByName("Codigo").SetValue(Value(static_cast<long long>(codigo)));
    FOrigem.FieldByName("Descricao").SetValue(Descricao(codigo));
    FOrigem.FieldByName("Quantidade").SetValue(quantidade);
    FOrigem.FieldByName("ValorPatrimonio").SetValue(valor);
    FOrigem.Post();
}

// Takes the shares of a single date. With shares on 10 January and 5 March, no limit gives those
// of 5 March, while antesDe 5 March gives those of 10 January, because the comparison is strict.
// Without shares the subquery's max is null, which equals no date, so no row is added. Rows are
// appended to those already offered.
void TOvexDMTransfMult::CarregarOrigem(std::int64_t item, std::optional<kestro::Date> antesDe) {
    const std::string tabela = Tabela(FTipoLocal), coluna = Coluna(FTipoLocal);
    kestro::db::NamedParams params{{"E", CodigoEmpresa()}, {"I", Value(static_cast<long long>(item))}};
    // D is bound only when the text below contains :D, so the two tests of antesDe must stay in
    // step.
    if (antesDe) params.push_back({"D", Value(*antesDe)});
    auto partilhas = GetContext().Db().ExecutarSQL(
        "select " + coluna + ", QUANTIDADE, VALORPATRIMONIO from " + tabela +
            " where CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I and DATALCTOPAT = (select max(DATALCTOPAT) "
            "from " + tabela + " where CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I" +
            (antesDe ? " and DATALCTOPAT < :D" : "") + ") order by " + coluna,
        params);
    for (partilhas->First(); !partilhas->Eof(); partilhas->Next())
        AdicionarOrigem(partilhas->Field(0).AsInteger(), int(partilhas->Field(1).AsInteger()),
                        partilhas->Field(2).AsFloat());
    FOrigem.First();
}

// Appends the offered rows after any already in the grid. Run before Mostrar, the posts only
// update the summary; while the dialog is showing, a post that leaves nothing to spread would also
// confirm it.
void TOvexDMTransfMult::PreencherComOrigem() {
    Abrir();
    TnClientDataSet& ds = nClientDataSet();
    for (FOrigem.First(); !FOrigem.Eof(); FOrigem.Next()) {
        ds.Append();
        ds.FieldByName(Coluna(FTipoLocal)).SetValue(FOrigem.FieldByName("Codigo").Value());
        ds.FieldByName("QUANTIDADE").SetValue(FOrigem.FieldByName("Quantidade").Value());
        ds.FieldByName("VALORPATRIMONIO").SetValue(FOrigem.FieldByName("ValorPatrimonio").Value());
        ds.Post();
    }
    ds.First();
    AtualizarResumo();
}

// Walks a separate cursor, so the person's place in the grid does not move. A data set not yet
// open gives an empty list, and values are rounded to two decimals, as 10.004 to 10.00.
std::vector<TnLinhaDistribuicao> TOvexDMTransfMult::Linhas() {
    std::vector<TnLinhaDistribuicao> linhas;
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active()) return linhas;
    const std::unique_ptr<TnClientDataSet> c = ds.CloneCursor(true);
    for (c->First(); !c->Eof(); c->Next())
        linhas.push_back({c->FieldByName(Coluna(FTipoLocal)).AsInteger(), int(c->FieldByName("QUANTIDADE").AsInteger()),
                          kestro::RoundValor(c->FieldByName("VALORPATRIMONIO").AsFloat(), 2)});
    return linhas;
}

// The missing code is refused first, because the place lookup needs one. Either exception passes
// through ValidarDistribuicao, which can move the grid to this row.
void TOvexDMTransfMult::ValidarLinha(const TnClientDataSet& linha, int numero) {
    const kestro::TnField& codigo = linha.FieldByName(Coluna(FTipoLocal));
    if (codigo.IsNull()) throw kestro::Exception(fmt::format("Informe o {} da linha {}.", NomeLugar(), numero));
    VerificarLugar(GetContext(), CodigoEmpresa(), FTipoLocal, codigo.AsInteger());
}

std::string TOvexDMTransfMult::MensagemSemJanela() const {
    return fmt::format("A distribuição do item {} por {} só pode ser informada na janela do programa.",
                       CodigoPatrimonioObjCtb(), NomeLugar());
}

// The base goes first, so its item grid is added before this one. The caption is chosen here,
// hence the kind must be set before the form is configured.
void TOvexDMTransfMult::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TOvexDMTransfMultBase::DepoisConfigurar(form);
    form.SetCaption(FTipoLocal == 1 ? "Distribuição por Local Físico" : "Distribuição por Centro de Custo");
    form.AdicionarGrade({.Nome = "dbgOrigem",
                         .Titulo = "Distribuição atual do item de origem",
                         .Gerente = &FGerenteOrigem,
                         .Lugar = kestro::TnLugarGrade::Acima});
}

} // namespace pack
