#pragma once
// "Consulta dos Lançamentos Contábeis": for one company, its branches and a range of months, the
// accounting entries the asset posting produced, each with the assets and rule lines behind it
// and its management lines, with the totals of debits, credits and their difference. A branch
// and month without stored links shows the posting service's entries generated in memory instead,
// marked "Não Relacionado" (a posted month) or "Não contabilizado". Nothing is written.
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/DMPowerParamConsulta.h"

#include <map>
#include <string>

namespace kestro::db {
class SQLDataSet;
}
namespace pack {
class TOvexLancamento;
}

namespace ovex {

class TOvexDPConsultaLancamentosContabeis : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPConsultaLancamentosContabeis(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void ValidarDado() override;
    void Executar() override;

    kestro::TnClientDataSet& cdsDados() { return FDados; }
    kestro::TnClientDataSet& cdsLancamento() { return FLancamento; }
    kestro::TnClientDataSet& cdsDadoBem() { return FDadoBem; }
    kestro::TnClientDataSet& cdsDadoGer() { return FDadoGer; }

    struct TRecTotal {
        int LancamentosCredito = 0;
        double ValorCredito = 0;
        int LancamentosDebito = 0;
        double ValorDebito = 0;
    };
    const TRecTotal& Total() const { return FTotal; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    struct TRecRegra {
        std::string Regra;
        int Natureza = 1;
    };
    void ProcessarEstabelecimento(int empresa, int estab, const kestro::TnClientDataSet& periodos);
    void CarregarPeloDataSet(int empresa, int estab, kestro::Date inicio, kestro::Date fim,
                             kestro::db::SQLDataSet& lancamentos);
    void CarregarPeloServico(int empresa, int estab, kestro::Date mes);
    bool PodeIncluirLancamento(const pack::TOvexLancamento& lancamento);
    std::string PegarRegraContabil(int empresa, double conta, int seq);
    std::string PegarNaturezaRegra(int empresa, double conta, int seq);
    bool GetContabilizaItem(int empresa);
    std::string DescricaoConta(int empresa, const kestro::Value& conta);
    void AtualizaTotal(double valor, bool debito, bool credito);
    std::string TextoTotal(const char* qual);

    kestro::TnClientDataSet FDados{"cdsDados"};
    kestro::TnClientDataSet FLancamento{"cdsLancamento"};
    kestro::TnClientDataSet FDadoBem{"cdsDadoBem"};
    kestro::TnClientDataSet FDadoGer{"cdsDadoGer"};
    kestro::TnGerenteDBGrid FGerenteDados{FDados};
    kestro::TnGerenteDBGrid FGerenteLancamento{FLancamento};
    kestro::TnGerenteDBGrid FGerenteBem{FDadoBem};
    kestro::TnGerenteDBGrid FGerenteGer{FDadoGer};
    std::map<std::string, TRecRegra> FDicRegras;
    std::map<std::pair<int, long long>, std::string> FContas;
    TRecTotal FTotal;
    bool FVerificarRegra = false;
    bool FIncluir[9] = {};
    int FInternalSeq = 1;
    int FOldEmpresa = -1;
    bool FContabilizaItem = false;
};

} // namespace ovex
