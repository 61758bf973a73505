#pragma once
// "Aglutinar Item": merges legacy items into one new item. The panel describes the new item
// (branch, account, cost centre, location, date, supplier, invoice, credit rule, plate, guarantee,
// description); the tab "Aglutinar Item" lists the items to merge, added one by one ("Incluir
// Item", the key typed or picked in "Item a aglutinar") or all those of a ledger account at once,
// each checked as it comes, with the count and sum of their values below the list. "Gravar"
// creates the object and the item (entry type 4, quantity 1, the sum of what the origins still
// have) with its cost-centre and location shares, writes every origin off as merged on the day
// before, and records the origins in PATRIMONIOOBJGRUPO, all in one transaction.
#include "kestro/core/Date.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/DMPowerParamTab.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovex {

class TOvexDPAglutinarPatObjCtb : public kestro::TnDMPowerParamTab {
public:
    explicit TOvexDPAglutinarPatObjCtb(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;

    // The item of "pItemIncluir" joins the list.
    void IncluirItem();
    // The list's current row leaves it.
    void actDeletarObjeto();
    // Picks an account of the company, then adds every item of it that can be merged.
    void actAdicionarObjetos();
    // The items of the account that can be merged, after the question; gives how many joined.
    int AdicionarObjetos(std::int64_t conta);

    // The summary (Quantidade, Somatorio), one row.
    kestro::TnClientDataSet& cdsResumo() { return FResumo; }

    kestro::TnClientDataSet* DataSetPorNome(std::string_view nome) override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    void npqPowerParamParamChange(kestro::TnpqParamItem& item) override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    struct TnOrigem {
        std::int64_t Item = 0;
        double Valor = 0; // what it still has, at two decimals
    };
    // An item that may join the list on the panel's company and date: what it still has. Raises
    // with the reason otherwise.
    TnOrigem VerificarItem(std::int64_t item);
    std::vector<std::int64_t> Itens();
    void CalcularResumo();
    bool UsaCentroCusto();
    bool UsaLocalFisico();
    void Aglutinar(const std::vector<TnOrigem>& origens, double soma);
    void BaixarOrigem(std::int64_t origem);

    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    std::int64_t FContaCtb = 0;
    std::int64_t FCodigoCentroCusto = 0;
    std::int64_t FCodigoLocalFisico = 0;
    int FDacon = 1;
    std::string FDescricao;
    kestro::Date FDataGarantia;
    kestro::Date FDataLctoPat;
    std::int64_t FCodigoPatrimonioObjCtbNovo = 0;
    kestro::TnClientDataSet FResumo{"cdsResumo"};
    kestro::TnGerenteDBGrid FGerenteResumo{FResumo};
};

} // namespace ovex
