/*
 * Reads the eligible asset codes of a company and runs one reused child process over them with the
 * same date and destination. ValidarDado keeps the company and the asset selection for the query,
 * CarregarDadosPatBem fills curPatBem, and ProcessarTransferencia walks through it. The child
 * writes to this process's message tree, and a rise in the tree's error count is what separates a
 * refused asset from a transferred one. Executar fixes the order of these steps and clears
 * curPatBem on every way out.
 */
#include "movimentos/OvexDPTransferirPatBemLote.h"

#include "movimentos/OvexDestinoTransferencia.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Interrupcao.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/SqlText.h"

#include <fmt/format.h>

namespace ovex {

using kestro::TnParamKind;

void TOvexDPTransferirPatBemLote::GerarPrincAction(kestro::app::ActionList& list,
                                                   const kestro::app::ModuleSet& modules,
                                                   kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPTransferirPatBemLote");
    a.Category = "Utilitários\\105 Bem";
    a.Caption = "Transferência de Bens";
    a.MenuIndex = 15;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPTransferirPatBemLote::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Transferências e Baixas do Patrimonial");
    p.AddParam({.Alias = "pCodigoEmpresa",
                .Caption = "Empresa",
                .Kind = TnParamKind::Empresa,
                .Required = true,
                .Order = 0});
    p.AddParam({.Alias = "pCodigoEstab",
                .Caption = "Filial Destino",
                .Kind = TnParamKind::Estab,
                .Required = true,
                .Order = 1});
    p.AddParam({.Alias = "pDataTransferencia",
                .Caption = "Data Transferência",
                .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA",
                .Required = true,
                .Order = 2});
    // Not required: with nothing chosen, the run covers every asset of the company that the query
    // finds eligible.
    p.AddParam({.Alias = "pCodigoBem",
                .Caption = "Bens",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOBEM",
                .LookupFilter = "SITUACAO not in (1, 2, 3, 7)",
                .Multiple = true,
                .Order = 3});
    p.AddParam({.Alias = "pContaCTB",
                .Caption = "Conta Contábil Destino",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTBIMOB",
                .LookupFilter = "CONTAIMOB = 1 and TIPOCONTA = 2",
                .Order = 4});
    p.AddParam({.Alias = "pCodigoCentroCusto",
                .Caption = "Centro Custo Destino",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOCENTROCUSTO",
                .Order = 5});
    p.AddParam({.Alias = "pCodigoLocalFisico",
                .Caption = "Local Físico Destino",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOLOCALFISICO",
                .Order = 6});
}

void TOvexDPTransferirPatBemLote::DataModuleCreate() {
    SetNaoCriarTrans(true); // every asset is transferred in its own transaction
    SetMsgTreeExibir(true);
}

void TOvexDPTransferirPatBemLote::npqPowerParamParamChange(kestro::TnpqParamItem& item) {
    HabilitarDestinoPorFilial(*this, item);
}

// Only the values the query needs are kept in fields. The date and the destination are read from
// the panel again for each asset.
void TOvexDPTransferirPatBemLote::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    FCodigoBem = kestro::Trim(Param("pCodigoBem"));
}

// An empty FCodigoBem adds no condition, so the whole company is selected. The coalesce turns a
// null SITUACAO into 0 and keeps the asset; a bare "not in" would drop it, since a comparison with
// null is not true in SQL. The filter text is joined on directly, so it has to bring its own
// leading "and".
std::string TOvexDPTransferirPatBemLote::GetSQLDadosPatBem() const {
    // The interval text is checked and quoted by the filter; the company is bound. Assets written
    // off or merged cannot move: offering them would only fill the tree with refusals.
    return "select P.CODIGOBEM from PATBEM P where P.CODIGOEMPRESA = :CODIGOEMPRESA and "
           "coalesce(P.SITUACAO, 0) not in (1, 2, 3, 7)" +
           (FCodigoBem.empty() ? std::string() : kestro::db::FilterInterval("P.CODIGOBEM", FCodigoBem)) +
           " order by P.CODIGOBEM";
}

// The read-only transaction spans the query alone and is over before the first asset opens its
// own. The loop therefore depends on the rows staying readable after CommitRO.
void TOvexDPTransferirPatBemLote::CarregarDadosPatBem() {
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.SetTextoTotal("Carregando dados...");
    kestro::db::Database& db = GetContext().Db();
    db.StartTransactionRO(1);
    try {
        curPatBem = db.ExecutarSQL(GetSQLDadosPatBem(), {{"CODIGOEMPRESA", FCodigoEmpresa}});
    } catch (...) {
        // The transaction is closed on failure too, and the error then goes on to the caller.
        db.CommitRO(1);
        throw;
    }
    db.CommitRO(1);
    progresso.ConfigurarProgressoTotal(curPatBem->RecordCount());
}

