/*
 * Validates one asset's transfer against the database and then hands the panel's values to the
 * transfer service inside a single transaction. ValidarDado loads the asset into FBem and refuses
 * by exception, while Executar does the move and lets FBem go. A failure inside the transaction
 * does not leave Executar as an exception: it is rolled back and written to the message tree. Code
 * that drives this process without its form therefore has to compare the tree's error count before
 * and after the call.
 */
#include "movimentos/OvexDPTransferirPatBem.h"

#include "movimentos/OvexDestinoTransferencia.h"

#include "pack/bens/ServicosBem.h"
#include "pack/movimentos/InfoMovimento.h"
#include "pack/movimentos/ServicosTransferencia.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

namespace ovex {

using kestro::TnParamKind;
using kestro::Value;

void TOvexDPTransferirPatBem::GerarPrincAction(kestro::app::ActionList& list,
                                               const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPTransferirPatBem");
    a.Category = "01 Movimentos\\05 Transferências\\";
    a.Caption = "Transferir Bem";
    a.MenuIndex = 10;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPTransferirPatBem::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Transferir Bem");
    p.AddParam({.Alias = "pCodigoEmpresa",
                .Caption = "Empresa",
                .Kind = TnParamKind::Empresa,
                .Required = true,
                .Order = 0});
    // The batch transfer leaves out the same four SITUACAO codes in its lookup and in its query,
    // so a change to this list belongs in all three places.
    p.AddParam({.Alias = "pCodigoBem",
                .Caption = "Bem",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOBEM",
                .LookupFilter = "SITUACAO not in (1, 2, 3, 7)",
                .Required = true,
                .Order = 1});
    p.AddParam({.Alias = "pDataTransferencia",
                .Caption = "Data Transferência",
                .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA",
                .Required = true,
                .Order = 2});
    p.AddParam({.Alias = "pCodigoEstab",
                .Caption = "Filial Destino",
                .Kind = TnParamKind::Estab,
                .Required = true,
                .Order = 3});
    // Optional: ValidarDado reads an empty account as no change of account. The TIPOCONTA = 2
    // filter agrees with the check there that refuses type 1.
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
    // Hidden, with "1" as its default. The batch transfer and the movement integration both set it
    // to "0" before they run this process.
    p.AddParam({.Alias = "pRelacionarDoc",
                .Caption = "Relacionar Documento",
                .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO",
                .Default = "1",
                .Hidden = true,
                .Order = 7});
}

void TOvexDPTransferirPatBem::DataModuleCreate() {
    // Executar opens and closes the transaction itself.
    SetNaoCriarTrans(true);
    SetMsgTreeExibir(true);
}

void TOvexDPTransferirPatBem::npqPowerParamParamChange(kestro::TnpqParamItem& item) {
    HabilitarDestinoPorFilial(*this, item);
}

// Read from the panel on each call, so a caller that sets a new pCodigoBem and runs the same
// object again works on the new asset.
std::int64_t TOvexDPTransferirPatBem::CodigoBem() {
    return ParamInteiro("pCodigoBem");
}

// The first check that fails ends the validation by exception. The result of the ownership check
// is not looked at, so it can refuse only by throwing. FBem is loaded before the base class
// validates, and the comparison below relies on it.
void TOvexDPTransferirPatBem::ValidarDado() {
    pack::TOvexServicosBem(GetContext())
        .VerificaSeBemPertenceEmpresa(CodigoBem(), int(ParamInteiro("pCodigoEmpresa")));
    FBem = pack::TOvexRepositorioBem(GetContext()).BemPeloCodigo(CodigoBem());
    TnDMPowerParam::ValidarDado();

    // An asset without any allocation has no current place to compare with, so this check is
    // skipped.
    if (FBem->Alocacoes().Count() > 0) {
        const pack::IAlocacao& atual = FBem->Alocacoes().Atual();
        const std::int64_t conta = ParamInteiro("pContaCTB");
        // Refused only when all four parts agree. For an asset at branch 2, account 150, cost
        // centre 10 and location 5, asking for 2, no account, 10 and 5 is refused, while cost
        // centre 11 passes. Only the account may be left out and still count as equal.
        if (atual.CodigoEstab == ParamInteiro("pCodigoEstab") && (conta == 0 || conta == atual.ContaCtb) &&
            ParamInteiro("pCodigoCentroCusto") == atual.CodigoCentroCusto &&
            ParamInteiro("pCodigoLocalFisico") == atual.CodigoLocalFisico)
            throw kestro::Exception("Não é possível transferir, o bem já se encontra nos locais informados.");
    }

    kestro::Date data;
    const Value& v = npqPowerParam().Param("pDataTransferencia").GetValue();
    // A null or unreadable date becomes the default Date, so the query below still has a value to
    // bind.
    if (v.IsNull() || !v.TryAsDate(data)) data = kestro::Date();
    kestro::db::Database& db = GetContext().Db();
    // The comparison is strict: a revaluation dated 10 March blocks a transfer dated 9 March but
    // not one dated 10 March. One row is enough to refuse, hence "first 1".
    if (!db.ExecutarSQL("select first 1 R.DATA from PATREAVALIACAO R join PATCFGBEM C on "
                        "R.CODIGOCFGBEM = C.CODIGOCFGBEM where C.CODIGOBEM = :pCODIGOBEM and R.DATA > :pData",
                        {{"pCODIGOBEM", Value(static_cast<long long>(CodigoBem()))}, {"pData", Value(data)}})
             ->IsEmpty())
        throw kestro::Exception(
            "Não é possível realizar a baixa pois existem reavaliações em datas posteriores a informada!");

    // Looked up only when an account was typed. The type is read for the account within the chosen
    // company, and a null type is refused just like type 1.
    if (!kestro::Trim(Param("pContaCTB")).empty()) {
        const Value tipo = db.PegarValorCampo(
            "PLANOESPEC", "TIPOCONTA", "CODIGOEMPRESA = :CODIGOEMPRESA and CONTACTB = :CONTACTB",
            {{"CODIGOEMPRESA", Value(static_cast<long long>(ParamInteiro("pCodigoEmpresa")))},
             {"CONTACTB", Value(static_cast<long long>(ParamInteiro("pContaCTB")))}});
        if (tipo.IsNull() || kestro::Trim(tipo.AsString()) == "1")
            throw kestro::Exception(
                "Conta contábil inválida!\n\rA conta contábil informada deve ser do tipo analítica!");
    }
}

// Whatever the base call throws reaches the caller, because the try block starts later. The batch
// transfer catches exceptions for this reason as well as counting errors.
void TOvexDPTransferirPatBem::Executar() {
    TnDMPowerParam::Executar();
    kestro::db::Database& db = GetContext().Db();
    // Opened before the try, so the rollback in the handler runs only when a transaction was
    // really started.
    db.StartTransaction(1, true, false);
    try {
        const auto info = pack::TTransferenciaFactory::npqPowerParamToTransferenciaInfo(npqPowerParam());
        pack::TOvexServicosTransferencia(GetContext()).EFetuarTranferencia(CodigoBem(), *info);
        db.Commit(1);
        // Done after the commit, so the windows read the stored transfer. A run without a form
        // skips it.
        if (TemForm()) pack::AtualizarJanelasMovimentoBem(GetContext());
        // One step of a caller's work (the batch transfer) reports only its failures.
        if (TemForm() || !TemMsgTreeExterna()) MsgTree(kestro::ntMsgConfirmacao, "Transferido com sucesso.");
    } catch (const std::exception& e) {
        // The exception stops here. The error line in the tree is the only sign of failure a
        // caller gets.
        db.RollBack(1);
        MsgTree(kestro::ntMsgErro,
                "Erro ao transferir o bem " + std::to_string(CodigoBem()) + ":" + e.what());
    }
    FBem.reset();
}

// The batch transfer and the movement integration create this process by its class name as text,
// so renaming the class breaks them at run time and not at compile time.
KESTRO_REGISTER_CLASS(TOvexDPTransferirPatBem, Process)

} // namespace ovex
