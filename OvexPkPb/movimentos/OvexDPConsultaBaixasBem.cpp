/*
 * Queries the write-offs of one asset and fills the in-memory dataset behind a single grid tab.
 * The asset code travels as text in the hidden parameter pCodigoBem: SetCodigoBem writes it,
 * GetCodigoBem turns it back into a number, and CarregarBaixasContaContabil binds it to the SQL.
 * Executar drives a run: the base step, emptying, loading, a message when nothing was found, and
 * the cursor back on the first row. The constructor creates the dataset's fields up front because
 * the load finds them by name.
 */
#include "OvexDPConsultaBaixasBem.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/ui/UserInterface.h"

#include <cmath>

namespace ovex {

using kestro::TnFieldType;
using kestro::Value;

namespace {

// Only codes 2, 3 and 7 have a text. With 5, for example, the throw leaves
// CarregarBaixasContaContabil between Append and Post, Executar cancels the half-filled row, and
// the run ends with the exception.
std::string DescrisaoTipoBaixa(std::int64_t tipo) {
    switch (tipo) {
    case 2:
        return "Baixa por Perda";
    case 3:
        return "Baixa por Venda";
    case 7:
        return "Baixa por Devolução";
    default:
        throw kestro::Exception("Tipo da baixa não suportado: " + std::to_string(tipo));
    }
}

} // namespace

TOvexDPConsultaBaixasBem::TOvexDPConsultaBaixasBem(kestro::app::Context& context) : TnDMPowerParamConsulta(context) {
    cdsBaixasContaContabil.CreateDataSet({
        {.Name = "DataBaixa", .Type = TnFieldType::Date, .DisplayLabel = "Data Baixa"},
        {.Name = "DescrTipoBaixa", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Tipo Baixa"},
        {.Name = "Quantidade", .Type = TnFieldType::Float, .DisplayLabel = "Quantidade"},
        {.Name = "Valor", .Type = TnFieldType::Float, .DisplayLabel = "Valor"},
        {.Name = "TipoBaixa", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "SumariaBaixa", .Type = TnFieldType::Text, .Size = 40, .DisplayLabel = "Sumária"},
    });
    kestro::ConfigurarGridFields(FGerenteContaContabil);
    FGerenteContaContabil.SetAutoSize(true);
    FGerenteContaContabil.SetTotais({"Quantidade", "Valor"});
    kestro::TnAbaConsulta& aba = CriarAba("TabSheetContaContabil", "Baixa");
    // Sorting in the grid is off, so the rows keep the date order that the query gives them.
    aba.AddGrade("nDBGridContaContabil", cdsBaixasContaContabil, FGerenteContaContabil).SetOrdenar(false);
    aba.SetSempreVisivel();
}

void TOvexDPConsultaBaixasBem::GerarPrincAction(kestro::app::ActionList& list,
                                                const kestro::app::ModuleSet& modules,
                                                kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaBaixasBem");
    a.Category = "Pat 2.0\\Consultas";
    a.Caption = "Consulta de Baixas por Bem";
    a.MenuIndex = 10;
    a.VerificaSelecao = "CodigoEmpresa";
    a.CriarMenu = false;
    a.SetControlaDireito(false);
}

void TOvexDPConsultaBaixasBem::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta de Baixas por Bem");
    p.AddParam({.Alias = "pCodigoBem",
                .Caption = "Codigo Bem",
                .Kind = kestro::TnParamKind::Texto,
                .Hidden = true,
                .Order = 0});
}

void TOvexDPConsultaBaixasBem::DataModuleCreate() {
    SetNaoCriarTrans(true);
}

double TOvexDPConsultaBaixasBem::GetCodigoBem() {
    const std::string texto = kestro::Trim(Param("pCodigoBem"));
    return texto.empty() ? 0 : Value(texto).AsFloat(0);
}

void TOvexDPConsultaBaixasBem::SetCodigoBem(double codigo) {
    SetParam("pCodigoBem", kestro::FloatToStrBr(codigo));
}

void TOvexDPConsultaBaixasBem::CarregarBaixasContaContabil() {
    // A write-off points to an allocation, not to the asset, so the join gathers those of all the
    // asset's allocations. The second sort key breaks ties: two write-offs on one date come in the
    // order of their codes. The number is rounded to a whole one for the bind, and an empty
    // parameter searches for code 0.
    auto rows = GetContext().Db().ExecutarSQL(
        "select B.DATABAIXA, B.QUANTIDADE, B.VALOR, B.TIPOBAIXA, B.SUMARIABAIXA from "
        "PATBAIXABEMCONTACONTABIL B join "
        "PATBEMCONTACONTABIL C on B.CODIGOBEMCONTACONTABIL = C.CODIGOBEMCONTACONTABIL where C.CODIGOBEM = "
        ":pCodigoBem "
        "order by B.DATABAIXA, B.CODIGOBAIXABEMCONTACONTABIL",
        {{"pCodigoBem", Value(static_cast<long long>(std::llround(GetCodigoBem())))}});
    for (rows->First(); !rows->Eof(); rows->Next()) {
        cdsBaixasContaContabil.Append();
        cdsBaixasContaContabil.FieldByName("DataBaixa").SetValue(rows->FieldByName("DATABAIXA"));
        cdsBaixasContaContabil.FieldByName("DescrTipoBaixa")
            .SetAsString(DescrisaoTipoBaixa(rows->FieldByName("TIPOBAIXA").AsInteger()));
        cdsBaixasContaContabil.FieldByName("Quantidade").SetValue(rows->FieldByName("QUANTIDADE"));
        cdsBaixasContaContabil.FieldByName("SumariaBaixa")
            .SetAsString(kestro::Trim(
                kestro::PreencherDireita(rows->FieldByName("SUMARIABAIXA").AsString(), 40, ' ')));
        cdsBaixasContaContabil.FieldByName("TipoBaixa").SetValue(rows->FieldByName("TIPOBAIXA"));
        cdsBaixasContaContabil.FieldByName("Valor").SetValue(rows->FieldByName("VALOR"));
        cdsBaixasContaContabil.Post();
    }
}

void TOvexDPConsultaBaixasBem::Executar() {
    TnDMPowerParamConsulta::Executar();
    // The load only appends, so the rows of the previous run have to go first.
    cdsBaixasContaContabil.EmptyDataSet();
    try {
        CarregarBaixasContaContabil();
    } catch (...) {
        // An error in the middle of a row leaves it appended but not posted; it is dropped before
        // the exception goes on to the caller.
        cdsBaixasContaContabil.Cancel();
        throw;
    }
    // An empty result is announced only outside a rerun, so that a window reloaded through Refresh
    // does not repeat the message. Without a user interface the same text goes to MsgTree.
    if (cdsBaixasContaContabil.IsEmpty() && !ExecutandoNovamente()) {
        if (kestro::ui::UserInterface* ui = GetContext().UI())
            ui->nShowMessage("O bem não possui baixas");
        else
            MsgTree(kestro::ntMsgInformacao, "O bem não possui baixas");
    }
    cdsBaixasContaContabil.First();
}

KESTRO_REGISTER_CLASS(TOvexDPConsultaBaixasBem, Process)

} // namespace ovex
