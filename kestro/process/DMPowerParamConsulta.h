#pragma once
// TnDMPowerParamConsulta: a consultation: the parameter panel above, and below it tabs of result
// grids, each over a data set of its own with its grid manager (columns, colouring, the register
// a row opens) and the totals of its value columns in the grid's footer. After a run the tabs whose
// data sets have no rows are hidden (SetOcultarAbasVazias), so the person sees only what was found.
//
//   TnAbaConsulta& encargos = CriarAbaConsulta("Encargos");
//   encargos.DataSet().CreateDataSet({...});
//   encargos.Gerente().SetTotais({"VALOR"});
//   encargos.Gerente().SetAbrirCadastro({"TOvexDMPATBEM", "CODIGOBEM"});
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/DMPowerParam.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace kestro {

class KESTRO_APP_API TnAbaConsulta {
public:
    TnAbaConsulta(std::string nome, std::string caption);
    TnAbaConsulta(const TnAbaConsulta&) = delete;
    TnAbaConsulta& operator=(const TnAbaConsulta&) = delete;

    const std::string& Nome() const { return FNome; } // the form's page ("aba1", "aba2"...)
    const std::string& Caption() const { return FCaption; }
    TnClientDataSet& DataSet() { return *FDataSet; }
    const TnClientDataSet& DataSet() const { return *FDataSet; }
    TnGerenteDBGrid& Gerente() { return FGerente; }
    const TnGerenteDBGrid& Gerente() const { return FGerente; }
    // Rows in its data set (0 when not created yet).
    int Linhas() const;
    // The footer's text: "Valor: 1.234,56" per total column, separated by blanks; "" for none.
    std::string TextoTotais() const;

private:
    std::string FNome;
    std::string FCaption;
    std::unique_ptr<TnClientDataSet> FDataSet;
    TnGerenteDBGrid FGerente;
};

class KESTRO_APP_API TnDMPowerParamConsulta : public TnDMPowerParam {
public:
    explicit TnDMPowerParamConsulta(app::Context& context);

    // A new tab, in the order created; references stay valid. On a form already built it appears at once.
    TnAbaConsulta& CriarAbaConsulta(std::string caption);
    const std::deque<TnAbaConsulta>& Abas() const { return FAbas; }
    std::deque<TnAbaConsulta>& Abas() { return FAbas; }
    // By page name or caption, case ignored; nullptr when none.
    TnAbaConsulta* Aba(std::string_view nomeOuCaption);

    void SetOcultarAbasVazias(bool on) { FOcultarVazias = on; }
    bool OcultarAbasVazias() const { return FOcultarVazias; }
    // Whether the tab shows now: it has rows, or empty tabs are kept.
    bool AbaVisivel(const TnAbaConsulta& aba) const { return !FOcultarVazias || aba.Linhas() > 0; }

protected:
    void ConfigurarForm(ui::FormModel& form) override;

private:
    void AddAbaToForm(ui::FormModel& form, const TnAbaConsulta& aba);
    std::deque<TnAbaConsulta> FAbas;
    bool FOcultarVazias = true;
};

} // namespace kestro
