#pragma once
// The designer of custom consultations ("Gerador de Consultas"): the registers a module offers,
// by group ("Cadastros", "Movimento"), each marked to be read; the fields of the registers marked,
// each to show (with its title), order by, and filter by an operator and a value; the links the
// consultation will follow between them; the result of a trial run, and its query ("Mostrar SQL").
// "Gravar Consulta" keeps it under its title and puts it in the menu as an action of its kind (10),
// run by that kind's runner (SetActionPowerInfo); "Excluir Consulta" takes it out.
//
// A module derives from it, adds its registers (AddTabela) in DepoisConfigurar and gives its query
// builder (SetConstrutor) in AntesConfigurar; the builder alone decides what may be read.
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/ConsultaPersonalizada.h"
#include "kestro/process/DMPowerParamConsulta.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestro {

class KESTRO_APP_API TnDPConfiguradorConsultaPersonalizada : public TnDMPowerParamConsulta {
public:
    using FabricaConstrutor = std::function<std::unique_ptr<TnConstrutorConsultaPersonalizada>(app::Context&)>;
    // Where the saved consultations go in the menu.
    static constexpr const char* CategoriaConsultas = "Consultas\\001 Consultas Personalizadas";

    explicit TnDPConfiguradorConsultaPersonalizada(app::Context& context);

    // The saved consultations as menu actions of their kind, run by its runner class.
    static void GerarPrincAction(app::ActionList& list, const app::ModuleSet& modules, app::Context& context);

    void SetTipoAction(int tipo) { FTipoAction = tipo; }
    int TipoAction() const { return FTipoAction; }
    void SetConstrutor(FabricaConstrutor fabrica);
    // A register offered to the designer (see TnConstrutorConsultaPersonalizada::AddTabela).
    void AddTabela(const std::string& classe, const std::string& grupo, const std::string& tipo = "Cadastro",
                   const std::string& tabela = {});
    // The list of registers drawn again from those offered.
    void RebuildNavBar();
    TnConstrutorConsultaPersonalizada& Construtor();

    // What the grids hold now, as the consultation saved.
    TnDefinicaoConsulta Definicao();
    // Fills the grids with a saved definition (registers no longer offered are left out).
    void CarregarDefinicao(const TnDefinicaoConsulta& def);
    // The query of what the grids hold, with its values (a dialog in the window).
    std::string ActMostrarSQLExecute();
    // Saves (a new one, or the one open) and gives its code; its menu action appears at once.
    int GravarConsulta();
    void ExcluirConsulta();
    void NovaConsulta();
    int CodigoConsulta() const { return FCodigo; }

    TnClientDataSet& cdsTabelas() { return FTabelas; }
    TnClientDataSet& cdsCampos() { return FCampos; }
    TnClientDataSet& cdsLigacoes() { return FLigacoes; }
    TnClientDataSet& cdsResultado() { return FResultado; }

    // A trial run: the first rows of the result.
    void Executar() override;

    // The saved definition of a consultation; an error naming it when it does not exist.
    static TnDefinicaoConsulta LerConsulta(app::Context& context, int codigo);
    // Fills `resultado` with the query's rows, its fields titled as the consultation says.
    static void PreencherResultado(app::Context& context, const TnSqlConsulta& sql, TnClientDataSet& resultado);

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void npqPowerParamParamChange(TnpqParamItem& item) override;

private:
    void AtualizarCampos();
    void AtualizarLigacoes();
    void AtualizarListaConsultas();
    void AdicionarAcaoMenu(int codigo, const std::string& titulo);

    FabricaConstrutor FFabrica;
    std::unique_ptr<TnConstrutorConsultaPersonalizada> FConstrutor;
    std::vector<std::vector<std::string>> FPedidos; // AddTabela's arguments, kept for a new builder
    int FTipoAction = 10;
    int FCodigo = 0;
    bool FAtualizando = false;
    TnClientDataSet FTabelas{"cdsTabelas"};
    TnClientDataSet FCampos{"cdsCampos"};
    TnClientDataSet FLigacoes{"cdsLigacoes"};
    TnClientDataSet FResultado{"cdsResultado"};
    TnGerenteDBGrid FGerenteTabelas{FTabelas};
    TnGerenteDBGrid FGerenteCampos{FCampos};
    TnGerenteDBGrid FGerenteLigacoes{FLigacoes};
    TnGerenteDBGrid FGerenteResultado{FResultado};
};

} // namespace kestro
