#pragma once
// TOvexDMTransfMultBase: base of the dialogs in which a person spreads what one legacy item has
// available, a quantity and a value, over the rows of a modal grid: cost centres or locations
// (TOvexDMTransfMult) or ledger accounts (the multiple transfer's grid). The rows live in memory
// only; the dialog never writes to the database, its caller writes what it confirmed.
//
// The window: a header with the item the rows are for, the grid of rows (typed in the register's
// edit page, the quantity and value cells offering what is left), a summary line under it with
// what is still left (in cents, each row's value taken at two decimals), and the buttons
// "Confirmar" (Ctrl+Enter), "Cancelar" and "Deletar" (Ctrl+Del). "Confirmar" checks the rows
// (ValidarDistribuicao) and closes only on a distribution it accepts; a row that leaves nothing
// to spread confirms by itself. Closed any other way the dialog is cancelled.
//
// Use: create by name as a new instance, SetCodigoEmpresa, SetCodigoPatrimonioObjCtb (the item
// the rows are for, shown in the header), SetQuantidade and SetValorPatrimonio (what there is to
// spread), then Mostrar(); on true read the rows (nClientDataSet(), in grid order) and
// QuantidadeRestante / ValorRestante. Without a window to show it in (job mode) Mostrar raises
// MensagemSemJanela.
#include "pack/Export.h"

#include "kestro/data/DMClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"

#include <cstdint>
#include <string>

namespace pack {

class PACK_API TOvexDMTransfMultBase : public kestro::TnDMClientDataSet {
public:
    TOvexDMTransfMultBase(kestro::app::Context& context, kestro::TnFormDefinition definition);
    ~TOvexDMTransfMultBase() override;

    void SetCodigoEmpresa(int empresa);
    void SetCodigoPatrimonioObjCtb(std::int64_t item);
    void SetQuantidade(int quantidade);
    void SetValorPatrimonio(double valor);
    int CodigoEmpresa() const { return FCodigoEmpresa; }
    std::int64_t CodigoPatrimonioObjCtb() const { return FCodigoPatrimonioObjCtb; }
    int Quantidade() const { return FQuantidade; }
    double ValorPatrimonio() const { return FValorPatrimonio; }

    // What the posted rows leave of the quantity and of the value (in cents).
    int QuantidadeRestante();
    long long ValorRestanteCentavos();
    double ValorRestante() { return double(ValorRestanteCentavos()) / 100.0; }

    // The header (cdsDadosObj), the summary (cdsResumo: CodigoPatrimonioObjCtb, Quantidade,
    // ValorPatrimonio, now what is left) and their grids.
    kestro::TnClientDataSet& cdsDadosObj() { return FDadosObj; }
    kestro::TnClientDataSet& cdsResumo() { return FResumo; }

    // Shows the dialog modally: true when the person confirmed a distribution with at least one row.
    bool Mostrar();
    bool Mostrando() const { return FMostrando; }

    // The toolbar's buttons.
    void actClicarOK();
    void actClicarCancel();
    void actDeletar();

    // The checks "Confirmar" runs, in order: what is left may not be negative, the kind's rule on
    // what is left (ValidarRestante), then each row (ValidarLinha). Throws kestro::Exception.
    void ValidarDistribuicao();

    // Refresh by name: the rows are the person's, never read again.
    void Refresh(std::int64_t key) override;

protected:
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void ValidarDado() override;
    void nClientDataSetAfterInsert(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterDelete(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterCancel(kestro::TnClientDataSet& ds) override;

    // The grid's field that names where a row goes ("CONTACTB", "CODIGOCENTROCUSTO").
    virtual std::string CampoDestino() const = 0;
    // What is left once every row is in. The default asks for nothing left: the rows must add up
    // to the whole quantity and value.
    virtual void ValidarRestante(int quantidade, long long centavos);
    // One row (its number counted from 1), as it stands in the grid.
    virtual void ValidarLinha(const kestro::TnClientDataSet& linha, int numero);
    // A row of quantity 0 (a share of value only) is allowed.
    virtual bool PermiteQuantidadeZero() const { return true; }
    // Why the dialog cannot be shown in job mode.
    virtual std::string MensagemSemJanela() const = 0;

    // The summary shows what is left now.
    void AtualizarResumo();
    // The header row of the item from PATRIMONIOOBJCTB and PATRIMONIOOBJ; empty when it does not exist.
    void CarregarCabecalho();
    kestro::TnGerenteDBGrid& GerenteDadosObj() { return FGerenteDadosObj; }
    kestro::TnGerenteDBGrid& GerenteResumo() { return FGerenteResumo; }
    // Opens the rows' data set when it is not yet (before rows are put in by code).
    void Abrir();

private:
    void Confirmar();

    int FCodigoEmpresa = 0;
    std::int64_t FCodigoPatrimonioObjCtb = 0;
    int FQuantidade = 0;
    double FValorPatrimonio = 0;
    bool FMostrando = false;
    bool FConfirmando = false;
    kestro::TnClientDataSet FDadosObj{"cdsDadosObj"};
    kestro::TnClientDataSet FResumo{"cdsResumo"};
    kestro::TnGerenteDBGrid FGerenteDadosObj{FDadosObj};
    kestro::TnGerenteDBGrid FGerenteResumo{FResumo};
};

} // namespace pack
