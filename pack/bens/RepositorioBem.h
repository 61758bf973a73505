#pragma once
// TOvexRepositorioBem: an asset of the current structure with its allocations, read in one go
// for the services that copy or move it. The allocations come closed rows first, then open ones,
// each group by start date and key, so the last one is the asset's current allocation.
#include "pack/Export.h"

#include "kestro/core/Date.h"
#include "kestro/core/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestro::app {
class Context;
}

namespace pack {

struct PACK_API IAlocacao {
    std::int64_t CodigoBemContaContabil = 0;
    std::int64_t CodigoOrigem = 0; // 0: entered by a person
    int CodigoEstab = 0;
    std::int64_t ContaCtb = 0;
    std::int64_t CodigoCentroCusto = 0; // 0: none
    std::int64_t CodigoLocalFisico = 0; // 0: none
    kestro::Date DataInicial;
    kestro::Date DataFinal; // zero date: open
    double Quantidade = 0;
    double Valor = 0;
    double ValorSocietario = 0;
    bool Aberta() const { return DataFinal == kestro::Date(); }
};

class PACK_API IAlocacaoList {
public:
    std::size_t Count() const { return FItems.size(); }
    const IAlocacao& Item(std::size_t i) const { return FItems.at(i); }
    IAlocacao& Item(std::size_t i) { return FItems.at(i); }
    // The current allocation; throws when the asset has none.
    const IAlocacao& Atual() const;

private:
    friend class TOvexRepositorioBem;
    std::vector<IAlocacao> FItems;
};

class PACK_API IBem {
public:
    std::int64_t CodigoBem = 0;
    int CodigoEmpresa = 0;
    std::int64_t NumeroBem = 0;
    int Adicao = 0;
    std::string Descricao;
    std::string NumeroChapeira;
    kestro::Date DataAquisicao;
    double Quantidade = 0;
    double Valor = 0;
    int Situacao = 0;
    kestro::Date DataSituacao; // zero date when empty
    bool BemAglutinado = false;

    const IAlocacaoList& Alocacoes() const { return FAlocacoes; }
    IAlocacaoList& Alocacoes() { return FAlocacoes; }

private:
    friend class TOvexRepositorioBem;
    IAlocacaoList FAlocacoes;
};

class PACK_API TOvexRepositorioBem {
public:
    explicit TOvexRepositorioBem(kestro::app::Context& context) : FContext(context) {}

    // Raises "Bem informado não existe ou não pertence a empresa!" for an asset that does not exist.
    std::shared_ptr<IBem> BemPeloCodigo(std::int64_t codigoBem) const;

private:
    kestro::app::Context& FContext;
};

} // namespace pack
