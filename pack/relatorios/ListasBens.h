#pragma once
// The asset lists the consultations read (read only). Each gives an in-memory data set that the
// caller owns; every text filter is an interval selection ("1-5;8") checked before it is used, and
// an empty text filters nothing.
#include "pack/Export.h"
#include "pack/encargos/Configuracao.h"

#include "kestro/core/Date.h"
#include "kestro/data/ClientDataSet.h"

#include <memory>
#include <string_view>

namespace kestro::app {
class Context;
}

namespace pack {

struct PACK_API TOvexListasBens {
    // The assets that became fully depreciated in the book between the two dates (both included).
    // An asset is fully depreciated in a book on the day of the book's last monthly charge when,
    // on that day, nothing is left to charge at any place the asset holds (the charge engine's
    // completion rule, the same that marks SITUACAO); a book cut short by a write-off, a closed
    // configuration or a cap has no such day. An asset sold, lost, merged or returned on or before
    // that day is not listed. One row per place in force on that day, of the chosen companies,
    // branches and accounts: CodigoEmpresa, CodigoEstab, CodigoBem, ContaCTB, DATAAQUISICAO,
    // DATAFINAL (the day), DESCRCONTA, DESCRISAO, Valor (the place's value in the book).
    static std::unique_ptr<kestro::TnClientDataSet>
    ListaBensTotalmenteDepreciados(kestro::app::Context& context, Livro livro, kestro::Date dataInicial,
                                   kestro::Date dataFinal, std::string_view empresas, std::string_view estabs,
                                   std::string_view contas);
    static std::unique_ptr<kestro::TnClientDataSet>
    ListaBensTotalmenteDepreciadosFiscal(kestro::app::Context& context, kestro::Date dataInicial,
                                         kestro::Date dataFinal, std::string_view empresas,
                                         std::string_view estabs, std::string_view contas) {
        return ListaBensTotalmenteDepreciados(context, Livro::Fiscal, dataInicial, dataFinal, empresas, estabs,
                                              contas);
    }
    static std::unique_ptr<kestro::TnClientDataSet>
    ListaBensTotalmenteDepreciadosSocietario(kestro::app::Context& context, kestro::Date dataInicial,
                                             kestro::Date dataFinal, std::string_view empresas,
                                             std::string_view estabs, std::string_view contas) {
        return ListaBensTotalmenteDepreciados(context, Livro::Societario, dataInicial, dataFinal, empresas, estabs,
                                              contas);
    }
    static std::unique_ptr<kestro::TnClientDataSet>
    ListaBensTotalmenteDepreciadosJusto(kestro::app::Context& context, kestro::Date dataInicial,
                                        kestro::Date dataFinal, std::string_view empresas, std::string_view estabs,
                                        std::string_view contas) {
        return ListaBensTotalmenteDepreciados(context, Livro::Justo, dataInicial, dataFinal, empresas, estabs,
                                              contas);
    }
};

} // namespace pack
