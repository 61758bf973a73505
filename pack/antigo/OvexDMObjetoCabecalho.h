#pragma once
// TOvexDMObjetoCabecalho: base of the registers that hang on one legacy item (its shares over
// cost centres and locations, its charge percentages). Opened from the menu it shows every row of
// the company; opened for an item (SetAcessoMenu false) it reads only that item's rows and keeps
// the item's header (date, quantity, value, description) for its checks and its caption.
#include "pack/Export.h"

#include "kestro/core/Date.h"
#include "kestro/data/DMClientDataSet.h"

#include <cstdint>
#include <string>

namespace pack {

class PACK_API TOvexDMObjetoCabecalho : public kestro::TnDMClientDataSet {
public:
    TOvexDMObjetoCabecalho(kestro::app::Context& context, kestro::TnFormDefinition definition);
    ~TOvexDMObjetoCabecalho() override;

    std::string PegarVerificaSelecao() const override;

    bool AcessoMenu() const { return FAcessoMenu; }
    void SetAcessoMenu(bool on) { FAcessoMenu = on; }
    int CodigoEmpresa() const { return FCodigoEmpresa; }
    std::int64_t CodigoPatrimonioObjCtb() const { return FCodigoPatrimonioObjCtb; }
    kestro::Date DataLctoPat() const { return FDataLctoPat; }
    int Quantidade() const { return FQuantidade; }
    double ValorPatrimonio() const { return FValorPatrimonio; }
    const std::string& DescrPatrimonio() const { return FDescrPatrimonio; }
    void SetCodigoEmpresa(int v) { FCodigoEmpresa = v; }
    void SetCodigoPatrimonioObjCtb(std::int64_t v) { FCodigoPatrimonioObjCtb = v; }
    void SetDataLctoPat(kestro::Date v) { FDataLctoPat = v; }

    // Reads the header of the item set by SetCodigoEmpresa and SetCodigoPatrimonioObjCtb; an item
    // that does not exist leaves it empty.
    virtual void AtualizarCabecalho();
    // Opened for an item: its rows only; from the menu: the company's.
    virtual void FiltrarDados();
    // The form may close (PodeFecharCadastro, else onCloseQueryEvent); the base always lets it.
    bool DoFormCloseQuery() { return PodeFechar(); }

protected:
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    // The header of the current row's item when the register shows the whole company.
    void CarregarCabecalhoDaLinha();

private:
    void AtualizarCaption();

    bool FAcessoMenu = true;
    int FCodigoEmpresa = 0;
    std::int64_t FCodigoPatrimonioObjCtb = 0;
    kestro::Date FDataLctoPat;
    int FQuantidade = 0;
    double FValorPatrimonio = 0;
    std::string FDescrPatrimonio;
};

} // namespace pack
