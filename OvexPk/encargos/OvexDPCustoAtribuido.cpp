/*
 * Changes an asset's residual value from a given month on. ValidaConfiguracaoSocietaria finds the
 * depreciation method and enables the matching fields; ValidarDado copies the panel into the F
 * fields, computes the charges to date and refuses what cannot be changed. Executar then works
 * from those fields, so ValidarDado must have run first. Its steps share one transaction and a
 * fixed order: InserirNovaCFG finds the old configuration and adds the new one,
 * GerarReavaliacaoCFG records the change, GerarReavaliacaoAlocacoes revalues the allocations, and
 * the charges are regenerated last.
 */
#include "encargos/OvexDPCustoAtribuido.h"

#include "pack/encargos/OvexServicos.h"
#include "pack/encargos/ReavaliacaoGerador.h"
#include "pack/encargos/RepositorioConfiguracao.h"
#include "pack/bens/ServicosBem.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/Transaction.h"

#include <fmt/format.h>

namespace ovex {

using kestro::TnParamKind;
using kestro::Value;

// An allocation counts as open when its end date is null or the zero Date, so both forms are
// tested. If several are open, the highest branch code wins; max over no rows gives null, which
// becomes 0.
int CodigoEstabAlocacaoAberta(kestro::app::Context& context, std::int64_t codigoBem) {
    const Value estab = context.Db().PegarValorCampo(
        "PATBEMCONTACONTABIL", "max(CODIGOESTAB)",
        "CODIGOBEM = :CODIGOBEM and (DATAFINAL is null or DATAFINAL = :ZERO)",
        {{"CODIGOBEM", Value(static_cast<long long>(codigoBem))}, {"ZERO", kestro::Date()}});
    return estab.IsNull() ? 0 : int(estab.AsInteger());
}

void TOvexDPCustoAtribuido::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                             kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPCustoAtribuido");
    a.Category = "01 Movimentos\\24 Valor Residual";
    a.Caption = "Alterar Valor Residual";
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPCustoAtribuido::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Alterar Valor Residual");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Required = true, .Order = 0});
    p.AddParam({.Alias = "pCodigoBem",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOBEM",
                .LookupFilter = "SITUACAO = 0",
                .Required = true,
                .Order = 1});
    p.AddParam({.Alias = "pDataReavaliacao",
                .Caption = "Competência",
                .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO",
                .Required = true,
                .Order = 2});
    p.AddParam({.Alias = "pValorResidual",
                .Caption = "Valor Residual",
                .Kind = TnParamKind::Float,
                .Dictionary = "DICVALOR",
                .Required = true,
                .Order = 3});
    // Life and the two production figures are not marked required here, because which of them
    // applies depends on the asset's method; ValidaConfiguracaoSocietaria switches them.
    p.AddParam({.Alias = "pVidaUtil",
                .Caption = "Vida Útil",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "dicinteiro6",
                .Hint = "Informe a nova vida útil do bem para a reavaliação",
                .Order = 4});
    p.AddParam({.Alias = "pProducaoMensal",
                .Caption = "Produção Mensal(Unidades)",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "dicinteiro6",
                .Hint = "Informe qual a produção mensal estimada, em unidades",
                .Order = 5});
    p.AddParam({.Alias = "pProducaoTotal",
                .Caption = "Produção Total(Unidades)",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "dicinteiro6",
                .Hint = "Informe qual a produção total estimada, em unidades",
                .Order = 6});
}

void TOvexDPCustoAtribuido::DataModuleCreate() {
    SetNaoCriarTrans(true); // the change and its charges are one transaction of its own
    SetMsgTreeExibir(true);
}

// The panel may open with an asset already filled in, so the fields are matched to its method
// before the user leaves any of them.
void TOvexDPCustoAtribuido::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParam::DepoisConfigurar(form);
    ValidaConfiguracaoSocietaria();
}

void TOvexDPCustoAtribuido::npqPowerParamParamExit(kestro::TnpqParamItem& item) {
    TnDMPowerParam::npqPowerParamParamExit(item);
    if (kestro::SameText(item.Alias(), "pCodigoBem") || kestro::SameText(item.Alias(), "pDataReavaliacao"))
        ValidaConfiguracaoSocietaria();
}

void TOvexDPCustoAtribuido::HabilitadoRequerido(const char* alias, bool on) {
    npqPowerParam().Param(alias).SetAtivo(on, true);
}

