/*
 * Runs a modal grid in which a quantity and a value are split into rows, and closes it as
 * confirmed only when the rows pass the checks. The remainders are recomputed from the posted
 * rows, so the summary, the suggested amounts and the checks agree. Posting, deleting or
 * cancelling a row refreshes the summary, and a post that brings both remainders to zero starts
 * the confirmation by itself. FMostrando and FConfirmando hold that back before the dialog is
 * shown and while a confirmation is under way. Company, item and amounts are to be set before
 * Mostrar.
 */
#include "pack/antigo/OvexDMTransfMultBase.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"

#include <fmt/format.h>

#include <memory>
#include <set>

namespace pack {

using kestro::EnField;
using kestro::TnClientDataSet;
using kestro::TnDataSetState;
using kestro::TnFieldType;
using kestro::Value;

namespace {

bool Editando(const TnClientDataSet& ds) {
    return ds.State() == TnDataSetState::Insert || ds.State() == TnDataSetState::Edit;
}

} // namespace

// Both helper data sets are created here, so the setters can write the summary before any form
// exists. The field names of FDadosObj have to match the columns CarregarCabecalho selects,
// because it copies them by name.
TOvexDMTransfMultBase::TOvexDMTransfMultBase(kestro::app::Context& context, kestro::TnFormDefinition definition)
    : TnDMClientDataSet(context, std::move(definition)) {
    FDadosObj.CreateDataSet({
        {.Name = "CodigoEmpresa", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "CodigoPatrimonioObjCtb", .Type = TnFieldType::Integer, .DisplayLabel = "Item"},
        {.Name = "NumeroItem", .Type = TnFieldType::Integer, .DisplayLabel = "Número"},
        {.Name = "NumeroAdicao", .Type = TnFieldType::Integer, .DisplayLabel = "Adição"},
        {.Name = "CodigoEstab", .Type = TnFieldType::Integer, .DisplayLabel = "Filial"},
        {.Name = "ContaCtb", .Type = TnFieldType::Integer, .DisplayLabel = "Conta Contábil"},
        {.Name = "DescrPatrimonio", .Type = TnFieldType::Text, .Size = 100, .DisplayLabel = "Descrição"},
        {.Name = "Quantidade", .Type = TnFieldType::Integer, .DisplayLabel = "Quantidade"},
        {.Name = "ValorPatrimonio", .Type = TnFieldType::Float, .DisplayLabel = "Valor"},
    });
    FDadosObj.SetLogChanges(false);
    FResumo.CreateDataSet({
        {.Name = "CodigoPatrimonioObjCtb", .Type = TnFieldType::Integer, .DisplayLabel = "Código do Objeto",
         .Visible = false},
        {.Name = "Quantidade", .Type = TnFieldType::Integer, .DisplayLabel = "Quantidade restante"},
        {.Name = "ValorPatrimonio", .Type = TnFieldType::Float, .DisplayLabel = "Valor restante"},
    });
    FResumo.SetLogChanges(false);
    kestro::ConfigurarGridFields(FGerenteDadosObj);
    kestro::ConfigurarGridFields(FGerenteResumo);
}

TOvexDMTransfMultBase::~TOvexDMTransfMultBase() = default;

void TOvexDMTransfMultBase::SetCodigoEmpresa(int empresa) { FCodigoEmpresa = empresa; }
void TOvexDMTransfMultBase::SetCodigoPatrimonioObjCtb(std::int64_t item) { FCodigoPatrimonioObjCtb = item; }
void TOvexDMTransfMultBase::SetQuantidade(int quantidade) {
    FQuantidade = quantidade;
    AtualizarResumo();
}
void TOvexDMTransfMultBase::SetValorPatrimonio(double valor) {
    FValorPatrimonio = valor;
    AtualizarResumo();
}

void TOvexDMTransfMultBase::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    SetPodeRefresh(false);
    // Entering an empty quantity or value offers what the rows still leave.
    SetOnEnter("QUANTIDADE", [this](kestro::TnField& f) {
        // Only a positive remainder is offered: with 10 to spread and rows of 4 and 3 posted, a
        // new row gets 3. When nothing is left, or too much is given out, the cell stays as it is.
        if (!IsSugerir(f.FieldName())) return;
        if (const int resto = QuantidadeRestante(); resto > 0) f.SetValue(resto);
    });
    SetOnEnter("VALORPATRIMONIO", [this](kestro::TnField& f) {
        if (!IsSugerir(f.FieldName())) return;
        // The remainder is held in whole cents and divided only here: 100.00 less two rows of
        // 33.33 leaves 3334, offered as 33.34.
        if (const long long resto = ValorRestanteCentavos(); resto > 0) f.SetValue(double(resto) / 100.0);
    });
}

