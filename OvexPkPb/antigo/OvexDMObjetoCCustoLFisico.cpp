/*
 * Keeps the rows that divide an item among cost centres or locations, with TnTabelaPartilha saying
 * which table and columns to use. CalcularValores sums the stored shares of one company, item and
 * date and caches the result under a key; the field suggestions, ValidarDado and the closing test
 * read those totals. Code that must see fresh totals goes through AtualizarValores, and posting or
 * deleting a row clears the key. After a post on a register opened for an item, VerificarCloseForm
 * compares the totals and tries to close the form, and PodeFecharCadastro answers whether it may.
 */
#include "OvexDMObjetoCCustoLFisico.h"

#include "pack/contabilizacao/ControleUsuario.h"
#include "pack/antigo/ObjetoPat.h"
#include "pack/periodos/ControleApuracao.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

#include <algorithm>

namespace ovex {

using kestro::EnField;
using kestro::TnClientDataSet;
using kestro::TnDataSetState;
using kestro::TnDataType;
using kestro::TnField;
using kestro::Value;

std::vector<kestro::TnFieldDefinition> CamposPartilha(const char* coluna, const char* caption) {
    // The column that holds the previous place is named after the current one: CODIGOCENTROCUSTO
    // gives CODIGOCENTROCUSTOORIG.
    const std::string origem = std::string(coluna) + "ORIG";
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
        {.Name = coluna,
         .Type = TnDataType::Integer64,
         .Required = true,
         .Caption = caption,
         .LookupLink = std::string("CODIGOEMPRESA;") + coluna},
        {.Name = "DATALCTOPAT",
         .Type = TnDataType::Date,
         .Required = true,
         .Caption = "Data de Aquisição",
         .Hint = "Informe a data de aquisição do item.",
         .Dictionary = "DICDATA"},
        {.Name = "CODIGOPESSOA",
         .Type = TnDataType::Integer32,
         .Size = 9,
         .Caption = "Fornecedor",
         .Hint = "Informe o código do fornecedor."},
        {.Name = "NUMERONF",
         .Type = TnDataType::Integer32,
         .Size = 9,
         .Caption = "Número da NF",
         .Hint = "Informe o número da NF que deu origem ao item que está sendo cadastrado."},
        {.Name = "QUANTIDADE",
         .Type = TnDataType::Integer32,
         .Size = 9,
         .Required = true,
         .Caption = "Quantidade",
         .Hint = "Informe a quantidade de itens."},
        {.Name = "VALORPATRIMONIO",
         .Type = TnDataType::Float,
         .Size = 14,
         .Required = true,
         .Caption = "Valor do Item",
         .Hint = "Informe o valor do item",
         .DisplayFormat = "#,##0.00",
         .Decimals = 2},
        {.Name = "CODIGOUSUARIO",
         .Type = TnDataType::Integer16,
         .Required = true,
         .Caption = "Usuário",
         .Visible = false,
         .Importar = false},
        {.Name = "DATAHORAUSUARIO",
         .Type = TnDataType::DateTime,
         .Required = true,
         .Caption = "Data Hora Cadastro",
         .Visible = false,
         .Importar = false},
        {.Name = origem, .Type = TnDataType::Integer64, .Caption = std::string(caption) + " Anterior", .Visible = false},
    };
}

std::vector<kestro::TnFieldDefinition> CamposConsultaPartilha(const char* coluna, const char* caption) {
    std::vector<kestro::TnFieldDefinition> campos;
    // The outer loop runs over the full definition, so the result keeps the order of
    // CamposPartilha, whatever the order of the names in the inner list.
    for (kestro::TnFieldDefinition& f : CamposPartilha(coluna, caption))
        for (const char* nome : {"CODIGOEMPRESA", "CODIGOPATRIMONIOOBJCTB", coluna, "DATALCTOPAT", "QUANTIDADE",
                                 "VALORPATRIMONIO"})
            if (kestro::SameText(f.Name, nome)) {
                f.ReadOnly = true;
                campos.push_back(std::move(f));
                // Needed after the move: f has been moved from, and comparing its name again would
                // read a gutted object.
                break;
            }
    return campos;
}

TOvexDMObjetoCCustoLFisico::TOvexDMObjetoCCustoLFisico(kestro::app::Context& context,
                                                       kestro::TnFormDefinition definition, TnTabelaPartilha tabela)
    : TOvexDMObjetoCabecalho(context, std::move(definition)), FTabela(tabela) {}

