/*
 * Queries the transfers of one asset and copies them, column by column, into the dataset behind a
 * grid tab. Executar runs the base step, has CarregarTransferenciaBemContaContabil fill the
 * dataset, and then sets FAbaVisivel from the result. That flag decides both whether the tab shows
 * and what NadaAMostrar answers. The source rows are read through FTransferencia, a set of field
 * pointers that is of use only during the load and is released when Executar ends.
 */
#include "OvexDPConsultaTransferenciasBem.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Text.h"
#include "kestro/data/DataSetUtil.h"
#include "kestro/data/FieldMapper.h"
#include "kestro/db/Database.h"
#include "kestro/ui/UserInterface.h"

#include <cmath>

namespace ovex {

using kestro::TnFieldType;
using kestro::Value;

TOvexDPConsultaTransferenciasBem::TOvexDPConsultaTransferenciasBem(kestro::app::Context& context)
    : TnDMPowerParamConsulta(context) {
    cdsContaContabil.CreateDataSet({
        {.Name = "DataTransf", .Type = TnFieldType::Date, .DisplayLabel = "Data da Transferência"},
        {.Name = "CodigoEstab", .Type = TnFieldType::Integer, .DisplayLabel = "Filial Destino"},
        {.Name = "ContaCtb", .Type = TnFieldType::Integer, .DisplayLabel = "Conta Contábil"},
        {.Name = "CodigoCentroCusto", .Type = TnFieldType::Integer, .DisplayLabel = "Centro de Custo"},
        {.Name = "CodigoLocalFisico", .Type = TnFieldType::Integer, .DisplayLabel = "Local Físico"},
        {.Name = "Quantidade", .Type = TnFieldType::Integer, .DisplayLabel = "Quantidade Transferida"},
        {.Name = "Valor", .Type = TnFieldType::Float, .DisplayLabel = "Valor Transferido"},
    });
    kestro::ConfigurarGridFields(FGerenteContaContabil);
    FGerenteContaContabil.SetAutoSize(true);
    kestro::TnAbaConsulta& aba = CriarAba("TabSheetContaContabil", "Transferências");
    // Sorting in the grid is off, so the rows stay in the transfer order of the query.
    aba.AddGrade("nDBGridContaContabil", cdsContaContabil, FGerenteContaContabil).SetOrdenar(false);
    // The tab asks for the flag through a callback instead of taking its value here, where it is
    // still false; each later call sees the result of the latest run.
    aba.SetVisivel([this] { return FAbaVisivel; });
}

void TOvexDPConsultaTransferenciasBem::GerarPrincAction(kestro::app::ActionList& list,
                                                        const kestro::app::ModuleSet& modules,
                                                        kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaTransferenciasBem");
    a.Category = "Pat 2.0\\Consultas";
    a.Caption = "Consulta de Transferências por Bem";
    a.MenuIndex = 20;
    a.VerificaSelecao = "CodigoEmpresa";
    a.CriarMenu = false;
    a.SetControlaDireito(false);
}

void TOvexDPConsultaTransferenciasBem::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta de Transferências por Bem");
    p.AddParam({.Alias = "pCodigoBem",
                .Caption = "Codigo Bem",
                .Kind = kestro::TnParamKind::Texto,
                .Hidden = true,
                .Order = 0});
}

void TOvexDPConsultaTransferenciasBem::DataModuleCreate() {
    SetNaoCriarTrans(true);
}

void TOvexDPConsultaTransferenciasBem::CarregarTransferenciaBemContaContabil() {
    const std::string texto = kestro::Trim(Param("pCodigoBem"));
    // Empty text gives 0, and text that is not a number falls back to 0 as well, so the query then
    // looks for asset code 0.
    const double bem = texto.empty() ? 0 : Value(texto).AsFloat(0);
    // Transfers point to an allocation, and the join reaches the asset through it. Transfers on
    // the same date are ordered by their own code, which keeps the list stable between runs.
    auto rows = GetContext().Db().ExecutarSQL(
        "select T.CODIGOESTAB, T.CONTACTB, T.CODIGOCENTROCUSTO, T.CODIGOLOCALFISICO, T.DATATRANSF, T.QUANTIDADE, T.VALOR, "
        "P.CODIGOEMPRESA from PATTRANSFBEMCONTACONTABIL T join PATBEMCONTACONTABIL P on "
        "P.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL where P.CODIGOBEM = :pCodigoBem "
        "order by T.DATATRANSF, T.CODIGOTRANSFBEMCONTACONTABIL",
        {{"pCodigoBem", Value(static_cast<long long>(std::llround(bem)))}});
    // Emptied only after the query has succeeded: if the SQL throws, the rows of the previous run
    // are still there, and FAbaVisivel still matches them.
    cdsContaContabil.EmptyDataSet();
    // With no rows there is nothing to bind, so FTransferencia stays unset and the emptied dataset
    // is the result.
    if (rows->IsEmpty()) return;
    std::unique_ptr<kestro::TnClientDataSet> origem = kestro::CloneCDS(*rows);
    FTransferencia = std::make_unique<TMapTransf>();
    // The fields are bound once, before the loop. The pointers belong to origem and give the
    // values of its current row, so each Next changes what they read. Since origem is local, they
    // must not be used after this method returns.
    kestro::MapearFields(*origem, *FTransferencia);
    for (origem->First(); !origem->Eof(); origem->Next()) {
        cdsContaContabil.Append();
        cdsContaContabil.FieldByName("CodigoEstab").SetValue(FTransferencia->CODIGOESTAB->Value());
        cdsContaContabil.FieldByName("ContaCtb").SetValue(FTransferencia->CONTACTB->Value());
        cdsContaContabil.FieldByName("CodigoCentroCusto")
            .SetValue(FTransferencia->CODIGOCENTROCUSTO->Value());
        cdsContaContabil.FieldByName("CodigoLocalFisico")
            .SetValue(FTransferencia->CODIGOLOCALFISICO->Value());
        cdsContaContabil.FieldByName("DataTransf").SetValue(FTransferencia->DATATRANSF->Value());
        // The grid column is an integer, so the fraction is cut towards zero, not rounded: 2.75 is
        // shown as 2. Valor keeps its decimals.
        cdsContaContabil.FieldByName("Quantidade")
            .SetAsFloat(std::trunc(FTransferencia->QUANTIDADE->AsFloat()));
        cdsContaContabil.FieldByName("Valor").SetValue(FTransferencia->VALOR->Value());
        cdsContaContabil.Post();
    }
    cdsContaContabil.First();
}

void TOvexDPConsultaTransferenciasBem::Executar() {
    TnDMPowerParamConsulta::Executar();
    // The destructor releases the mapping on each way out of Executar, including an exception from
    // the load, so no pointers to the cloned rows remain in the member.
    struct Liberar {
        std::unique_ptr<TMapTransf>& P;
        ~Liberar() { P.reset(); }
    } liberar{FTransferencia};
    CarregarTransferenciaBemContaContabil();
    // Set before the message and on every completed run, so a rerun that finds the first transfer
    // brings the tab up, and one that finds none hides it.
    FAbaVisivel = !cdsContaContabil.IsEmpty();
    if (!FAbaVisivel && !ExecutandoNovamente()) {
        if (kestro::ui::UserInterface* ui = GetContext().UI())
            ui->nShowMessage("O bem não possui transferências");
        else
            MsgTree(kestro::ntMsgInformacao, "O bem não possui transferências");
    }
}

KESTRO_REGISTER_CLASS(TOvexDPConsultaTransferenciasBem, Process)

} // namespace ovex