// Leaves in FTipoDepreciacao the lowest method among the asset's configurations of kind 1, method
// 1 excluded, or 0 when there is none, which ValidarDado refuses. Methods 2, 3 and 5 take a useful
// life, method 4 the production figures. An asset with configurations of methods 1 and 4 gives 4:
// life is off and both production fields are on.
void TOvexDPCustoAtribuido::ValidaConfiguracaoSocietaria() {
    const std::int64_t bem = ParamInteiro("pCodigoBem");
    const Value tipo = GetContext().Db().PegarValorCampo(
        "PATCFGBEM", "min(TIPODEPRECIACAO)", "CODIGOBEM = :CODIGOBEM and TIPODEPRECIACAO <> 1 and TIPOCONFIGURACAO = 1",
        {{"CODIGOBEM", Value(static_cast<long long>(bem))}});
    FTipoDepreciacao = tipo.IsNull() ? 0 : int(tipo.AsInteger());
    HabilitadoRequerido("pVidaUtil", FTipoDepreciacao == 2 || FTipoDepreciacao == 3 || FTipoDepreciacao == 5);
    HabilitadoRequerido("pProducaoMensal", FTipoDepreciacao == 4);
    HabilitadoRequerido("pProducaoTotal", FTipoDepreciacao == 4);
}

// Reads FCodigoBem, so it answers for the right asset only after ValidarDado has set it.
int TOvexDPCustoAtribuido::CodigoEstab() const {
    return CodigoEstabAlocacaoAberta(GetContext(), FCodigoBem);
}

// Walks the configurations from the end of the list and stops at the first with the same method
// and kind conditions as ValidaConfiguracaoSocietaria. Both figures come from that one
// configuration: the charges accumulated to the change's date, and the corporate value, which the
// new configuration will carry on. With no match both fields keep their former values, so the
// caller rejects such assets first.
void TOvexDPCustoAtribuido::ValorEncargosAtehAData() {
    const std::vector<pack::ConfiguracaoPtr> cfgs = pack::TOvexRepositorioConfiguracao(GetContext()).ConfiguracoesBem(FCodigoBem);
    for (auto it = cfgs.rbegin(); it != cfgs.rend(); ++it) {
        const pack::IConfiguracao& cfg = **it;
        if (cfg.TipoDepreciacao() == 1 || cfg.TipoConfiguracao() != 1) continue;
        FValorEncargosAtehAData = kestro::RoundValor(
            pack::TOvexServicos::PegarEncargoAcumuladoParaConfiguracao(GetContext(), cfg, FDataReavaliacao), 2);
        const Value vs = GetContext().Db().PegarValorCampo("PATCFGBEM", "VALORSOCIETARIO", "CODIGOCFGBEM = :C",
                                                           {{"C", Value(static_cast<long long>(cfg.CodigoCfgBem()))}});
        FValorReavaliacao = vs.IsNull() ? 0 : vs.AsFloat();
        return;
    }
}

void TOvexDPCustoAtribuido::ValidarDado() {
    // The method is taken afresh: a panel filled from code, or without leaving the asset, would
    // otherwise check and copy another asset's method.
    ValidaConfiguracaoSocietaria();
    TnDMPowerParam::ValidarDado();
    kestro::db::Database& db = GetContext().Db();
    kestro::TnpqPowerParam& p = npqPowerParam();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    FCodigoBem = ParamInteiro("pCodigoBem");
    const pack::TOvexServicosBem servicos(GetContext());
    servicos.VerificaSeBemPertenceEmpresa(FCodigoBem, FCodigoEmpresa);
    FBem = pack::TOvexRepositorioBem(GetContext()).BemPeloCodigo(FCodigoBem);
    FDataReavaliacao = p.Param("pDataReavaliacao").AsDate();
    FValorResidual = p.Param("pValorResidual").AsFloat();
    // A field left empty, as when the method does not use it, counts as 0 and replaces any figure
    // kept from an earlier run.
    FVidaUtilReavaliacao = p.Param("pVidaUtil").IsEmpty() ? 0 : int(p.Param("pVidaUtil").AsInteger());
    FProducaoMensalUnidades = p.Param("pProducaoMensal").IsEmpty() ? 0 : p.Param("pProducaoMensal").AsFloat();
    FProducaoTotalUnidades = p.Param("pProducaoTotal").IsEmpty() ? 0 : p.Param("pProducaoTotal").AsFloat();

    if (FDataReavaliacao <= FBem->DataAquisicao)
        throw kestro::Exception(
            "Não é possível realizar a operação em data inferior ou igual a data de aquisição do bem!");
    // The lookup offers only assets with SITUACAO 0, but the value is tested again here because
    // the panel can also be filled from code.
    if (FBem->Situacao != 0) throw kestro::Exception("O bem selecionado já está totalmente baixado!");
    if (FTipoDepreciacao == 0) throw kestro::Exception("O bem selecionado não possúi configuração societária!");
    if (FValorResidual < 0) throw kestro::Exception("O valor residual não pode ser negativo!");
    // Must come before the sufficiency test below, which compares the two figures it sets.
    ValorEncargosAtehAData();
    // Changes can only be added in date order: one on the same date or later blocks this one.
    // PATREAVALIACAO is tied to the asset through its configuration, hence the subquery.
    if (db.PegarTemRegistro("PATREAVALIACAO", "CODIGOREAVALIACAO",
                            "CODIGOCFGBEM in (select CODIGOCFGBEM from PATCFGBEM where CODIGOBEM = :CODIGOBEM and "
                            "TIPOCONFIGURACAO = 1) and DATA >= :DATA",
                            {{"CODIGOBEM", Value(static_cast<long long>(FCodigoBem))}, {"DATA", FDataReavaliacao}}))
        throw kestro::Exception(
            "Já existe um custo atribuído para o bem na Data Informada ou em Data Posterior a informada!");
    if (servicos.PossuiMovimentoAposData(FCodigoBem, FDataReavaliacao))
        throw kestro::Exception("Não é possível gerar um custo atribuído ao bem pois o mesmo possúi movimentação após "
                                "a data informada!");
    // What is left after charges must cover the new residual value; 0.001 absorbs floating-point
    // noise without letting a cent through. With a value of 10000 and charges of 4000, a residual
    // of 6000 passes (6000 is not below 5999.999), while 6000.01 is refused (6000 is below
    // 6000.009).
    if (kestro::RoundValor(FValorReavaliacao, 2) - kestro::RoundValor(FValorEncargosAtehAData, 2) <
        kestro::RoundValor(FValorResidual, 2) - 0.001)
        throw kestro::Exception("O Bem não possúi valor residual suficiente para realizar a operação");
    pack::TnControleContabilizacaoPat& periodos = pack::ControleContabilizacaoPat(GetContext());
    // The company is set first because the question below passes only a branch and a date.
    periodos.SetCodigoEmpresa(FCodigoEmpresa);
    if (periodos.PossuiContabilizacaoAposData(CodigoEstab(), FDataReavaliacao))
        throw kestro::Exception("Não é possível realizar a operação pois existem perídos apurados após a mesma!");
}

