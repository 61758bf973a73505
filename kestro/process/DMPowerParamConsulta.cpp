#include "kestro/process/DMPowerParamConsulta.h"

#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"

namespace kestro {

TnAbaConsulta::TnAbaConsulta(std::string nome, std::string caption)
    : FNome(std::move(nome)), FCaption(std::move(caption)),
      FDataSet(std::make_unique<TnClientDataSet>("cds" + FNome)), FGerente(*FDataSet) {}

// RecordCount does not change the data set; it is not const only for its cursor.
int TnAbaConsulta::Linhas() const { return FDataSet->Active() ? FDataSet->RecordCount() : 0; }

std::string TnAbaConsulta::TextoTotais() const {
    std::vector<std::string> parts;
    for (const std::string& campo : FGerente.Totais()) {
        const TnField* f = FDataSet->Active() ? FDataSet->FindField(campo) : nullptr;
        if (!f) continue;
        const TnColunaGrid* c = FGerente.Coluna(campo);
        const std::string titulo = c && !c->Titulo.empty() ? c->Titulo : f->DisplayLabel();
        parts.push_back(titulo + ": " + FormatarValorBr(FGerente.Total(campo), 2));
    }
    return Join(parts, "    ");
}

TnDMPowerParamConsulta::TnDMPowerParamConsulta(app::Context& context) : TnDMPowerParam(context) {}

TnAbaConsulta& TnDMPowerParamConsulta::CriarAbaConsulta(std::string caption) {
    FAbas.emplace_back("aba" + std::to_string(FAbas.size() + 1), std::move(caption));
    if (ui::FormModel* form = Form()) AddAbaToForm(*form, FAbas.back());
    return FAbas.back();
}

TnAbaConsulta* TnDMPowerParamConsulta::Aba(std::string_view nomeOuCaption) {
    for (TnAbaConsulta& aba : FAbas)
        if (SameText(aba.Nome(), nomeOuCaption) || SameText(aba.Caption(), nomeOuCaption)) return &aba;
    return nullptr;
}

void TnDMPowerParamConsulta::AddAbaToForm(ui::FormModel& form, const TnAbaConsulta& aba) {
    form.AddPage(aba.Nome(), aba.Caption());
    form.Add({.FKind = ui::ControlKind::Grid, .FName = "dbg" + aba.Nome(), .FPage = aba.Nome(),
              .FBinding = aba.DataSet().Name()});
}

void TnDMPowerParamConsulta::ConfigurarForm(ui::FormModel& form) {
    TnDMPowerParam::ConfigurarForm(form);
    for (const TnAbaConsulta& aba : FAbas) AddAbaToForm(form, aba);
}

} // namespace kestro
