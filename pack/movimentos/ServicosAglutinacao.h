#pragma once
// TOvexServicosAglutinacao: several non-depreciating assets of one branch merged into a new asset,
// and the merge undone; in the caller's transaction behind a savepoint, every check before the
// first write, every refusal raised, and a failure at any asset leaving nothing.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestro::app {
class Context;
}

namespace pack {

struct PACK_API TAglutinacaoInfo {
    int CodigoEmpresa = 0;
    kestro::Date DataAglutinacao;
    int CodigoEstab = 0;
    std::int64_t ContaContabil = 0;
    std::int64_t CentroCusto = 0; // 0: none (or not in use by the company)
    std::int64_t LocalFisico = 0;
    int TipoDaconCredito = 1;
    std::string NumeroChapeira;
    kestro::Date DataGarantia; // zero date: none
    int IdentificacaoBem = 0;
    int OrigemBem = 0;
    int UtilizacaoBem = 0;
    int CstPis = 0;
    int CstCofins = 0;
    std::string Descricao;
};

// Which assets a merge takes, as a person is told.
inline constexpr const char* MsgRegraAglutinacao =
    "Só podem ser aglutinados bens ativos, que não depreciam (com configuração de depreciação de taxa anual 0) e "
    "com alocação em aberto no estabelecimento do novo bem.";

class PACK_API TOvexServicosAglutinacao {
public:
    explicit TOvexServicosAglutinacao(kestro::app::Context& context) : FContext(context) {}

    // The asset may go into a merge of the company's branch: raises the refusal otherwise.
    void ValidarBem(int codigoEmpresa, int codigoEstab, std::int64_t codigoBem) const;
    // Why an asset the merge does not take may not be merged, with the rule of the merge.
    std::string MotivoNaoAglutinavel(int codigoEmpresa, std::int64_t codigoBem) const;
    // The header of a merge (tag number, account, dated months), without its assets.
    void ValidarInformacoes(const TAglutinacaoInfo& info) const;
    // Merges the assets into a new one; gives its key.
    std::int64_t Aglutinar(const TAglutinacaoInfo& info, const std::vector<std::int64_t>& bens);
    // Undoes the merge that created `codigoBemAglutinado`: the merged assets come back as they were
    // and the new asset goes with everything hanging on it.
    void CancelarAglutinacao(int codigoEmpresa, std::int64_t codigoBemAglutinado);

    // Credit end of the new asset: months by rule from the merge date (1199 for a zero rate).
    static kestro::Date DataFinalDacon(int regra, double taxa, kestro::Date data);
    // 12 x (100 / rate, halves to the even) - 1; 1199 for a zero rate.
    static int MesesPorDepreciacao(double taxa);

private:
    kestro::app::Context& FContext;
};

} // namespace pack
