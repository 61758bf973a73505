#pragma once
// The posting service of the current structure: the month's events of a company's branch become
// entries of the group by the company's rule tables. It reads only and runs in the caller's
// transaction; the repository writes what it generated.
#include "pack/Export.h"
#include "pack/contabilizacao/GrupoLancamento.h"
#include "pack/contabilizacao/RegraBaseCalculo.h"

#include "kestro/core/Date.h"

#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {
class TnFraProgresso;
}
namespace kestro::app {
class Context;
}

namespace pack {

// "PAT" + date as YYYYMMDD + the event's letter + the asset with ten digits (zeros per account).
PACK_API std::string PegarChaveOrigem(char letra, kestro::Date data, std::int64_t codigoBem);

enum class TTipoTabelaContabil { tlcFiscal, tlcSocietario };

class PACK_API TOvexServicoContabilizacao {
public:
    explicit TOvexServicoContabilizacao(kestro::app::Context& context);
    virtual ~TOvexServicoContabilizacao();

    // Adds to the group the entries of the month of `mes` for the books in `tiposLancamento`
    // ("LN;LF;LS"; unknown codes ignored).
    void GerarLancamentos(TGrupoLancamento& grupo, int empresa, int estab, kestro::Date mes,
                          std::string_view tiposLancamento, bool contabilizaItem,
                          kestro::TnFraProgresso* progresso);
    // The month's entries of one book's lines whose rule is just one of `variaveis` ("VlrEnc"),
    // stamped `tipoLancamento`: with `somenteDebitos` only the debit sides; an account is kept when
    // it is in `contasIncluir`, or, with that list empty, when it is not in `contasExcluir` (both
    // selection texts, "1-3;7"); with `forcarGerencial` every entry with a cost centre carries its
    // cost-centre line, whatever the company's management split says.
    void GerarLancamentosComFiltro(TGrupoLancamento& grupo, int empresa, int estab, kestro::Date mes,
                                   std::string_view tipoLancamento, std::string_view contasIncluir,
                                   std::string_view contasExcluir, TTipoTabelaContabil tipoTabela,
                                   const std::vector<std::string>& variaveis, bool contabilizaItem,
                                   kestro::TnFraProgresso* progresso, bool somenteDebitos, bool forcarGerencial);
    // Deletes the branch's entries of the range that this service wrote (they have link rows);
    // their cost-centre and link rows go with them. Rows removed.
    int LimparContabilizacao(int empresa, int estab, kestro::Date inicio, kestro::Date fim);
    // Replaces the target table's lines by a literal copy of the source's; lines copied.
    int DuplicarLancamentosTabela(int empresa, double contaOrigem, double contaDestino);

    // The tables of the company that post nothing, with why (same tests the audit reports).
    struct ProblemaTabela {
        std::int64_t Conta = 0;
        int Seq = 0; // 0: the table itself
        std::string Texto;
    };
    std::vector<ProblemaTabela> ProblemasTabelas(int empresa);
    // The accounts whose events of the last GerarLancamentos call were left out because a line of
    // their table that applies is broken, each with that line's problem, in the order met.
    const std::vector<ProblemaTabela>& ContasNaoContabilizadas() const { return FNaoContabilizadas; }

protected:
    // The customer's service puts the line's lot into the grouping and numbers its entries by
    // lot and branch.
    virtual bool UsaLote() const { return false; }
    struct Linha;
    struct Tabela;
    struct Fato;
    struct Config;
    kestro::app::Context& FContext;

private:
    struct Filtro;
    void Gerar(TGrupoLancamento& grupo, int empresa, int estab, kestro::Date mes, const std::set<std::string>& livros,
               bool contabilizaItem, kestro::TnFraProgresso* progresso, const Filtro* filtro);
    void CarregarRegras(int empresa);
    std::vector<Fato> LerFatos(int empresa, int estab, kestro::Date inicio, kestro::Date fim);
    Config LerConfig(int empresa);

    std::unique_ptr<TValidadorRegraContabil> FValidador;
    int FEmpresaRegras = -1;
    std::map<std::int64_t, Tabela> FTabelas;
    struct Conta {
        int Tipo = 0;
        std::string Classif, Descr;
    };
    std::map<std::int64_t, Conta> FPlano;
    std::map<std::int64_t, bool> FHistoricos;
    std::map<std::string, bool> FTabelasExistem;
    std::vector<ProblemaTabela> FNaoContabilizadas;
};

// The customer's posting service: entries grouped by lot too, and numbered lot (3 digits) ·
// branch (3) · sequence of that lot and branch (6), the key the customer's file carries.
class PACK_API TOvexServicoContabilizacaoVantrel : public TOvexServicoContabilizacao {
public:
    using TOvexServicoContabilizacao::TOvexServicoContabilizacao;

protected:
    bool UsaLote() const override { return true; }
};

struct PACK_API TOvexFactoryContabilizacao {
    static std::unique_ptr<TOvexServicoContabilizacao> NovoServicoContabilizacao(kestro::app::Context& context);
};

// Whether the company has no asset at all.
PACK_API bool NaoPossuiBensCadastrados(kestro::app::Context& context, int empresa);

} // namespace pack