void TOvexDPCustoAtribuido::InserirNovaCFG() {
    kestro::db::Database& db = GetContext().Db();
    // Must be read before the insert: the new row also has no end date and starts later, so it
    // would come first in this order and be taken for the old configuration.
    auto aberta = db.ExecutarSQL("select CODIGOCFGBEM, CODIGOEMPRESA, TIPODEPRECIACAO, TIPOCONFIGURACAO, "
                                 "CONTACTBENCARGO, VALORSOCIETARIO, UNIDADEMEDIDA from PATCFGBEM where CODIGOBEM = "
                                 ":CODIGOBEM and TIPOCONFIGURACAO = 1 and TIPODEPRECIACAO <> 1 and DATAFINAL is null "
                                 "order by DATAINICIAL desc, CODIGOCFGBEM desc",
                                 {{"CODIGOBEM", Value(static_cast<long long>(FCodigoBem))}});
    if (aberta->IsEmpty())
        throw kestro::Exception("O bem selecionado não possui configuração societária em aberto!");
    FCodigoCFG = aberta->FieldByName("CODIGOCFGBEM").AsInteger();
    FValoAntigo = aberta->FieldByName("VALORSOCIETARIO").IsNull() ? 0 : aberta->FieldByName("VALORSOCIETARIO").AsFloat();
    // Method 4 measures wear in units, so the new row gets the production figures and a life of 0;
    // the other methods get the life and zero production.
    const bool unidades = aberta->FieldByName("TIPODEPRECIACAO").AsInteger() == 4;
    FCodigoCFGReavaliada = db.PegarProximaSequence("GEN_CODIGOCFGBEM");
    // Method, kind, unit and charge account are copied from the open configuration; only the
    // start, the residual value and the life or production figures are new. ENCARGOACUMULADO
    // starts at 0, as the charges to date are kept in the change's record instead.
    db.ExecutarSQLDireto(
        "insert into PATCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, "
        "DATAINICIAL, VALORSOCIETARIO, VALORRESIDUAL, VIDAUTIL, UNIDADEMEDIDA, PRODUCAOMENSALUNIDADES, "
        "PRODUCAOTOTALUNIDADES, ENCARGOACUMULADO, CONTACTBENCARGO) values (:CODIGOCFGBEM, :CODIGOEMPRESA, "
        ":CODIGOBEM, :TIPODEPRECIACAO, :TIPOCONFIGURACAO, :DATAINICIAL, :VALORSOCIETARIO, :VALORRESIDUAL, :VIDAUTIL, "
        ":UNIDADEMEDIDA, :PRODUCAOMENSAL, :PRODUCAOTOTAL, 0, :CONTACTBENCARGO)",
        {{"CODIGOCFGBEM", Value(static_cast<long long>(FCodigoCFGReavaliada))},
         {"CODIGOEMPRESA", FCodigoEmpresa},
         {"CODIGOBEM", Value(static_cast<long long>(FCodigoBem))},
         {"TIPODEPRECIACAO", aberta->FieldByName("TIPODEPRECIACAO")},
         {"TIPOCONFIGURACAO", aberta->FieldByName("TIPOCONFIGURACAO")},
         {"DATAINICIAL", FDataReavaliacao},
         {"VALORSOCIETARIO", FValorReavaliacao},
         {"VALORRESIDUAL", FValorResidual},
         {"VIDAUTIL", unidades ? 0 : FVidaUtilReavaliacao},
         {"UNIDADEMEDIDA", aberta->FieldByName("UNIDADEMEDIDA")},
         {"PRODUCAOMENSAL", unidades ? FProducaoMensalUnidades : 0.0},
         {"PRODUCAOTOTAL", unidades ? FProducaoTotalUnidades : 0.0},
         {"CONTACTBENCARGO", aberta->FieldByName("CONTACTBENCARGO")}});
    // Called after the insert so that the end dates are worked out with the new configuration
    // among the asset's rows.
    pack::TOvexServicos::AtualizarDataFinalCFGs(GetContext(), FCodigoBem);
}

