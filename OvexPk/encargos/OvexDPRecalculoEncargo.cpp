#include "encargos/OvexDPRecalculoEncargo.h"

#include "pack/encargos/OvexServicos.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"
#include "kestro/db/Transaction.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace ovex {

using kestro::TnParamKind;

void TOvexDPRecalculoEncargo::GerarPrincAction(kestro::app::ActionList& list,
                                               const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPRecalculoEncargo");
    a.Category = "Utilitários\\105 Bem";
    a.Caption = "Recálculo de Encargo";
    a.MenuIndex = 10;
    a.MenuSeparador = true;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPRecalculoEncargo::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Recálculo de Encargo");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Required = true, .Order = 0});
    // Merged assets are not offered: their charges belong to the asset they became.
    p.AddParam({.Alias = "pCodigobem",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOBEM",
                .LookupClass = "TOvexDCPATBEM",
                .LookupFilter = "SITUACAO <> 3",
                .Multiple = true,
                .Required = true,
                .Order = 1});
    p.AddParam({.Alias = "pPeriodoInicial",
                .Caption = "Período Inicial",
                .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO",
                .Required = true,
                .Order = 2});
}

void TOvexDPRecalculoEncargo::DataModuleCreate() {
    SetMsgExibir(true);
    SetNaoCriarTrans(true); // the run keeps every asset in its own one write
}

void TOvexDPRecalculoEncargo::CarregarInfoRecalculo() {
    FBens = kestro::Trim(Param("pCodigobem"));
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    FPeriodoInicial = ParamData("pPeriodoInicial");
}

void TOvexDPRecalculoEncargo::ValidarPeriodoContabilizado() const {
    // Branch 0 covers every branch of the company: one question for the whole run.
    pack::TnControleContabilizacaoPat& periodos = pack::ControleContabilizacaoPat(GetContext());
    periodos.SetCodigoEmpresa(FCodigoEmpresa);
    if (periodos.PossuiContabilizacaoAposData(0, FPeriodoInicial))
        throw kestro::Exception("Operação cancelada, existem períodos apurados após o período informado!");
}

void TOvexDPRecalculoEncargo::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    CarregarInfoRecalculo();
    ValidarPeriodoContabilizado();
}

std::string TOvexDPRecalculoEncargo::PegarSQLBens() const {
    // The selection text is checked and quoted by the interval filter; the company is bound.
    return "select CODIGOBEM from PATBEM where CODIGOEMPRESA = :CODIGOEMPRESA" +
           kestro::db::FilterInterval("CODIGOBEM", FBens) + " and coalesce(SITUACAO, 0) <> 3";
}

void TOvexDPRecalculoEncargo::Executar() {
    TnDMPowerParam::Executar();
    kestro::db::Database& db = GetContext().Db();
    struct FimProgresso {
        TOvexDPRecalculoEncargo& P;
        ~FimProgresso() { P.ProgressoDestruir(); }
    } fimProgresso{*this};

    std::unique_ptr<kestro::db::SQLDataSet> bens =
        db.ExecutarSQL(PegarSQLBens(), {{"CODIGOEMPRESA", FCodigoEmpresa}});
    kestro::TnFraProgresso& progresso = Progresso();
    progresso.MostrarSimples();
    progresso.ConfigurarProgressoTotal(bens->RecordCount());
    progresso.SetTextoTotal("Recalculando encargos...");

    std::string bemAtual;
    int recalculados = 0;
    std::vector<std::string> recusados;
    try {
        // A savepoint inside the caller's transaction, or a transaction of its own: a failure on
        // any asset takes back every asset of the run, whatever the caller does next.
        kestro::db::Savepoint escrita(db);
        for (bens->First(); !bens->Eof(); bens->Next()) {
            const std::int64_t codigoBem = bens->FieldByName("CODIGOBEM").AsInteger();
            bemAtual = std::to_string(codigoBem);
            progresso.SetTextoTotal("Recalculando encargos...Lançamento " + bemAtual);
            try {
                pack::TOvexServicos::RegerarEncargos(GetContext(), codigoBem, FPeriodoInicial);
                ++recalculados;
            } catch (const pack::EEncargosRecusados& e) {
                // Refused before anything of it was touched: the others go on.
                recusados.push_back(e.Message());
            }
            progresso.IncProgressoTotal();
        }
        escrita.Release();
    } catch (const std::exception& e) {
        // A full disk, a lost connection, a lock or an interruption is no fault of this asset.
        if (kestro::db::ErroGeral(e)) throw;
        throw kestro::Exception(fmt::format("Erro ao regerar encargos para o bem {}:{}", bemAtual, e.what()));
    }
    for (const std::string& r : recusados) Msg(kestro::ntMsgErro, r);
    Msg(kestro::ntMsgConfirmacao, fmt::format("Bens recalculados: {}", recalculados));
    if (recusados.empty()) Msg(kestro::ntMsgConfirmacao, "Operação concluída!");
    else Msg(kestro::ntMsgAviso, fmt::format("Bens não recalculados: {}", recusados.size()));
}

KESTRO_REGISTER_CLASS(TOvexDPRecalculoEncargo, Process)

} // namespace ovex
