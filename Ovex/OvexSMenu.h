#pragma once
// The module's main menu: the company configuration opens modally and refuses a company without
// one, the entries that depend on cost centres, physical locations and groups follow the active
// company's configuration, three buttons join the toolbar, and the asset register kept open for
// the session is freed at close.
#include "kestro/app/MenuModel.h"

#include <cstddef>
#include <vector>

namespace ovex {

class TOvexSMenu : public kestro::app::MenuModel {
public:
    using MenuModel::MenuModel;

    std::string Caption() const override { return "Kalvara - Dravik"; }
    void actShowForm(kestro::app::TnAction& action) override;
    void ConfigurarVisualMenu() override;
    void CriarBtnToolBar() override;
    void FormClose() override;
    void nStatusBarResize(std::vector<int>& larguras, int larguraBarra) override;
    // A company chosen without the module's configuration: where to make it.
    std::string AvisoEmpresa() override;

    // The panel that takes what the others leave of the bar (zero-based).
    static constexpr std::size_t PainelLivre = 2;
    // Bar width less the other panels and 2 pixels of border; never below 0, since a bar narrower
    // than its fixed panels would otherwise give a negative width.
    static int LarguraPainelLivre(const std::vector<int>& larguras, int larguraBarra);

    // "gCodigoEmpresaAtiva" as a company code; 0 when it is not a number.
    int EmpresaAtiva() const;

protected:
    // The clean-ups when the chosen company turns out to have no configuration, in this order:
    // the selection values the connection shares with the registers, then the menu's own.
    virtual void LimparSelecaoConexao();
    virtual void LimparSelecaoMenu();

private:
    void ConfigurarEmpresa(kestro::app::TnAction& sender);
};

} // namespace ovex
