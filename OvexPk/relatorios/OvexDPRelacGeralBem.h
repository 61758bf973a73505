#pragma once
// "Relação Geral de Bens": for a company, a period and a book, the assets allocated on the period's
// last day with their accumulated charge, the charge of the period, the residual value, the monthly
// quota and the share depreciated, as report rows: titles, detail rows and control-break totals by
// branch, related account, allocation code and asset. The period may be cut into months, each
// listed in turn. The base holds the work; its variants choose the allocation's dimension. It only
// reads, in a read-only transaction.
#include "kestro/core/Date.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/process/DMPowerParam.h"
#include "relatorios/RelatorioPat.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestro::db {
class SQLDataSet;
}

namespace ovex {

// Kinds of the listing's rows (TIPOREGISTRO).
namespace relacgeral {
inline constexpr int TituloFilial = 0, TituloConta = 1, TituloAlocacao = 2, Detalhe = 3, TotalAlocacao = 4,
                     TotalConta = 5, TotalFilial = 6, TotalPeriodo = 7;
}

class TOvexDPRelacGeralBem : public kestro::TnDMPowerParam {
public:
    explicit TOvexDPRelacGeralBem(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void ValidarDado() override;
    void Executar() override;

    kestro::TnClientDataSet& nClientDataSet() { return FDados; }

    std::vector<kestro::TnRelatorioInfo> PegarRelatorios() override;
    std::unique_ptr<kestro::TnRelatorio> CriarRelatorio(std::string_view nome) override;

    virtual std::string GetCampoCodigoLocal() const = 0;
    virtual std::string GetTabelaConta() const = 0;
    virtual std::string GetClassifConta() const = 0;
    virtual std::string GetDescrConta() const = 0;
    virtual std::string GetDescAlocacao() const = 0;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    // The variant's panel: caption, the order of its parameters, its dimension's dictionary, its
    // defaults; and its layout's name.
    virtual std::string CaptionVariante() const = 0;
    virtual std::vector<std::string> OrdemParametros() const = 0;
    virtual std::string DicionarioCodigo() const = 0;
    virtual bool EhContaContabil() const { return false; }
    virtual std::string NomeRelatorioVariante() const = 0;

private:
    // One total: the last asset added and four sums (TRecTotal).
    struct TRecTotal {
        double NumeroBem = 0, ValAquisicao = 0, ValResidual = 0, EncAcumulado = 0, EncPeriodo = 0;
    };
    // One asset row of a slice, with what is computed from it.
    struct Linha {
        const kestro::Values* Valores = nullptr;
        double EncAcumulado = 0, EncPeriodo = 0;
    };
    std::string GetSQLBens() const;
    void GerarFatia(kestro::Date inicio, kestro::Date fim);
    void GerarDadosAnalitico(const std::vector<Linha>& linhas);
    void GerarDadosSintetico(const std::vector<Linha>& linhas);
    void IniciarGrupos(const Linha& primeira);
    void Somar(const Linha& l, bool filial, bool bem, bool alocacao, bool conta);
    // A column of the slice's asset row, by its place in the query (see the .cpp).
    const kestro::Value& V(const Linha& l, int coluna) const;
    void Titulo(int tipo, const Linha& l);
    void Total(int tipo, TRecTotal& total);
    void DetalheBem(const Linha& l, bool compacto);
    std::string TituloFilialDe(int estab);
    std::string TextoAlocacao(const Linha& l) const;

    kestro::TnClientDataSet FDados{"nClientDataSet"};
    int FCodigoEmpresa = 0;
    kestro::Date FDataInicial, FDataFinal, FFatiaInicio, FFatiaFim;
    int FTipoDepreciacao = 0, FTipoConfiguracao = 1;
    int FModelo = 0;
    bool FRelacionarConta = false, FMesAMes = false, FVariasFiliais = true;
    std::string FRecuo;
    std::string FFiltroEstab;
    std::string FSelContas, FSelBens, FSelLocais;
    std::optional<kestro::Date> FIncorporacaoDe, FIncorporacaoAte;
    // The group state of the slice being written.
    int FEstab = 0;
    double FCodigoConta = 0, FContaRel = 0;
    double FNumeroBem = 0;
    int FAdicao = -1;
    std::string FDescFilial, FDescAlocacao, FDescContaRel;
    TRecTotal FTotalFilial, FTotalBem, FTotalAlocacao, FTotalConta, FTotalPeriodo;
    TApelidosEstab FApelidos;
    std::vector<int> FColunas; // the asset query's columns, by the names the .cpp lists
};

} // namespace ovex