void TOvexDMObjetoCCustoLFisico::DataModuleCreate() {
    TOvexDMObjetoCabecalho::DataModuleCreate();
    // Suggests what is still to be divided: with 10 units in the item and 6 already stored for the
    // date, the field receives 4. When the stored shares already reach or pass the item, it
    // receives 0, never a negative quantity.
    SetOnEnter("QUANTIDADE", [this](TnField& f) {
        if (!IsSugerir(f.FieldName())) return;
        CarregarCabecalhoDaLinha();
        f.SetValue(std::max(0, Quantidade() - GetQuantidadeLanc()));
    });
    SetOnEnter("VALORPATRIMONIO", [this](TnField& f) {
        if (!IsSugerir(f.FieldName())) return;
        CarregarCabecalhoDaLinha();
        // The subtraction is rounded because binary fractions leave residue: 100.00 less 66.67
        // must be offered as 33.33, the amount that makes the shares add up exactly.
        f.SetValue(std::max(0.0, kestro::RoundValor(ValorPatrimonio() - GetValorPatLanc(), 2)));
    });
    // A new share starts on the item's date, the date its first division applies from.
    SetOnEnter("DATALCTOPAT", [this](TnField& f) {
        // Only a register opened for one item gets this suggestion, and only when that item has a
        // date; opened from the menu, the date stays for the person to type.
        if (IsSugerir(f.FieldName()) && DataLctoPat() != kestro::Date() && !AcessoMenu()) f.SetValue(Value(DataLctoPat()));
    });
}

void TOvexDMObjetoCCustoLFisico::CalcularValores() {
    TnClientDataSet& ds = nClientDataSet();
    int empresa = CodigoEmpresa();
    std::int64_t item = CodigoPatrimonioObjCtb();
    kestro::Date data = DataLctoPat();
    // A row being inserted may not be in RecordCount yet, so it is counted by hand; otherwise the
    // first share of an item would be ignored and its typed date not used.
    if (ds.Active() && ds.RecordCount() + (ds.State() == TnDataSetState::Insert ? 1 : 0) > 0) {
        // Each part of the key comes from the row when filled and falls back to the item the
        // register was opened for, so a half-filled row still gives a usable key.
        if (!ds.FieldByName("CODIGOEMPRESA").IsNull()) empresa = int(ds.FieldByName("CODIGOEMPRESA").AsInteger());
        if (!ds.FieldByName("CODIGOPATRIMONIOOBJCTB").IsNull()) item = ds.FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger();
        if (!ds.FieldByName("DATALCTOPAT").IsNull()) data = ds.FieldByName("DATALCTOPAT").AsDate();
    }
    // With an incomplete key the totals are left as they are. AtualizarValores zeroes them
    // beforehand, so through it an incomplete key yields zero shares.
    if (empresa == 0 || item == 0 || data == kestro::Date()) return;
    const std::string chave = fmt::format("{};{};{}", empresa, item, data.FormatBr());
    // The same company, item and date are not queried twice, which lets both getters call this
    // method freely.
    if (chave == FChaveValores) return;
    // The stored shares of that date: a row being inserted is not among them, a row being edited is,
    // as it was before the edit.
    const kestro::Values soma = GetContext().Db().PegarValoresCampo(
        FTabela.Tabela, "coalesce(sum(QUANTIDADE), 0), coalesce(sum(VALORPATRIMONIO), 0)",
        "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOPATRIMONIOOBJCTB = :ITEM and DATALCTOPAT = :DATA",
        {{"CODIGOEMPRESA", empresa}, {"ITEM", Value(static_cast<long long>(item))}, {"DATA", Value(data)}});
    // The coalesce in the select turns the sum over no rows into 0, so a date without shares needs
    // no null test here.
    FQuantidadeLanc = int(soma[0].AsInteger());
    FValorPatLanc = soma[1].AsFloat();
    // Stored last, so that a failing query does not leave a key that would pass old totals off as
    // current.
    FChaveValores = chave;
}

int TOvexDMObjetoCCustoLFisico::GetQuantidadeLanc() {
    CalcularValores();
    return FQuantidadeLanc;
}

double TOvexDMObjetoCCustoLFisico::GetValorPatLanc() {
    CalcularValores();
    return FValorPatLanc;
}

void TOvexDMObjetoCCustoLFisico::AtualizarValores() {
    // The key has to be emptied before the call below, or CalcularValores would find it unchanged
    // and return early with the zeros just assigned.
    FChaveValores.clear();
    FQuantidadeLanc = 0;
    FValorPatLanc = 0;
    CalcularValores();
}