void TOvexDMTransfMultBase::Abrir() {
    if (!nClientDataSet().Active()) Open();
}

void TOvexDMTransfMultBase::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    form.SetDialogo(true);
    // The dialog's own buttons stand for the save and the delete of the whole; the navigator keeps
    // what edits one row.
    form.OcultarAcoes({kestro::TnAcaoCadastro::Excluir, kestro::TnAcaoCadastro::Atualizar,
                       kestro::TnAcaoCadastro::Pesquisar});
    form.Acao(kestro::TnAcaoCadastro::Cancelar).Caption = "Cancelar Linha";
    form.CriarToolButton("Confirmar", "Confirmar seleção", 39, {"actClicarOK", [this] { actClicarOK(); }},
                         "Ctrl+Return");
    form.CriarToolButton("Cancelar", "Cancelar", 38, {"actClicarCancel", [this] { actClicarCancel(); }}, "");
    form.CriarToolButton("Deletar", "Deletar", 6, {"actDeletar", [this] { actDeletar(); }}, "Ctrl+Del");
    CarregarCabecalho();
    form.AdicionarGrade({.Nome = "dbgDadosObj",
                         .Titulo = "Informações sobre o Item",
                         .Gerente = &FGerenteDadosObj,
                         .Lugar = kestro::TnLugarGrade::Acima});
    form.AdicionarGrade({.Nome = "dbgResumo",
                         .Titulo = "Valores restantes para o item",
                         .Gerente = &FGerenteResumo,
                         .Lugar = kestro::TnLugarGrade::Abaixo,
                         .Dica = "Valores restante para o item"});
    AtualizarResumo();
}

// Empties the header first, so an item that is not set or not found leaves no trace of the one
// before. The left join keeps an item that has no PATRIMONIOOBJ row; its description is then null.
void TOvexDMTransfMultBase::CarregarCabecalho() {
    FDadosObj.EmptyDataSet();
    if (FCodigoEmpresa == 0 || FCodigoPatrimonioObjCtb == 0) return;
    auto item = GetContext().Db().ExecutarSQL(
        "select POC.CODIGOEMPRESA, POC.CODIGOPATRIMONIOOBJCTB, POC.CODIGOESTAB, POC.CONTACTB, POC.NUMEROITEM, "
        "POC.NUMEROADICAO, POC.QUANTIDADE, POC.VALORPATRIMONIO, PO.DESCRPATRIMONIO from PATRIMONIOOBJCTB POC left "
        "join PATRIMONIOOBJ PO on PO.CODIGOEMPRESA = POC.CODIGOEMPRESA and PO.CODIGOPATRIMONIOOBJ = "
        "POC.CODIGOPATRIMONIOOBJ where POC.CODIGOEMPRESA = :pCodigoEmpresa and POC.CODIGOPATRIMONIOOBJCTB = :pCodigoObj",
        {{"pCodigoEmpresa", FCodigoEmpresa}, {"pCodigoObj", Value(static_cast<long long>(FCodigoPatrimonioObjCtb))}});
    if (item->IsEmpty()) return;
    item->First();
    FDadosObj.Append();
    for (const char* campo : {"CodigoEmpresa", "CodigoPatrimonioObjCtb", "CodigoEstab", "ContaCtb", "NumeroItem",
                              "NumeroAdicao", "Quantidade", "ValorPatrimonio", "DescrPatrimonio"})
        FDadosObj.FieldByName(campo).SetValue(item->FieldByName(campo));
    FDadosObj.Post();
}

