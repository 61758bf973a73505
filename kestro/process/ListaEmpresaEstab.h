#pragma once
// Companies and branches chosen by selection texts ("1-5;8", blank: no restriction), as rows for
// the runs that go company by company or branch by branch, and the captions of their message lines.
#include "kestro/app/Export.h"
#include "kestro/data/ClientDataSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kestro::db {
class Database;
}

namespace kestro {

// The branches (ESTAB) of the chosen companies, restricted by the branch selection, ordered by
// company and branch: "CodigoEmpresa", "NomeEmpresa", "Codigoestab", "ApelidoEstab". A selection
// that is no interval text is an error ("Intervalo inválido").
KESTRO_APP_API std::unique_ptr<TnClientDataSet> CriarListaEmpresaEstab(db::Database& db, std::string_view empresas,
                                                                       std::string_view estabs);
// The chosen companies (EMPRESA) in code order: "CodigoEmpresa", "NomeEmpresa".
KESTRO_APP_API std::unique_ptr<TnClientDataSet> CriarListaEmpresa(db::Database& db, std::string_view empresas);

// "Estabelecimento 1 - LOJA" from the current row ("Codigoestab", "ApelidoEstab" when the row
// has it); without the name when comNome is false or the name is blank.
KESTRO_APP_API std::string CriarTextoItemEstab(const TnClientDataSet& row, bool comNome = true);
KESTRO_APP_API std::string CriarTextoItemEstab(std::int64_t codigo, std::string_view apelido);
// "Empresa 1 - NOME" from the current row ("CodigoEmpresa", "NomeEmpresa" when the row has it).
KESTRO_APP_API std::string CriarTextoItemEmpresa(const TnClientDataSet& row);
KESTRO_APP_API std::string CriarTextoItemEmpresa(std::int64_t codigo, std::string_view nome);

} // namespace kestro
