#include "Ovex/OvexSSplash.h"

#include "kestro/core/Text.h"

namespace ovex {

namespace {

// One text, as the splash's list has always been kept.
constexpr const char* ModulosSuite = "Contabilidade;Escrita Fiscal;Folha de Pagamento;Controle de Estoque;"
                                     "Faturamento;Financeiro;Compras;Livros Fiscais;Gestão de Pessoas";

} // namespace

std::vector<std::string> TOvexSSplash::GetListaSplashItens() const { return kestro::Split(ModulosSuite, ';'); }

} // namespace ovex
