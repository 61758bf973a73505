/*
 * Loads one company's configuration row into fields, so the getters answer without a query and
 * show a later edit only after SetCodigoEmpresa or Atualizar runs again. ControlePat hands the
 * same instance to everyone in the context, so setting a company there changes the answers for all
 * its users. The free functions at the end ignore that loaded state: they query for the company
 * they are given and build on each other, from the existence check to the warning text to the
 * exception.
 */
#include "pack/config/UtilCFGPat.h"

#include "pack/config/Flags.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

namespace pack {

using detail::DataOuZero;
using detail::FlagLigada;
using detail::InteiroOu;

namespace {

// SetCodigoEmpresa reads these columns by name, so a new setting needs its column here as well as
// its line there and its default in Limpar.
const char* const SqlCfgEmpresaPat =
    "select UTILCENTROCUSTO, UTILLOCALFISICO, UTILIZARATEIOGERENCIAL, USACONTROLEGARANTIA, USACONTROLEGRUPO,"
    " USACONTROLECHAPEIRA, USANUMERACAOAUTO, DEPRECIACAORETROATIVA, TIPOCONTABILIZACAO,"
    " TIPOCONTABILIZACAODACON, CONTROLEENCARGO, DATAINICIALEXERC, DATAFINALEXERC, INICIOUTILCENTROCUSTO,"
    " INICIOUTILLOCALFISICO, DATAINICIALLCTOUSU, DATAFINALLCTOUSU"
    " from CFGEMPRESAPAT where CODIGOEMPRESA = :CODIGOEMPRESA";

} // namespace

TnUtilCFGPat::TnUtilCFGPat(kestro::app::Context& context) : FContext(context) {}

// Sets the answers of a company without a row. It must agree with the member initialisers in the
// class, which serve until the first load, and it leaves the company code alone.
void TnUtilCFGPat::Limpar() {
    FPossuiConfiguracao = false;
    FUtilCentroCusto = FUtilLocalFisico = FUtilizaRateioGerencial = false;
    FUsaControleGarantia = FUsaControleGrupo = FUsaControleChapeira = false;
    FUsaNumeracaoAuto = FDepreciacaoRetroativa = false;
    FTipoContabilizacao = 1;
    FTipoContabilizacaoDacon = 2;
    FControleEncargo = 1;
    FDataInicialExerc = FDataFinalExerc = kestro::Date();
    FInicioUtilCentroCusto = FInicioUtilLocalFisico = kestro::Date();
    FDataInicialLctoUsu = FDataFinalLctoUsu = kestro::Date();
}

void TnUtilCFGPat::SetCodigoEmpresa(int empresa) {
    // Read before touching the state: a failed read leaves the previous company loaded.
    auto row = FContext.Db().ExecutarSQL(SqlCfgEmpresaPat, {{"CODIGOEMPRESA", empresa}});
    FCodigoEmpresa = empresa;
    Limpar();
    // The company code is already set here, so Atualizar finds the row once somebody has created
    // it.
    if (row->IsEmpty()) return;
    FPossuiConfiguracao = true;
    FUtilCentroCusto = FlagLigada(row->FieldByName("UTILCENTROCUSTO"));
    FUtilLocalFisico = FlagLigada(row->FieldByName("UTILLOCALFISICO"));
    FUtilizaRateioGerencial = FlagLigada(row->FieldByName("UTILIZARATEIOGERENCIAL"));
    FUsaControleGarantia = FlagLigada(row->FieldByName("USACONTROLEGARANTIA"));
    FUsaControleGrupo = FlagLigada(row->FieldByName("USACONTROLEGRUPO"));
    FUsaControleChapeira = FlagLigada(row->FieldByName("USACONTROLECHAPEIRA"));
    FUsaNumeracaoAuto = FlagLigada(row->FieldByName("USANUMERACAOAUTO"));
    FDepreciacaoRetroativa = FlagLigada(row->FieldByName("DEPRECIACAORETROATIVA"));
    // Only 2 selects posting per item; an empty column, 0 or 7 all become 1.
    FTipoContabilizacao = InteiroOu(row->FieldByName("TIPOCONTABILIZACAO"), 1) == 2 ? 2 : 1;
    // Here any stored number is kept, so a 0 survives as 0; the default 2 serves only for an empty
    // or non-numeric value.
    FTipoContabilizacaoDacon = InteiroOu(row->FieldByName("TIPOCONTABILIZACAODACON"), 2);
    FControleEncargo = InteiroOu(row->FieldByName("CONTROLEENCARGO"), 1);
    FDataInicialExerc = DataOuZero(row->FieldByName("DATAINICIALEXERC"));
    FDataFinalExerc = DataOuZero(row->FieldByName("DATAFINALEXERC"));
    FInicioUtilCentroCusto = DataOuZero(row->FieldByName("INICIOUTILCENTROCUSTO"));
    FInicioUtilLocalFisico = DataOuZero(row->FieldByName("INICIOUTILLOCALFISICO"));
    FDataInicialLctoUsu = DataOuZero(row->FieldByName("DATAINICIALLCTOUSU"));
    FDataFinalLctoUsu = DataOuZero(row->FieldByName("DATAFINALLCTOUSU"));
}

TnUtilCFGPat& ControlePat(kestro::app::Context& context) {
    return context.Singleton<TnUtilCFGPat>();
}

bool ChecarConfiguracaoPat(kestro::app::Context& context, int empresa) {
    if (empresa < -32768 || empresa > 32767) return false; // no company code goes that far
    return context.Db().PegarTemRegistro("CFGEMPRESAPAT", "CODIGOEMPRESA", "CODIGOEMPRESA = :CODIGOEMPRESA",
                                         {{"CODIGOEMPRESA", empresa}});
}

// Company 7 named "Alfa" appears in the text as "7 - Alfa"; with no name, or a blank one, just as
// "7".
std::string AvisoSemConfiguracaoPat(kestro::app::Context& context, int empresa) {
    if (empresa == 0 || ChecarConfiguracaoPat(context, empresa)) return {};
    const kestro::Value nome = context.Db().PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = :CODIGOEMPRESA",
                                                            {{"CODIGOEMPRESA", empresa}});
    const std::string empresaTexto =
        std::to_string(empresa) + (nome.IsNull() || kestro::Trim(nome.AsString()).empty()
                                       ? std::string()
                                       : " - " + kestro::Trim(nome.AsString()));
    return "A empresa " + empresaTexto + " não tem a configuração do patrimônio. Cadastre-a em Configurações > "
           "Configuração da Empresa antes de incluir bens ou itens.";
}

// Company 0 passes without an exception, since its warning is empty.
void ExigirConfiguracaoPat(kestro::app::Context& context, int empresa) {
    const std::string aviso = AvisoSemConfiguracaoPat(context, empresa);
    if (!aviso.empty()) throw kestro::Exception(aviso);
}

} // namespace pack
