#pragma once
// "Relação de Bens Transferidos": for a company and a period, the assets transferred with their
// acquisition data and purchase document, and under each its transfers (date, origin and
// destination code, destination branch, quantity, value), with the grand total. The base holds the
// work; its variants choose the code shown as origin and destination (account, cost centre,
// location). It only reads, in a read-only transaction.
#include "kestro/core/Date.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/process/DMPowerParam.h"

#include <string>

namespace ovex {

class TOvexDPRelacBensTransf : public kestro::TnDMPowerParam {
public:
    explicit TOvexDPRelacBensTransf(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void ValidarDado() override;
    void Executar() override;

    // One row per transferred asset, and its transfers with the total row (CODIGOBEM -1) first.
    kestro::TnClientDataSet& nClientDataSet() { return FBens; }
    kestro::TnClientDataSet& nClientDataSetReg() { return FTransferencias; }

    std::vector<kestro::TnRelatorioInfo> PegarRelatorios() override;
    std::unique_ptr<kestro::TnRelatorio> CriarRelatorio(std::string_view nome) override;

    virtual std::string GetCampoCodigoLocal() const = 0;
    virtual std::string GetTabelaTransf() const = 0;
    virtual std::string GetTabelaAlocacao() const = 0;
    virtual std::string GetCampoChave() const = 0;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    // The variant's panel caption, its layout's name and what its codes are called in the layout.
    virtual std::string CaptionVariante() const = 0;
    virtual std::string NomeRelatorioVariante() const = 0;
    virtual std::string DicionarioCodigo() const = 0;
    virtual std::string RotuloCodigo() const = 0;

    std::unique_ptr<kestro::db::SQLDataSet> GerarDados();
    std::string GetSQLTransf() const;
    bool EhNovoBem(const kestro::db::SQLDataSet& dados) const;
    void ZerarTotal();
    void SomarTotalBens(double quantidade, double valor);
    void TotalizarBens();

    std::string FFiltroEstab;
    std::string FFiltroConta;
    int FCodigoEmpresa = 0;
    kestro::Date FDataInicial;
    kestro::Date FDataFinal;
    double FOldCodBem = -1;
    struct TRecTotal {
        double Quantidade = 0;
        double Valor = 0;
    } FTotalBem;

private:
    kestro::TnClientDataSet FBens{"nClientDataSet"};
    kestro::TnClientDataSet FTransferencias{"nClientDataSetReg"};
};

} // namespace ovex