bool TOvexDMObjetoCCustoLFisico::VerificarValores() {
    // Other saves may have changed the table since the totals were cached, so the comparison
    // starts from a new query. Three shares of 33.33, 33.33 and 33.34 match an item of 100.00, as
    // both sides give 10000 cents.
    AtualizarValores();
    // In cents: the totals of two decimals are never compared as binary fractions.
    return Quantidade() == FQuantidadeLanc && kestro::EmCentavos(ValorPatrimonio()) == kestro::EmCentavos(FValorPatLanc);
}

void TOvexDMObjetoCCustoLFisico::ConfigurarAutoValor() {
    TOvexDMObjetoCabecalho::ConfigurarAutoValor();
    TnClientDataSet& ds = nClientDataSet();
    // An edit that changed nothing keeps the earlier user and time.
    if (ds.State() == TnDataSetState::Insert || (ds.State() == TnDataSetState::Edit && ds.Modified())) {
        ds.FieldByName("CODIGOUSUARIO").SetValue(Value(static_cast<long long>(GetContext().GetGlobals().CodigoUsuario())));
        ds.FieldByName("DATAHORAUSUARIO").SetValue(Value(GetContext().GetClock().Now()));
    }
}

void TOvexDMObjetoCCustoLFisico::ValidarDado() {
    TOvexDMObjetoCabecalho::ValidarDado();
    TnClientDataSet& ds = nClientDataSet();
    const int empresa = int(ds.FieldByName("CODIGOEMPRESA").AsInteger());
    const std::int64_t item = ds.FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger();
    // The item is checked first because the limits below are measured against it.
    if (!GetContext().Db().PegarTemRegistro("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB",
                                            "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOPATRIMONIOOBJCTB = :ITEM",
                                            {{"CODIGOEMPRESA", empresa}, {"ITEM", Value(static_cast<long long>(item))}}))
        throw EnField("CODIGOPATRIMONIOOBJCTB", "Item não encontrado!");
    CarregarCabecalhoDaLinha();
    // Negative shares would lower a date's total and let the others go above the item.
    if (ds.FieldByName("QUANTIDADE").AsInteger() < 0) throw EnField("QUANTIDADE", "Quantidade inválida!");
    if (kestro::EmCentavos(ds.FieldByName("VALORPATRIMONIO").AsFloat()) < 0)
        throw EnField("VALORPATRIMONIO", "Valor inválido!");
    // Imported rows go through the checks too: they divide the same item.
    pack::ControleUsuario(GetContext()).ValidarAcaoUsuarioPat(ds, "DATALCTOPAT");
    const TnField& data = ds.FieldByName("DATALCTOPAT");
    if (!pack::VerificarDataObjeto(GetContext(), empresa, item, data.AsDate()))
        throw EnField("DATALCTOPAT",
                      fmt::format("A {} não pode ser anterior à data de cadastro do item.", data.DisplayLabel()));
    const pack::TOvexDMControleApuracao& apuracao = pack::ControleApuracao(GetContext());
    // True when an existing row changes its date. The period it leaves must be open too, since
    // taking a share out of a calculated period alters that period as much as adding one.
    const bool movida = ds.State() == TnDataSetState::Edit && !data.OldValue().IsNull() &&
                        data.Mudou();
    if (!apuracao.ValidarDataApuracao(ds, "DATALCTOPAT", true) ||
        (movida && apuracao.ProcurarApuracao(empresa, data.OldValue().AsDate(), true)))
        throw EnField("DATALCTOPAT", "Já foi efetuada a apuração no período da data informada. Exclua a apuração "
                                     "para poder cadastrar esta data.");
    // What the row adds to its date's total.
    int quantidadeAdd = int(ds.FieldByName("QUANTIDADE").AsInteger());
    double valorAdd = ds.FieldByName("VALORPATRIMONIO").AsFloat();
    // A row that changes date or item joins another set of shares, whose stored sum does not
    // contain it, so its full quantity and value count.
    const bool outraDivisao = movida || (ds.State() == TnDataSetState::Edit &&
                                         ds.FieldByName("CODIGOPATRIMONIOOBJCTB").Mudou());
    // When the row stays in its set, the stored sum already includes its old amounts and only the
    // increase is added. With 6 stored, 4 of them from this row, raising it to 7 adds 3 and gives
    // 9. A decrease adds 0, so lowering a share is not refused on account of its own old amount.
    if (ds.State() == TnDataSetState::Edit && !GetFormInsercao() && !outraDivisao) {
        quantidadeAdd = std::max<int>(0, quantidadeAdd - int(ds.FieldByName("QUANTIDADE").OldValue().AsInteger()));
        valorAdd = std::max(0.0, valorAdd - ds.FieldByName("VALORPATRIMONIO").OldValue().AsFloat());
    }
    // The totals are read afresh, after the header of the row's item was loaded, so both sides of
    // the comparisons below belong to the same item.
    AtualizarValores();
    // Only going above the item is refused. Less than the whole is accepted, since the shares are
    // typed one row at a time; the closing test deals with the difference.
    if (Quantidade() < FQuantidadeLanc + quantidadeAdd)
        throw EnField("QUANTIDADE", "A quantidade não pode ser maior do que a quantidade do item selecionado.");
    if (kestro::RoundValor(FValorPatLanc + valorAdd, 2) > kestro::RoundValor(ValorPatrimonio(), 2))
        throw EnField("VALORPATRIMONIO", "O valor do item não pode ser maior do que o valor do item selecionado.");
    const TnField& codigo = ds.FieldByName(FTabela.Coluna);
    const Value tipo = GetContext().Db().PegarValorCampo(
        FTabela.Cadastro, FTabela.ColunaTipo, fmt::format("CODIGOEMPRESA = :CODIGOEMPRESA and {} = :CODIGO", FTabela.Coluna),
        {{"CODIGOEMPRESA", empresa}, {"CODIGO", codigo.Value()}});
    // A code absent from the master table gives a null kind and is refused with the same message
    // as kind 1.
    if (tipo.IsNull() || tipo.AsInteger() == 1) throw EnField(FTabela.Coluna, FTabela.MsgAnalitico);
}

