#pragma once
// "Movimentação Geral": for a period, one row per movement of an asset in a ledger account
// (acquisition, loss, sale, return, transfer out and in) and one per asset that only has charges,
// with its opening balance, acquisitions, write-offs, depreciation and closing balance in one book,
// in two groups: fixed assets (TIPOMOV 1) and intangible ones (2), told apart by the accounts of
// the panel. It only reads, in a read-only transaction.
#include "kestro/core/Date.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/process/DMPowerParam.h"
#include "pack/relatorios/LivroRelatorio.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ovex {

class TOvexDPMovimentacaoGeral : public kestro::TnDMPowerParam {
public:
    explicit TOvexDPMovimentacaoGeral(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void ValidarDado() override;
    void Executar() override;

    kestro::TnClientDataSet& cdsDados() { return FDados; }

    std::vector<kestro::TnRelatorioInfo> PegarRelatorios() override;
    std::unique_ptr<kestro::TnRelatorio> CriarRelatorio(std::string_view nome) override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

    std::string GetSQLDados() const;
    std::string GetSQLDadosEncargos() const;
    std::string GetSQLInConfigBem() const;
    std::string GetFiltroSQLTipoDepreciacao() const;

private:
    // The charges of the book of each asset read: before the period, in it, before its end, and
    // (for the transferred ones) by the day each charge starts.
    struct Encargos {
        double Antes = 0, NoPeriodo = 0, AteFim = 0;
        bool TemAntes = false, TemAteFim = false;
        std::map<std::int32_t, double> PorInicio;
    };
    // The sum (or the residual) of the asset's monthly charges whose start lies in [de, ate]; an
    // empty bound is open. The residual is the book value less that sum, 0 when no charge matched.
    double CalculaDepreciacao(bool soma, std::int64_t bem, double base, const kestro::Date* de,
                              const kestro::Date* ate) const;
    void LerEncargos();
    pack::Livro Livro() const { return pack::LerLivro(FFormaDeprec).value_or(pack::Livro::Fiscal); }
    std::string FiltroGrupo(int tipoMov, const std::string& coluna) const;

    kestro::TnClientDataSet FDados{"cdsDados"};
    std::string FEmpresas, FEstabs, FContasImo, FContasInt;
    kestro::Date FDataInicial, FDataFinal;
    int FModelo = 0, FFormaDeprec = 0;
    std::map<std::int64_t, Encargos> FEncargos;
};

} // namespace ovex
