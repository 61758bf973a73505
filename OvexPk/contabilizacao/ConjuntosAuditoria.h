#pragma once
// The sets of findings of the asset audit: the name the audit hands each one over by, the caption
// that titles it (and its tab on the grid form), and the audit's code for it.

namespace ovex {

struct TConjuntoAuditoria {
    const char* Nome;
    const char* Caption;
    int Codigo;
};

inline constexpr TConjuntoAuditoria ConjuntosAuditoria[] = {
    {"cdsCentroCusto", "Alocação Por Centro de Custo", 2},
    {"cdsLocalFisico", "Alocação Por Local Físico", 3},
    {"cdsSaldoAnterior", "Saldos Anteriores", 5},
    {"cdsContasBem", "Contas Contábeis Débito Encargo no Bem", 6},
    {"cdsDocFiscalCompra", "Documentos Fiscais Compra", 7},
    {"cdsContasCtbEncargo", "Contas Contábeis dos Lançamentos", 8},
};

} // namespace ovex