// Uses FCodigoCFG and FValoAntigo, which InserirNovaCFG sets, so it must follow it. The record is
// tied to the old configuration, not the new one; the query screen finds the new one by its start
// date.
void TOvexDPCustoAtribuido::GerarReavaliacaoCFG() {
    kestro::db::Database& db = GetContext().Db();
    // A generator, not the highest code plus one: two workstations never take the same code.
    const std::int64_t codigo = db.PegarProximaSequence("GEN_CODIGOREAVALIACAO");
    db.ExecutarSQLDireto("insert into PATREAVALIACAO (CODIGOREAVALIACAO, CODIGOCFGBEM, DATA, VALORANTIGO, VALORNOVO, "
                         "VALORRESIDUALENCARGO) values (:CODIGO, :CFG, :DATA, :ANTIGO, :NOVO, :ENCARGO)",
                         {{"CODIGO", Value(static_cast<long long>(codigo))},
                          {"CFG", Value(static_cast<long long>(FCodigoCFG))},
                          {"DATA", FDataReavaliacao},
                          {"ANTIGO", FValoAntigo},
                          {"NOVO", FValorReavaliacao},
                          {"ENCARGO", FValorEncargosAtehAData}});
}

void TOvexDPCustoAtribuido::GerarReavaliacaoAlocacoes() {
    try {
        auto gerador = pack::TOvexFactoryGerador::GerarorReavaliacao(GetContext());
        // The asset is loaded again rather than taken from FBem, which was read during validation,
        // before the new configuration existed.
        std::shared_ptr<pack::IBem> bem = pack::TOvexRepositorioBem(GetContext()).BemPeloCodigo(FCodigoBem);
        // The amount handed over is what remains to be charged: value less residual less charges
        // to date. With 10000, 1000 and 4000 it is 5000.
        gerador->Gerar(*bem, FDataReavaliacao,
                       kestro::RoundValor(FValorReavaliacao - FValorResidual - FValorEncargosAtehAData, 2));
        pack::SalvarValoresSocietarios(GetContext(), *bem);
    } catch (const std::exception& e) {
        throw kestro::Exception(std::string("Erro ao Gerar reavaliação:") + e.what());
    }
}

void TOvexDPCustoAtribuido::Executar() {
    TnDMPowerParam::Executar();
    try {
        // The guard lives inside the try, so a failure in any step leaves the block before Commit
        // is reached and the guard ends the transaction before the handler reports the error.
        kestro::db::TransactionGuard transacao(GetContext().Db());
        InserirNovaCFG();
        GerarReavaliacaoCFG();
        GerarReavaliacaoAlocacoes();
        // Charges that match the new configuration, in the same write: never a change with stale charges.
        pack::TOvexServicos::RegerarEncargos(GetContext(), FCodigoBem, FDataReavaliacao);
        transacao.Commit();
    } catch (const std::exception& e) {
        // The error is shown, not rethrown: a caller sees a normal return and has only the message
        // to tell failure from success.
        MsgTree(kestro::ntMsgErro, std::string("Erro: ") + e.what());
        return;
    }
    // Reached only after the commit, so the movement windows are refreshed from data already
    // written.
    pack::AtualizarJanelasMovimentoBem(GetContext());
    MsgTree(kestro::ntMsgConfirmacao, "Operação realizada com Sucesso");
}

KESTRO_REGISTER_CLASS(TOvexDPCustoAtribuido, Process)

} // namespace ovex
