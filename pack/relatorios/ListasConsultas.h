#pragma once
// The lists the grid consultations read (read only): active assets at a month's end with their
// charges in the three books, their purchase documents, the charges of a month summed by account,
// cost centre or location, and the three books of each asset side by side. Each gives an
// in-memory data set that the caller owns; every text filter is an interval selection ("1-5;8")
// checked before it is used, and an empty text filters nothing. Money is summed in cents.
#include "pack/Export.h"

#include "kestro/core/Date.h"
#include "kestro/data/ClientDataSet.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace kestro::app {
class Context;
}

namespace pack {

struct PACK_API TOvexListasConsultas {
    // One row per place in force on `fimMes` (an allocation's branch, account, cost centre and
    // location) of each asset acquired by then and not sold, lost, merged or returned by then, of
    // the companies, branches, accounts, cost centres and locations chosen; numeroBem 0: every
    // asset. Columns: CodigoBem, CodigoEmpresa, CodigoEstab, Descrisao, NumeroBem, Adicao,
    // DataAquisicao, NumeroChapeira, SITUACAO, CONTACTB, CODIGOCENTROCUSTO, CODIGOLOCALFISICO,
    // Quantidade and Valor (the place's), ValorSocietario and ValorJusto (the place's share of the
    // value of the book's configuration in force), EncargoFiscalMes, EncargoSocietarioMes,
    // EncargoJustoMes (the month's charge of the place), EncargoFiscal, EncargoSocietario,
    // EncargoJusto (every charge of the place up to the day, with its sign: write-offs and
    // transfers out subtract), PercentualEncargo (the fiscal rate in force, 0 without one).
    static std::unique_ptr<kestro::TnClientDataSet>
    ListaBensAtivosPeriodo(kestro::app::Context& context, kestro::Date fimMes, std::string_view empresas,
                           std::string_view estabs, std::string_view contas, std::string_view centros,
                           std::string_view locais, std::int64_t numeroBem);
    // The purchase documents of the same assets: CODIGOBEM, NUMERONF, NOMEPESSOA (empty when the
    // issuer is not registered), by asset and number.
    static std::unique_ptr<kestro::TnClientDataSet>
    ListaDocumentoFisBensAtivosPeriodo(kestro::app::Context& context, kestro::Date fimMes, std::string_view empresas,
                                       std::string_view estabs, std::string_view contas, std::string_view centros,
                                       std::string_view locais, std::int64_t numeroBem);

    // The month's charges (TIPOENCARGO 1 with DATAFINAL in the month of `data`) of a book (tipoLivro
    // 0 fiscal; 1 the other methods with TIPOCONFIGURACAO = tipoConfiguracao), summed by ledger
    // account, cost centre or location: CodigoAlocacao, CLASSIF (its classification), Valor; with
    // `relacionar` (cost centres and locations) one row per account of each, with contactb,
    // DESCRISAOCONTA (the account's description), DESCRISAO (the centre's or location's) and TIPO 2.
    static std::unique_ptr<kestro::TnClientDataSet>
    ListaEncargosContabeisPeriodo(kestro::app::Context& context, kestro::Date data, std::string_view empresas,
                                  std::string_view estabs, std::string_view contas, int tipoConfiguracao, int tipoLivro);
    static std::unique_ptr<kestro::TnClientDataSet>
    ListaEncargosCentrosPeriodo(kestro::app::Context& context, kestro::Date data, std::string_view empresas,
                                std::string_view estabs, std::string_view centros, int tipoConfiguracao, int tipoLivro,
                                bool relacionar);
    static std::unique_ptr<kestro::TnClientDataSet>
    ListaEncargosLocaisPeriodo(kestro::app::Context& context, kestro::Date data, std::string_view empresas,
                               std::string_view estabs, std::string_view locais, int tipoConfiguracao, int tipoLivro,
                               bool relacionar);
};

struct PACK_API TOvexServicosEncargo {
    // One row per place in force on the last day of periodoFinal's month of each asset of the
    // company acquired by then and not sold, lost, merged or returned before periodoInicial:
    // CodigoBem, CodigoEstab, Descricao, NumeroBem, Adicao, DataAquisicao, ContaCtb, Valor,
    // ValorSocietario, ValorJusto (the place's value in each book) and EncargoFiscal,
    // EncargoSocietario, EncargoJusto (every charge of the place in the book up to that day, with
    // its sign), so that value less charge is the book value at the end of the period.
    static std::unique_ptr<kestro::TnClientDataSet>
    ListarEncargoComparativoDepreciacao(kestro::app::Context& context, std::string_view empresa,
                                        std::string_view estabs, std::string_view contas, kestro::Date periodoInicial,
                                        kestro::Date periodoFinal, std::string_view numerosBem);
};

} // namespace pack
