#pragma once
// Base of the legacy charge calculators: the work table of one item's rows for one period, the
// item's dated percentages, the charge formula, the merging of day rows and the write that first
// deletes the item's stored rows from the period start. Never created itself; callers create a
// calculator by name, fill its parameters as text and read its work table "cdsEncargo".
#include "OvexPk/antigo/encargos/CalculoEncargoAntigo.h"
#include "OvexPk/antigo/encargos/EstruturaEncargoAntigo.h"

#include "kestro/data/ClientDataSet.h"
#include "kestro/db/BatchStatement.h"
#include "kestro/db/Statement.h"
#include "kestro/process/DMPowerParam.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace ovex {

class TOvexDPApurarEncargoBase : public kestro::TnDMPowerParam {
public:
    explicit TOvexDPApurarEncargoBase(kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;

    // The work table as callers read it: fields Dia, CodigoEmpresa, CodigoPatrimonioObjCtb, Codigo,
    // ContaCtb, DataInicial, DataFinal, ValorPatrimonio, Quantidade, TaxaMensal, Percentual, Encargo.
    // Filled from the rows when first read after a run, so a run that nobody reads pays nothing for it.
    kestro::TnClientDataSet& cdsEncargo();
    // The work table by name ("cdsEncargo"), for callers in other plug-ins.
    kestro::TnClientDataSet* DataSetPorNome(std::string_view nome) override;
    // The same rows as plain values (what the formula works on).
    const std::vector<TnLinhaEncargoAntigo>& Linhas() const { return FLinhas; }
    // In a company's month the rows written wait to go to the engine in blocks: the month writes
    // them at the end of each pass (and before anything reads them). A single item's are written
    // when it ends.
    void GravarPendentes();

protected:
    void DataModuleCreate() override;
    // Declares the sixteen parameters every calculator is fed; panels add their captions.
    void CriarParametrosCalculo(const std::string& titulo);

    virtual void PrepararSQLs() {}
    virtual void InserirEncargos() {}
    virtual void ExcluirEncargoBD() {}
    void GravarEncargoBD();
    void LimparCDSEncargo();
    void CalcularEncargo();
    void AgruparDados();
    // The item's dated percentages touching the period.
    const std::vector<TnPercentualItemAntigo>& CarregarPercentual();
    // The work rows back into cdsEncargo, once they are final.
    void PublicarLinhas();
    TnItemPeriodoAntigo DadosItem() const;
    // A run over a company's month ("pLote" set by the monthly calculation, the same text for every
    // item of the run): what each item would read by itself is read once for the whole company.
    bool EmLote() const { return !FLote.empty(); }
    virtual void CarregarLote() {}
    // The table the calculator writes; in a run, the items that hold rows in it from the period
    // start are read once, and an item without any needs no delete.
    virtual std::string TabelaEncargo() const { return ""; }
    int ControleEncargo();
    // The item's account's charge limit (percent of the value), from the run's read when in one.
    kestro::Fixo4 LimiteConta();
    // The branch the item is on (null when it has none).
    kestro::Value EstabItem();

    bool FGravarEncargo = false;
    bool FIndividual = false;
    std::int64_t FCodigoObjPatCtb = 0;
    int FCodigoEmpresa = 0;
    kestro::Date FDataInicial;
    kestro::Date FDataFinal;
    std::int64_t FContaCtb = 0;
    int FQuantidade = 0;
    int FQuantidadeBaixas = 0;
    kestro::Date FDataAquisicao;
    kestro::Fixo4 FLimiteEncargo;
    kestro::Fixo4 FValorPatrimonio;
    kestro::Fixo4 FValorBaixaTotal;
    kestro::Fixo4 FValorEncargoAcum;
    kestro::Fixo4 FValorEncTotal;
    kestro::Fixo4 FPercentEncargo;
    std::vector<TnLinhaEncargoAntigo> FLinhas;
    std::unique_ptr<kestro::db::BatchStatement> sdtEncInsert;
    std::unique_ptr<kestro::db::Statement> sdtEncDel;

    // In a run: every item of the company with its branch, every account with its charge limit.
    std::map<std::int64_t, int> FEstabLote;
    std::map<std::int64_t, kestro::Fixo4> FLimitesLote;

private:
    void PrepararLote();
    // The company, the item of the company and its account exist.
    void VerificarCadastros();
    kestro::Fixo4 ValorNaoNegativo(const char* alias);
    std::int64_t InteiroNaoNegativo(const char* alias);
    bool FEmpresaLoteVerificada = false;
    kestro::TnClientDataSet FCdsEncargo{"cdsEncargo"};
    std::vector<TnPercentualItemAntigo> FPercentuais;
    bool FCdsDesatualizado = false;
    std::string FLote;
    std::string FLoteCarregado;
    std::map<std::int64_t, std::vector<TnPercentualItemAntigo>> FPercentuaisLote;
    std::optional<int> FControleEncargoLote;
    std::set<std::int64_t> FItensComEncargoLote;
};

// The flags "pIndividual" and "pGravarEncargo" as the calculators read them: true when the text is
// the integer 1, or not an integer at all.
bool LerFlagCalculo(const std::string& texto);
std::string TextoFixo(kestro::Fixo4 valor);
// A date or month parameter of a panel; day zero when it is empty or not a date.
kestro::Date DataDoParam(kestro::TnDMPowerParam& processo, const char* alias);

} // namespace ovex
