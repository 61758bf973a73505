#pragma once
// "Baixar Item": writes one legacy item off on a date, as a sale or a loss (from the menu or the
// item register) or as a merge or a ledger-account transfer (callers create it by name). A total
// write-off takes the whole available quantity and value; a partial one splits the item: the item
// is written off and a new item carries the rest, its share of the accumulated charge (including
// this year's charge up to the date) and new shares over cost centres and locations. Everything is
// written in one transaction behind a savepoint: a refusal or a failure leaves nothing.
#include "kestro/core/Date.h"
#include "kestro/core/Value.h"
#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <string>

namespace ovex {

class TOvexDPBaixarPatObjCtb : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa"; }

    void ValidarDado() override;
    void Executar() override;

    // The item's charge from its posting month up to the write-off date, as the legacy charge
    // calculator computes it, months before the fiscal year giving nothing.
    double CalcularEncargoApuracao(double valorDisponivel);
    static double CalcularParcial(int dias, double valor, double taxa);

    std::int64_t CodigoPatrimonioObjNovo() const { return FCodigoPatrimonioObjNovo; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void npqPowerParamParamChange(kestro::TnpqParamItem& item) override;

private:
    // Reads the item's available quantity and value, branch and account; returns its row
    // (QUANTIDADE, VALORPATRIMONIO, CODIGOESTAB, CONTACTB, DATALCTOPAT, BAIXADO).
    kestro::Values CarregarValoresDisponiveis();
    void BaixarTotal();
    void BaixarParcial();
    void InserirBaixa(int baixa, int quantidadeBaixa, double valorBaixa, int estab, std::int64_t conta);
    void AtualizaItemProporcionalBaixa();
    void CopiarPartilha(const std::string& tabela, const std::string& coluna, int quantidade, double valor);
    bool Parcial() const { return FTipoBaixa == 2 || FTipoBaixa == 4; }
    int TipoBaixaTabela() const;
    std::string Chave() const { return std::to_string(FCodigoPatrimonioObjCtb); }

    int FCodigoEmpresa = 0;
    std::int64_t FCodigoPatrimonioObjCtb = 0;
    int FTipoBaixa = 0;
    int FBaixa = 1;
    kestro::Date FDataBaixa;
    int FQuantidade = 0;
    double FValorPatrimonio = 0;
    std::string FSumaria;
    int FQuantidadeDisponivel = 0;
    double FValorPatrimonioDisponivel = 0;
    int FEstab = 0;
    std::int64_t FConta = 0;
    std::int64_t FCodigoPatrimonioObjNovo = 0;
};

} // namespace ovex
