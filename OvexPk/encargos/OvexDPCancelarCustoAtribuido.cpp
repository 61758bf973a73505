/*
 * Takes back a change of an asset's residual value. ValidarDado checks that the record belongs to
 * the asset and that nothing later stands in the way: no newer revaluation, further configuration,
 * movement or posted period. Executar then works in one transaction, removing the matching
 * configurations from the revaluation date on, cancelling through the generator, deleting the
 * record and regenerating the charges. Both steps share the revaluation date, which
 * GetDataReavaliacao reads and keeps in FDATAREAVALIACAO.
 */
#include "encargos/OvexDPCancelarCustoAtribuido.h"

#include "encargos/OvexDPCustoAtribuido.h"

#include "pack/encargos/OvexServicos.h"
#include "pack/encargos/ReavaliacaoGerador.h"
#include "pack/bens/RepositorioBem.h"
#include "pack/bens/ServicosBem.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"

namespace ovex {

using kestro::TnParamKind;
using kestro::Value;

void TOvexDPCancelarCustoAtribuido::GerarPrincAction(kestro::app::ActionList& list,
                                                     const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPCancelarCustoAtribuido");
    a.Category = "01 Movimentos\\24 Valor Residual";
    a.Caption = "Cancelar Alteraração Valor Residual";
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPCancelarCustoAtribuido::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Cancelar Alteração Valor Residual");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Required = true, .Order = 0});
    p.AddParam({.Alias = "pCodigoBem", .Kind = TnParamKind::Inteiro, .Dictionary = "CODIGOBEM",
                .LookupParams = "CODIGOEMPRESA=pCodigoEmpresa", .Required = true,
                .Order = 5});
    // The left name in each pair is a column of the lookup and the right one a parameter of this
    // panel, so company and asset come before it in the order.
    p.AddParam({.Alias = "pCodigoReavaliacao",
                .Caption = "Custo Atribuído",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOREAVALIACAO",
                .LookupParams = "CODIGOEMPRESA=pCodigoEmpresa;CODIGOBEM=pCodigoBem",
                .Required = true,
                .Order = 10});
}

void TOvexDPCancelarCustoAtribuido::DataModuleCreate() {
    // Executar opens its own transaction, so the base class is told not to.
    SetNaoCriarTrans(true);
    SetMsgTreeExibir(true);
}

std::int64_t TOvexDPCancelarCustoAtribuido::GetCodigoBem() {
    return ParamInteiro("pCodigoBem");
}

std::int64_t TOvexDPCancelarCustoAtribuido::GetCodigoReavaliacao() {
    return ParamInteiro("pCodigoReavaliacao");
}

// An empty date means not read yet. When the record is missing or its DATA is null the field stays
// empty, and the next call asks the database again.
kestro::Date TOvexDPCancelarCustoAtribuido::GetDataReavaliacao() {
    if (FDATAREAVALIACAO == kestro::Date()) {
        const Value data = GetContext().Db().PegarValorCampo(
            "PATREAVALIACAO", "DATA", "CODIGOREAVALIACAO = :C", {{"C", Value(static_cast<long long>(GetCodigoReavaliacao()))}});
        if (!data.IsNull()) FDATAREAVALIACAO = data.AsDate();
    }
    return FDATAREAVALIACAO;
}

void TOvexDPCancelarCustoAtribuido::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    const std::int64_t bem = GetCodigoBem();
    const pack::TOvexServicosBem servicos(GetContext());
    servicos.VerificaSeBemPertenceEmpresa(bem, empresa);
    // Forgets the date of an earlier validation; otherwise a second run with another record would
    // be checked against the first one's date.
    FDATAREAVALIACAO = kestro::Date();
    kestro::db::Database& db = GetContext().Db();
    const Value b(static_cast<long long>(bem));
    const Value r(static_cast<long long>(GetCodigoReavaliacao()));
    // The record and the asset come from two parameters: one asset's record never cancels
    // another's configurations.
    if (!db.PegarTemRegistro("PATREAVALIACAO", "CODIGOREAVALIACAO",
                             "CODIGOREAVALIACAO = :R and CODIGOCFGBEM in (select CODIGOCFGBEM from PATCFGBEM where "
                             "CODIGOBEM = :B)",
                             {{"R", r}, {"B", b}}))
        throw kestro::EnParam("pCodigoReavaliacao", "O custo atribuído informado não pertence ao bem informado!");
    const kestro::Date data = GetDataReavaliacao();
    // Later is judged by the code, not by the date: record 7 can't be cancelled while the asset
    // still has record 9.
    if (db.PegarTemRegistro("PATREAVALIACAO", "CODIGOREAVALIACAO",
                            "CODIGOREAVALIACAO > :R and CODIGOCFGBEM in (select CODIGOCFGBEM from PATCFGBEM where "
                            "CODIGOBEM = :B)",
                            {{"B", b}, {"R", r}}))
        throw kestro::Exception("Não é possível cancelar a reavaliação pois o bem possúi uma reavaliação posterior a "
                                "sendo cancelada!");
    // One configuration starting on or after the date is accepted. With a revaluation on 10 May, a
    // single row from 10 May gives 1 and passes; another from 1 August gives 2 and is refused.
    if (db.PegarValorCampo("PATCFGBEM", "count(*)", "CODIGOBEM = :B and DATAINICIAL >= :D and TIPODEPRECIACAO <> 1",
                           {{"B", b}, {"D", data}})
            .AsInteger() > 1)
        throw kestro::Exception(
            "Não é possível cancelar a reavaliação pois o bem possúi configurações após a reavaliação");
    if (servicos.PossuiMovimentoAposData(bem, data))
        throw kestro::Exception("Não é possível cancelar a reavaliação pois o bem possúi movimentação após a mesma!");
    pack::TnControleContabilizacaoPat& periodos = pack::ControleContabilizacaoPat(GetContext());
    periodos.SetCodigoEmpresa(empresa);
    if (periodos.PossuiContabilizacaoAposData(CodigoEstabAlocacaoAberta(GetContext(), bem), data))
        throw kestro::Exception("Não é possível cancelar a operação pois existem perídos apurados após a mesma!");
}