// Can go below zero: 10 less rows of 7 and 5 gives -2, which ValidarDistribuicao refuses. With the
// data set closed, the whole quantity is left.
int TOvexDMTransfMultBase::QuantidadeRestante() {
    int resto = FQuantidade;
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active()) return resto;
    // A second cursor over the posted rows: the person's place in the grid does not move.
    const std::unique_ptr<TnClientDataSet> linhas = ds.CloneCursor();
    for (linhas->First(); !linhas->Eof(); linhas->Next())
        resto -= int(linhas->FieldByName("QUANTIDADE").AsInteger());
    return resto;
}

// Counts in whole cents because the remainder is compared with exactly zero: 0.30 - 0.10 - 0.20 in
// doubles leaves a tiny negative amount, while 30 - 10 - 20 gives 0.
long long TOvexDMTransfMultBase::ValorRestanteCentavos() {
    // Each row's value at two decimals, as the items and shares written from it keep it.
    long long resto = kestro::EmCentavos(FValorPatrimonio);
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active()) return resto;
    const std::unique_ptr<TnClientDataSet> linhas = ds.CloneCursor();
    for (linhas->First(); !linhas->Eof(); linhas->Next())
        resto -= kestro::EmCentavos(linhas->FieldByName("VALORPATRIMONIO").AsFloat());
    return resto;
}

// Keeps the summary at one row, appended the first time and edited afterwards.
void TOvexDMTransfMultBase::AtualizarResumo() {
    if (!FResumo.Active()) return;
    if (FResumo.IsEmpty()) FResumo.Append();
    else FResumo.Edit();
    FResumo.FieldByName("CodigoPatrimonioObjCtb").SetValue(Value(static_cast<long long>(FCodigoPatrimonioObjCtb)));
    FResumo.FieldByName("Quantidade").SetValue(QuantidadeRestante());
    FResumo.FieldByName("ValorPatrimonio").SetValue(ValorRestante());
    FResumo.Post();
}

void TOvexDMTransfMultBase::Refresh(std::int64_t) { AtualizarResumo(); }

// Rejects negative amounts on the row itself. Zeros pass here and are judged in
// ValidarDistribuicao, where a subclass may also forbid a zero quantity.
void TOvexDMTransfMultBase::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    const TnClientDataSet& ds = nClientDataSet();
    if (ds.FieldByName("QUANTIDADE").AsInteger() < 0) throw EnField("QUANTIDADE", "Quantidade inválida!");
    if (kestro::EmCentavos(ds.FieldByName("VALORPATRIMONIO").AsFloat()) < 0)
        throw EnField("VALORPATRIMONIO", "O valor do item informado não pode ser negativo!");
}

// Stamps the company on each new row, typed or added by code; a company set later does not reach
// the rows already there.
void TOvexDMTransfMultBase::nClientDataSetAfterInsert(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    ds.FieldByName("CODIGOEMPRESA").SetValue(FCodigoEmpresa);
}

// The row is already posted when the confirmation starts, so a failed check leaves it in the grid
// to be corrected. FMostrando excludes rows put in by code before the dialog shows; FConfirmando
// excludes the post made by Confirmar itself, which would otherwise start a second confirmation
// inside the first.
void TOvexDMTransfMultBase::nClientDataSetAfterPost(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
    AtualizarResumo();
    // Nothing left to spread: the dialog confirms itself, through the same checks.
    if (FMostrando && !FConfirmando && QuantidadeRestante() == 0 && ValorRestanteCentavos() == 0) Confirmar();
}

void TOvexDMTransfMultBase::nClientDataSetAfterDelete(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterDelete(ds);
    AtualizarResumo();
}

void TOvexDMTransfMultBase::nClientDataSetAfterCancel(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterCancel(ds);
    AtualizarResumo();
}

// ValidarDistribuicao has already refused negative remainders, so it passes on only zero or
// amounts still to spread. An override may accept a remainder, but the person then has to press
// the button, as the automatic confirmation wants both at zero.
void TOvexDMTransfMultBase::ValidarRestante(int quantidade, long long centavos) {
    if (quantidade != 0 || centavos != 0)
        throw kestro::Exception(fmt::format("A distribuição deve somar toda a quantidade e todo o valor do item. "
                                            "Restam: quantidade {}, valor {}.",
                                            quantidade, kestro::FormatarValorBr(double(centavos) / 100.0)));
}

void TOvexDMTransfMultBase::ValidarLinha(const TnClientDataSet&, int) {}

