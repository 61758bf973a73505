/*
 * Gives consultations their common behaviour: opening the asset of the current grid row, offering
 * that from the grid and as an action, marking total rows and fitting the filters to the chosen
 * company. TipoItemGrid ties the row helpers together: 2 marks an asset, and another value is
 * styled as a total and opens nothing.
 */
#include "consultas/ConsultaPeriodo.h"

#include "pack/bens/ServicosBem.h"
#include "pack/config/UtilCFGPat.h"

#include "kestro/app/Context.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/process/DMPowerParamConsulta.h"

namespace ovex {

// Needs the data set in browse state on a real row. A set without TipoItemGrid skips the type test
// and relies on the asset code alone.
void AbrirBemDaLinha(kestro::app::Context& context, kestro::TnClientDataSet& ds, std::string_view campoBem) {
    if (!ds.Active() || ds.IsEmpty() || ds.State() != kestro::TnDataSetState::Browse) return;
    if (const kestro::TnField* tipo = ds.FindField("TipoItemGrid"); tipo && tipo->AsInteger() != 2) return;
    const kestro::TnField& bem = ds.FieldByName(campoBem);
    if (bem.IsNull() || bem.AsInteger() <= 0) return;
    pack::TOvexServicosBem(context).AbrirDMPatBemParaCodigo(bem.AsInteger());
}

void OferecerAbrirCadastro(kestro::TnDMPowerParam& processo, kestro::TnGradeConsulta& grade,
                           std::function<void()> abrir) {
    grade.SetAoAbrir(abrir);
    if (processo.GetContext().GetGlobals().EhCloud()) return;
    processo.AddAction("actAbrirCadastro", "Abrir Cadastro", "Abrir Cadastro", "Ctrl+Enter", std::move(abrir));
}

kestro::TnLinhaTitulo LinhaTotal(std::string campoTexto, std::vector<std::string> valores) {
    return {.Eh = [](const kestro::TnLinhaGrade& linha) { return linha.Valor("TipoItemGrid").AsInteger() != 2; },
            .CampoTexto = std::move(campoTexto),
            .CamposValor = std::move(valores)};
}

void HabilitarFiltrosEmpresa(kestro::TnDMPowerParam& processo, std::string_view centro, std::string_view local,
                             std::vector<std::string> grupo) {
    pack::TnUtilCFGPat& cfg = pack::ControlePat(processo.GetContext());
    const int empresa = int(processo.ParamInteiro("pCodigoEmpresa"));
    // The usage flags below belong to the current company, so the switch must come first.
    if (empresa > 0 && cfg.GetCodigoEmpresa() != empresa) cfg.SetCodigoEmpresa(empresa);
    kestro::TnpqPowerParam& p = processo.npqPowerParam();
    std::vector<std::pair<std::string, bool>> usos{{std::string(centro), cfg.UtilizaCentroCusto()},
                                                   {std::string(local), cfg.UtilizaLocalFisico()}};
    for (std::string& g : grupo) usos.emplace_back(std::move(g), cfg.UsaControleGrupo());
    for (const auto& [alias, usa] : usos) {
        kestro::TnpqParamItem* item = alias.empty() ? nullptr : p.FindParam(alias);
        if (!item) continue;
        item->SetEnabled(usa);
        // Emptied as well as disabled, or a value entered for another company would stay in the
        // parameter.
        if (!usa && !item->IsEmpty()) item->Clear();
    }
}

} // namespace ovex
