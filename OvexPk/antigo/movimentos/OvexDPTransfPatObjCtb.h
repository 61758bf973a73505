#pragma once
// "Transferir Item por Conta Contábil": moves one legacy item to another ledger account, another
// branch or both. The item is never edited: new items are created from it (TIPOENTRADA 3, origin
// the item, dated on the transfer), each with its part of the quantity, value, accumulated charge
// and PIS/COFINS base, the charge it earned up to the transfer and its shares over cost centres
// and locations (asked in the distribution dialog); then the item is written off as transferred.
// Total: one item in the target; partial: a part in the target and the rest in the source's
// account; "Parcial Múltiplos": parts in several accounts of the target branch (the grid of
// TOvexDMTransfMultCtb) and the rest in the source's account. All in one transaction: a refusal,
// a failure or a cancelled dialog leaves nothing.
#include "kestro/core/Date.h"
#include "kestro/core/Value.h"
#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestro::db {
class Statement;
}

namespace ovex {

class TOvexDPTransfPatObjCtb : public kestro::TnDMPowerParam {
public:
    explicit TOvexDPTransfPatObjCtb(kestro::app::Context& context);
    ~TOvexDPTransfPatObjCtb() override;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa"; }

    void ValidarDado() override;
    void Executar() override;

    // The charge a part of the source (its value, quantity and share of the accumulated charge)
    // earned from the source's date up to the day before the transfer, month by month as the item
    // calculator computes it: never more than what the part's value has left to charge.
    double CalcularEncargoApuracao(double valor, int quantidade, double acumulado);

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void npqPowerParamParamChange(kestro::TnpqParamItem& item) override;

private:
    // One item to create: where it goes and what of the source it takes.
    struct TnParte {
        int Estab = 0;
        std::int64_t Conta = 0;
        bool Resto = false; // stays in the source's branch and account
        int Quantidade = 0;
        double Valor = 0;
    };
    struct TnRelato {
        int Quantidade;
        std::int64_t Codigo;
        std::int64_t Conta;
        double Valor;
    };

    void CarregarValoresDisponiveis();
    void CarregarFonte();
    void PrepararSQL();
    void TransfTotal();
    void TransfParcial();
    void TransfMultiplos();
    // The transaction frame of the three kinds.
    void NaTransacao(const std::function<void()>& trabalho);
    // Inserts the items of `partes` in order, with their shares; the last part takes the exact
    // rest of the accumulated charge and of the PIS/COFINS base.
    void CriarItens(const std::vector<TnParte>& partes);
    std::int64_t InserirItem(const TnParte& parte, double acumulado, double baseDacon, bool total);
    void CopiarPartilhas(int quantidade, double valor, std::int64_t novo);
    void AlocarObj(int tipo, int quantidade, double valor, std::int64_t novo);
    void BaixarOrigem(bool comValores);
    void MensagemObjInserido(const TnRelato& relato);

    int FTipoTransf = 1;
    int FCodigoEmpresa = 0;
    std::int64_t FCodigoPatrimonioObjCtb = 0;
    int FQuantidade = 0;
    double FValorPatrimonio = 0;
    int FCodigoEstab = 0;
    std::int64_t FContaCtb = 0;
    kestro::Date FDataTransf;
    int FQuantidadeDisponivel = 0;
    double FValorPatrimonioDisponivel = 0;

    // The source row (S), read once per run.
    struct TnFonte {
        std::int64_t Objeto = 0;
        int Estab = 0;
        std::int64_t Conta = 0;
        kestro::Value NumeroItem, NumeroAdicao, Pessoa, NumeroNF, InicioCred, FimCred;
        double Percentual = 0;
        double Acumulado = 0;
        double BaseDacon = 0;
        kestro::Date Data;
        std::string Descricao;
    } FFonte;
    std::unique_ptr<kestro::db::Statement> sqlInserirPatObjCtb;
    std::vector<TnRelato> FRelatos;
    kestro::TnMsgNode* FNodeItem = nullptr;
};

} // namespace ovex
