#pragma once
// A company's plan (the chart of accounts, the cost-centre plan or the physical-location plan) as a
// tree by classification, whose items carry values: a value added to an item is added to every
// item above it, so a synthetic level holds the sum of what lies below it. A value for a code the
// plan does not have goes to an item of its own at the end ("Sem classificação no plano"), so the
// plan's total is the total of what was added.
#include "pack/Export.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestro::app {
class Context;
}

namespace pack {

struct TRecInfoValorPlano {
    std::int64_t CodigoAlocacao = 0;
    std::string Classificacao{};
    double Valor = 0;
};

class PACK_API IPlanoItem {
public:
    int Tipo = 2; // 1 synthetic, 2 analytic
    std::int64_t Codigo = 0;
    std::string Descricao{};
    std::string Descricao2{};
    std::string Classificacao{};
    std::int64_t Centavos = 0;
    std::vector<IPlanoItem*> Filhos{};
    double Valor() const { return double(Centavos) / 100.0; }
};

class PACK_API TPlano {
public:
    // Adds the value to the item of the code (and to every item above it).
    void AdicionarValor(const TRecInfoValorPlano& info);
    const std::vector<IPlanoItem*>& Raizes() const { return FRaizes; }
    // Every item depth first, a parent before its children, in the plan's order.
    std::vector<const IPlanoItem*> Itens() const;
    IPlanoItem* Item(std::int64_t codigo);
    // A new item under `pai` (nullptr: a root), after its siblings.
    IPlanoItem& Incluir(std::unique_ptr<IPlanoItem> item, IPlanoItem* pai);

private:
    std::vector<std::unique_ptr<IPlanoItem>> FItens;
    std::vector<IPlanoItem*> FRaizes;
    std::map<const IPlanoItem*, IPlanoItem*> FPai;
    std::map<std::int64_t, IPlanoItem*> FPorCodigo;
    IPlanoItem* FSemPlano = nullptr;
};

class PACK_API TPlanoServicos {
public:
    static std::unique_ptr<TPlano> NovoPlanoConta(kestro::app::Context& context, int codigoEmpresa);
    static std::unique_ptr<TPlano> NovoPlanoCentroCusto(kestro::app::Context& context, int codigoEmpresa);
    static std::unique_ptr<TPlano> NovoPlanoLocalFisico(kestro::app::Context& context, int codigoEmpresa);
};

} // namespace pack
