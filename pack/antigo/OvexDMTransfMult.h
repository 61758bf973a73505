#pragma once
// TOvexDMTransfMult: the distribution dialog of a legacy item over cost centres or physical
// locations (the shares of PATRIMONIOOBJCCUSTO and PATRIMONIOOBJLFISICO). Its callers: the
// ledger-account transfer (the shares of each item it creates), the partial write-off (the rest
// of an item spread over several places), and the transfers between cost centres and locations.
//
// The rows take one place each (a place at most once), with the quantity and the value that go
// there; "Confirmar" accepts them only when they add up, in cents, to exactly the quantity and
// value set, every place exists and is analytic. Beside the grid it offers the distribution the
// item had (CarregarOrigem: the latest shares of an item), which PreencherComOrigem copies into
// the grid for the person to change. It writes nothing; the caller writes Linhas().
//
//   auto dm = ctx.CriarDMNovo("TOvexDMTransfMult");
//   auto& d = dynamic_cast<pack::TOvexDMTransfMult&>(*dm);
//   d.SetCodigoEmpresa(1); d.SetCodigoPatrimonioObjCtb(novo); d.SetTipoLocal(2);
//   d.SetQuantidade(q); d.SetValorPatrimonio(v); d.CarregarOrigem(origem);
//   if (!d.Mostrar()) throw EnParam("pCodigoPatrimonioObjCtb", "Processo cancelado pelo usuário!");
//   for (const pack::TnLinhaDistribuicao& l : d.Linhas()) ...
#include "pack/antigo/OvexDMTransfMultBase.h"

#include "kestro/core/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pack {

struct TnLinhaDistribuicao {
    std::int64_t Codigo = 0; // cost centre or location
    int Quantidade = 0;
    double Valor = 0; // at two decimals
};

class PACK_API TOvexDMTransfMult : public TOvexDMTransfMultBase {
public:
    explicit TOvexDMTransfMult(kestro::app::Context& context);

    // 1 physical locations, 2 cost centres (any other value counts as 2). Before Mostrar.
    void SetTipoLocal(int tipo);
    int TipoLocal() const { return FTipoLocal; }
    // The share table and its code column of a kind.
    static const char* Tabela(int tipo);
    static const char* Coluna(int tipo);

    // The offered distribution (cdsOrigem: code, description, quantity, value).
    kestro::TnClientDataSet& cdsOrigem() { return FOrigem; }
    // One offered row; its description is looked up.
    void AdicionarOrigem(std::int64_t codigo, int quantidade, double valor);
    // The item's shares of the kind at its latest date (none when it has no share); with `antesDe`,
    // at its latest date before that day (the distribution a move on that day starts from).
    void CarregarOrigem(std::int64_t item, std::optional<kestro::Date> antesDe = std::nullopt);
    // The offered rows become the grid's rows.
    void PreencherComOrigem();

    // A place of a kind by its code: its description ("" when it does not exist), and the check
    // that it exists and is analytic (kestro::Exception with the reason).
    static std::string DescricaoLugar(kestro::app::Context& context, int empresa, int tipo, std::int64_t codigo);
    static void VerificarLugar(kestro::app::Context& context, int empresa, int tipo, std::int64_t codigo);

    // The grid's rows in grid order.
    std::vector<TnLinhaDistribuicao> Linhas();
    // The place's description; "" when it does not exist.
    std::string Descricao(std::int64_t codigo) const;

protected:
    std::string CampoDestino() const override { return Coluna(FTipoLocal); }
    void ValidarLinha(const kestro::TnClientDataSet& linha, int numero) override;
    std::string MensagemSemJanela() const override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;

private:
    static const char* NomeLugar(int tipo) { return tipo == 1 ? "local físico" : "centro de custo"; }
    const char* NomeLugar() const { return NomeLugar(FTipoLocal); }
    int FTipoLocal = 2;
    kestro::TnClientDataSet FOrigem{"cdsOrigem"};
    kestro::TnGerenteDBGrid FGerenteOrigem{FOrigem};
};

} // namespace pack