// One child object serves all the assets, so each turn of the loop sets every parameter it passes
// again. A refusal moves the run on to the next asset; only a cancellation ends the loop early.
void TOvexDPTransferirPatBemLote::ProcessarTransferencia() {
    kestro::TnPtr<kestro::TnDMPowerParam> transferencia =
        kestro::CriarProcessoNovo(GetContext(), "TOvexDPTransferirPatBem");
    // Takes this process's tree away from the child on every exit, exceptions included. It is
    // declared after the child pointer, so it is destroyed first and the pointer is still valid
    // when it runs.
    struct Liberar {
        kestro::TnPtr<kestro::TnDMPowerParam>& P;
        ~Liberar() { P->SetMsgTreeLista(nullptr); }
    } liberar{transferencia};
    transferencia->SetMsgTreeLista(&GetMsgTree());
    kestro::TnFraProgresso& progresso = GetProgresso();
    bool problema = false;
    std::size_t transferidos = 0, recusados = 0;
    // Each asset commits by itself: an interruption keeps the assets done, and says how many.
    kestro::AnotarGravado("");
    int processados = 0;
    for (curPatBem->First(); !curPatBem->Eof(); curPatBem->Next()) {
        // Taken anew for each asset. With 3 errors in the tree before the call, a count of 4
        // afterwards means this asset was refused, and a count still at 3 means it was
        // transferred.
        const std::size_t errosAntes = GetMsgTree().Erros();
        const std::string bem = std::to_string(curPatBem->FieldByName("CODIGOBEM").AsInteger());
        progresso.SetTextoTotal("Processando - Cód. Bem: " + bem);
        try {
            transferencia->SetParam("pCodigoEmpresa", Param("pCodigoEmpresa"));
            transferencia->SetParam("pCodigoBem", bem);
            // Both panels use the same aliases, which is what lets the values be copied by name. A
            // new destination parameter has to be added to both panels and to this list.
            for (const char* alias : {"pDataTransferencia", "pCodigoEstab", "pContaCTB", "pCodigoCentroCusto",
                                      "pCodigoLocalFisico"})
                transferencia->SetParam(alias, kestro::Trim(Param(alias)));
            // Overrides the child's hidden default of "1".
            transferencia->SetParam("pRelacionarDoc", "0");
            transferencia->Executar();
        } catch (const std::exception& e) {
            // Set only when an exception came out of the child. A refusal that the child wrote to
            // the tree itself counts in recusados but leaves this flag alone.
            problema = true;
            MsgTree(kestro::ntMsgErro, "Encontrado problema ao fazer a transferência do Bem: " + bem + ". " +
                                           " Mensagem Original: " + e.what());
        }
        // The transfer of one asset writes its refusal to this tree and raises nothing.
        if (GetMsgTree().Erros() == errosAntes) {
            ++transferidos;
            kestro::AnotarGravado(fmt::format("Bens transferidos antes da interrupção: {}.", transferidos));
        } else {
            ++recusados;
        }
        progresso.IncProgressoTotal();
        ++processados;
        // Tested after the asset is finished and counted, so a stop never cuts a transfer in half.
        if (Cancelado()) break;
    }
    // For 10 assets stopped after 4, one of them refused, the closing message says 4 of 10
    // processed, 3 transferred and 1 refused. Without a stop, the confirmation icon appears only
    // when nothing was refused and no exception was caught.
    const std::string resumo = fmt::format("Bens transferidos: {}; recusados: {}.", transferidos, recusados);
    // A run the person stopped did not finish: the assets after the stop stay where they were.
    if (Cancelado())
        MsgTree(kestro::ntMsgAviso, "Processo cancelado pelo usuário: " + std::to_string(processados) + " de " +
                                        std::to_string(curPatBem->RecordCount()) + " bens processados. " + resumo);
    else if (!problema)
        MsgTree(recusados == 0 ? kestro::ntMsgConfirmacao : kestro::ntMsgAviso, "Processo finalizado. " + resumo);
    else
        MsgTree(kestro::ntMsgAviso, resumo);
}

void TOvexDPTransferirPatBemLote::Executar() {
    TnDMPowerParam::Executar();
    // Set up before the progress display is shown, so the rows and the display are released even
    // if loading or processing throws.
    struct Fim {
        TOvexDPTransferirPatBemLote& P;
        ~Fim() {
            P.curPatBem.reset();
            P.ProgressoDestruir();
        }
    } fim{*this};
    GetProgresso().MostrarSimples();
    CarregarDadosPatBem();
    ProcessarTransferencia();
}

KESTRO_REGISTER_CLASS(TOvexDPTransferirPatBemLote, Process)

} // namespace ovex
