#include "Ovex/OvexSMenu.h"

#include "kestro/app/Context.h"
#include "kestro/app/Textos.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/SharedSelection.h"
#include "pack/config/UtilCFGPat.h"

#include <limits>
#include <algorithm>
#include <cstdint>

namespace ovex {

namespace {

using Flag = bool (pack::TnUtilCFGPat::*)() const;

struct Dependencia {
    Flag Ativo;
    std::vector<const char*> Classes;
    const char* Menu;
};

// What each flag of the company's configuration switches on or off in the menu.
const std::vector<Dependencia>& Dependencias() {
    static const std::vector<Dependencia> tabela{
        {&pack::TnUtilCFGPat::UtilizaCentroCusto,
         {"TRuloDMCentroCusto", "TRuloDMCfgCentroCusto", "TOvexDPTransfPatObjCCusto", "TOvexDPCancTransfPatObjCCusto",
          "TOvexDMPatrimonioObjCCusto"},
         "Centro de Custos"},
        {&pack::TnUtilCFGPat::UtilizaLocalFisico,
         {"TOvexDMLocalFisico", "TOvexDPTransfPatObjLFisico", "TOvexDPCancTransfPatObjLFisico",
          "TOvexDMPatrimonioObjLFisico", "TOvexDPAlterarClassifPlanoLocalFisico"},
         "Local Físico"},
        {&pack::TnUtilCFGPat::UsaControleGrupo, {"TOvexDMPatGrupo", "TOvexDMPatGrupoDetalhe", "TOvexDMPatCFGGrupo"},
         "Grupos"},
    };
    return tabela;
}

constexpr const char* ActionCfgEmpresaPat = "actTOvexDMCfgEmpresaPat";
constexpr const char* ClasseCfgEmpresaPat = "TOvexDMCfgEmpresaPat";
constexpr const char* MenuPai = "Cadastros";

} // namespace

void TOvexSMenu::actShowForm(kestro::app::TnAction& action) {
    if (kestro::SameText(action.Name, ActionCfgEmpresaPat)) ConfigurarEmpresa(action);
    else MenuModel::actShowForm(action);
}

void TOvexSMenu::ConfigurarEmpresa(kestro::app::TnAction& sender) {
    // A company without its row gets the register ready to insert it: the register's own form
    // offers no insertion, this is the framework's other way in.
    // The company configured is the one in use. With none in use yet (the first start, the company
    // created since) the person chooses it first; company 0 is never configured nor checked.
    if (EmpresaAtiva() == 0) EscolherEmpresa();
    const int empresa = EmpresaAtiva();
    if (empresa == 0) throw kestro::Exception(kestro::OvexSNenhumaEmpresaEmUso);
    if (!pack::ChecarConfiguracaoPat(GetContext(), empresa))
        GetContext().PrepararDM(ClasseCfgEmpresaPat, {{"CODIGOEMPRESA", kestro::Value(empresa)}});
    if (!ShowFormModal(&sender, ClasseCfgEmpresaPat)) return;
    // The company the register was opened for: a choice made inside it does not move the check.
    if (!pack::ChecarConfiguracaoPat(GetContext(), empresa)) {
        LimparSelecaoConexao();
        LimparSelecaoMenu();
        throw kestro::Exception(kestro::OvexSCancelamentoSelecaoEmpresa);
    }
    ConfigurarVisualMenu();
}

void TOvexSMenu::ConfigurarVisualMenu() {
    MenuModel::ConfigurarVisualMenu();
    pack::TnUtilCFGPat& cfg = pack::ControlePat(GetContext());
    cfg.SetCodigoEmpresa(EmpresaAtiva());
    for (const Dependencia& d : Dependencias()) {
        const bool ativo = (cfg.*d.Ativo)();
        for (const char* classe : d.Classes) EdEnabledAction(classe, ativo);
        EdEnabledMenu(d.Menu, ativo, MenuPai);
    }
}

std::string TOvexSMenu::AvisoEmpresa() { return pack::AvisoSemConfiguracaoPat(GetContext(), EmpresaAtiva()); }

void TOvexSMenu::CriarBtnToolBar() {
    MenuModel::CriarBtnToolBar();
    CriarToolButtonMain("TOvexDMPatBem", "Cadastro de Bens", false, "Bens");
    CriarToolButtonMain("TOvexDPContabilizarBem", "Contabilização", false, "Contabilização");
    CriarToolButtonMain("TMirtDPSparoAgenda", "Agenda Tributária", true, "Agenda Tributária");
}

void TOvexSMenu::FormClose() {
    kestro::app::Context& ctx = GetContext();
    if (kestro::TnDataModule* bem = ctx.FindGlobalDataModule("OvexDMPatBem")) ctx.DestruirDMDefinitivo(bem);
    MenuModel::FormClose();
}

void TOvexSMenu::nStatusBarResize(std::vector<int>& larguras, int larguraBarra) {
    MenuModel::nStatusBarResize(larguras, larguraBarra);
    if (larguras.size() > PainelLivre) larguras[PainelLivre] = LarguraPainelLivre(larguras, larguraBarra);
}

int TOvexSMenu::LarguraPainelLivre(const std::vector<int>& larguras, int larguraBarra) {
    long long livre = static_cast<long long>(larguraBarra) - 2;
    for (std::size_t i = 0; i < larguras.size(); ++i)
        if (i != PainelLivre) livre -= larguras[i];
    return livre < 0 ? 0 : static_cast<int>(std::min<long long>(livre, std::numeric_limits<int>::max()));
}

int TOvexSMenu::EmpresaAtiva() const {
    const std::int64_t codigo = kestro::StrToIntDef(GetContext().GetGlobals().ExternalVar("gCodigoEmpresaAtiva"), 0);
    // A code no company can have counts as no number at all.
    if (codigo < std::numeric_limits<int>::min() || codigo > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(codigo);
}

void TOvexSMenu::LimparSelecaoConexao() { GetContext().Singleton<kestro::TnSelecaoCompartilhada>().Clear(); }

// The menu keeps no company selection of its own; a menu that does drops it here.
void TOvexSMenu::LimparSelecaoMenu() {}

} // namespace ovex