// Checks the totals before the rows, so a wrong sum is reported ahead of a wrong place. With
// nothing to spread, an empty grid passes.
void TOvexDMTransfMultBase::ValidarDistribuicao() {
    const int quantidade = QuantidadeRestante();
    const long long centavos = ValorRestanteCentavos();
    if (quantidade < 0) throw kestro::Exception("A quantidade restante não pode ser negativa!");
    if (centavos < 0) throw kestro::Exception("O Valor do item restante não pode ser negativo!");
    ValidarRestante(quantidade, centavos);
    const std::unique_ptr<TnClientDataSet> linhas = nClientDataSet().CloneCursor(true);
    std::set<long long> destinos;
    int numero = 0;
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        ++numero;
        if (!PermiteQuantidadeZero() && linhas->FieldByName("QUANTIDADE").AsInteger() == 0)
            throw kestro::Exception("A quantidade informada não pode ser zero!");
        if (kestro::EmCentavos(linhas->FieldByName("VALORPATRIMONIO").AsFloat()) == 0)
            throw kestro::Exception("O valor do item informado não pode ser zero!");
        // The exception is passed on unchanged; the grid is moved only in Browse state, so a row
        // being typed is not left.
        try {
            ValidarLinha(*linhas, numero);
        } catch (...) {
            // The grid stands on the row the message is about.
            if (nClientDataSet().State() == TnDataSetState::Browse) nClientDataSet().SetRecNo(numero);
            throw;
        }
        // Two rows to one place would write the same key twice.
        const kestro::TnField& destino = linhas->FieldByName(CampoDestino());
        // insert reports false for a value already in the set: destinations 10, 20, 10 stop at the
        // third row.
        if (!destinos.insert(destino.AsInteger()).second)
            throw kestro::Exception(fmt::format("{} {} aparece em mais de uma linha!", destino.DisplayLabel(),
                                                destino.AsInteger()));
    }
}

// FConfirmando is reset on both ways out; left true after a refused check, it would switch the
// automatic confirmation off for later posts.
void TOvexDMTransfMultBase::Confirmar() {
    FConfirmando = true;
    try {
        TnClientDataSet& ds = nClientDataSet();
        // The remainders count only posted rows, so the row being typed is posted before anything
        // is checked.
        if (Editando(ds)) ds.Post();
        ValidarDistribuicao();
        FConfirmando = false;
    } catch (...) {
        FConfirmando = false;
        throw;
    }
    // Reached only when the checks passed, so a refusal leaves the window open with its rows.
    if (kestro::TnFrmCadastro* form = Form()) form->Fechar(true);
}

void TOvexDMTransfMultBase::actClicarOK() { Confirmar(); }

void TOvexDMTransfMultBase::actClicarCancel() {
    TnClientDataSet& ds = nClientDataSet();
    if (Editando(ds)) ds.Cancel();
    if (kestro::TnFrmCadastro* form = Form()) form->Fechar(false);
}

// A row being inserted is not posted yet, so it is dropped by cancelling; otherwise the current
// row is deleted, if there is one.
void TOvexDMTransfMultBase::actDeletar() {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.State() == TnDataSetState::Insert) {
        ds.Cancel();
        return;
    }
    if (ds.Active() && !ds.IsEmpty()) ds.Delete();
}

bool TOvexDMTransfMultBase::Mostrar() {
    kestro::app::Context& ctx = GetContext();
    if (!ctx.TemApresentador()) throw kestro::Exception(MensagemSemJanela());
    kestro::TnFrmCadastro& form = CriarForm();
    form.SetDialogo(true);
    // Header and summary are filled again here, so an item or amounts set after DepoisConfigurar
    // ran still show.
    CarregarCabecalho();
    AtualizarResumo();
    // True only around the presentation, and reset when it throws, so posts made by code outside
    // it do not confirm.
    FMostrando = true;
    try {
        ctx.Apresentar(*this, true);
    } catch (...) {
        FMostrando = false;
        throw;
    }
    FMostrando = false;
    TnClientDataSet& ds = nClientDataSet();
    // A row left half typed when the window closed is no part of the answer.
    if (Editando(ds)) ds.Cancel();
    // Both tests count: with quantity and value both zero an empty grid can be confirmed, and the
    // caller must not take it for a distribution.
    return form.Confirmado() && !ds.IsEmpty();
}

} // namespace pack