void TOvexDMObjetoCCustoLFisico::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    TOvexDMObjetoCabecalho::nClientDataSetBeforeDelete(ds);
    // A row not yet stored has nothing posted or calculated behind it and can be dropped without
    // checks.
    if (ds.State() == TnDataSetState::Insert) return;
    pack::ControleUsuario(GetContext()).ValidarAcaoUsuarioPat(ds, "DATALCTOPAT");
    if (!pack::ControleApuracao(GetContext()).ValidarDataApuracao(ds, "DATALCTOPAT", true))
        throw EnField("DATALCTOPAT", "Já foi efetuada a apuração no período da data informada. Exclua a apuração "
                                     "para poder excluir este registro.");
}

void TOvexDMObjetoCCustoLFisico::nClientDataSetAfterPost(TnClientDataSet& ds) {
    TOvexDMObjetoCabecalho::nClientDataSetAfterPost(ds);
    // The key still names the same date, but its sum has changed with this save; the next reading
    // must query again.
    FChaveValores.clear();
    if (!AcessoMenu()) VerificarCloseForm();
}

void TOvexDMObjetoCCustoLFisico::nClientDataSetAfterDelete(TnClientDataSet& ds) {
    TOvexDMObjetoCabecalho::nClientDataSetAfterDelete(ds);
    // The deleted share would otherwise stay in the cached sum and lower the next suggestion.
    FChaveValores.clear();
}

void TOvexDMObjetoCCustoLFisico::VerificarCloseForm() {
    if (!Form() || !VerificarValores()) return;
    // Raised before Fechar so that PodeFecharCadastro, if asked during the close, agrees without
    // summing again. If the form stays open the flag is lowered, so that a later close by the
    // person is tested normally.
    FCloseAutomatico = true;
    FFechouAutomatico = Form()->Fechar();
    if (!FFechouAutomatico) FCloseAutomatico = false;
}

bool TOvexDMObjetoCCustoLFisico::PodeFecharCadastro() {
    if (AcessoMenu()) return true;
    TnClientDataSet& ds = nClientDataSet();
    // The empty row offered for the first share goes away untouched.
    if (ds.State() == TnDataSetState::Insert && !ds.Modified()) ds.Cancel();
    // The flag left by VerificarCloseForm wins and skips the query; any other close depends on the
    // totals matching at this moment.
    const bool pode = FCloseAutomatico || VerificarValores();
    // The permission serves one close only.
    if (pode) FCloseAutomatico = false;
    return pode;
}

bool TOvexDMObjetoCCustoLFisico::onCloseQueryEvent() {
    FCloseAutomatico = false;
    kestro::ui::UserInterface* ui = GetContext().UI();
    // Without a user interface there is nobody to ask, and the close is allowed.
    return !ui || ui->nMessageDlg("Os valores totais lançados (Quantidade e/ou Valor Item) diferem dos valores do "
                                  "item. Confirma estes dados?",
                                  kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}) == 0;
}

} // namespace ovex