void TOvexDPCancelarCustoAtribuido::Executar() {
    TnDMPowerParam::Executar();
    const std::int64_t bem = GetCodigoBem();
    const kestro::Date data = GetDataReavaliacao();
    kestro::db::Database& db = GetContext().Db();
    try {
        kestro::db::TransactionGuard transacao(db);
        db.ExecutarSQLDireto("delete from PATCFGBEM where CODIGOBEM = :B and DATAINICIAL >= :D and TIPODEPRECIACAO <> 1 "
                             "and TIPOCONFIGURACAO = 1",
                             {{"B", Value(static_cast<long long>(bem))}, {"D", data}});
        // Has to follow the delete, so that the end dates are worked out from the configurations
        // that remain.
        pack::TOvexServicos::AtualizarDataFinalCFGs(GetContext(), bem);
        try {
            auto gerador = pack::TOvexFactoryGerador::GerarorReavaliacao(GetContext());
            // Loaded only now, after the configurations changed; Cancelar and the saving then work
            // on this same object, in that order.
            std::shared_ptr<pack::IBem> b = pack::TOvexRepositorioBem(GetContext()).BemPeloCodigo(bem);
            gerador->Cancelar(*b, data);
            pack::SalvarValoresSocietarios(GetContext(), *b);
        } catch (const std::exception& e) {
            // Adds the stage that failed to the text and passes it to the outer handler, which
            // shows it.
            throw kestro::Exception(std::string("Erro ao Cancelar reavaliação:") + e.what());
        }
        db.ExecutarSQLDireto("delete from PATREAVALIACAO where CODIGOREAVALIACAO = :R",
                             {{"R", Value(static_cast<long long>(GetCodigoReavaliacao()))}});
        // Still inside the transaction: if the charges can't be regenerated, Commit isn't reached
        // and the deletions above don't stand either.
        pack::TOvexServicos::RegerarEncargos(GetContext(), bem, data);
        transacao.Commit();
    } catch (const std::exception& e) {
        // The error ends as a message and the method returns before the windows are refreshed.
        MsgTree(kestro::ntMsgErro, e.what());
        return;
    }
    pack::AtualizarJanelasMovimentoBem(GetContext());
    MsgTree(kestro::ntMsgConfirmacao, "Cancelado com Sucesso");
}

KESTRO_REGISTER_CLASS(TOvexDPCancelarCustoAtribuido, Process)

} // namespace ovex
