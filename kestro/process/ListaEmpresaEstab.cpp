/*
 * Loads companies, or branches with their companies, into in-memory row sets and makes the
 * captions that name them. Both loaders add the selection filters to a fixed query and hand the
 * result to Copiar, which stores it under the field names the caption functions read. A row of the
 * branch list also has the company's code and name, so it serves for both kinds of caption.
 */
#include "kestro/process/ListaEmpresaEstab.h"

#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

namespace kestro {

namespace {

// Columns are matched by position, not by name: field 0 of the query goes to the first definition,
// and so on. The order of `defs` must therefore follow the select list, and the query needs at
// least as many columns.
std::unique_ptr<TnClientDataSet> Copiar(db::SQLDataSet& rows, const char* name, TnFieldDefs defs) {
    auto ds = std::make_unique<TnClientDataSet>(name);
    ds->CreateDataSet(std::move(defs));
    ds->SetLogChanges(false);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        ds->Append();
        for (int i = 0; i < ds->FieldCount(); ++i)
            ds->Fields(i).SetValue(rows.Field(std::size_t(i)));
        ds->Post();
    }
    // Filling leaves the cursor at the last row added; the caller gets the set at its first.
    ds->First();
    return ds;
}

std::string TextoItem(std::string_view what, std::int64_t codigo, std::string_view nome) {
    // A name of blanks counts as none: code 7 with "  " gives "Empresa 7", with " LOJA " it gives
    // "Empresa 7 - LOJA".
    std::string name = Trim(nome);
    return name.empty() ? fmt::format("{} {}", what, codigo) : fmt::format("{} {} - {}", what, codigo, name);
}

std::string NomeDaLinha(const TnClientDataSet& row, std::string_view field) {
    // A missing name column is allowed and gives a caption without a name, whereas the code is
    // read through FieldByName.
    const TnField* f = row.FindField(field);
    return f ? f->AsString() : std::string();
}

} // namespace

std::unique_ptr<TnClientDataSet> CriarListaEmpresaEstab(db::Database& db, std::string_view empresas,
                                                        std::string_view estabs) {
    // The selections reach the SQL only through FilterInterval, which accepts digits and separators only.
    const std::string sql = "select E.CODIGOEMPRESA, M.NOMEEMPRESA, E.CODIGOESTAB, E.APELIDOESTAB from ESTAB E "
                            "join EMPRESA M on M.CODIGOEMPRESA = E.CODIGOEMPRESA where 1=1" +
                            db::FilterInterval("E.CODIGOEMPRESA", empresas) +
                            db::FilterInterval("E.CODIGOESTAB", estabs) + " order by E.CODIGOEMPRESA, E.CODIGOESTAB";
    auto rows = db.ExecutarSQL(sql);
    return Copiar(*rows, "cdsEmpEstab",
                  {
                      {.Name = "CodigoEmpresa", .Type = TnFieldType::Integer},
                      {.Name = "NomeEmpresa", .Type = TnFieldType::Text},
                      {.Name = "Codigoestab", .Type = TnFieldType::Integer},
                      {.Name = "ApelidoEstab", .Type = TnFieldType::Text},
                  });
}

std::unique_ptr<TnClientDataSet> CriarListaEmpresa(db::Database& db, std::string_view empresas) {
    // The select list and the definitions below must change together, since Copiar pairs them by
    // position.
    const std::string sql = "select CODIGOEMPRESA, NOMEEMPRESA from EMPRESA where 1=1" +
                            db::FilterInterval("CODIGOEMPRESA", empresas) + " order by CODIGOEMPRESA";
    auto rows = db.ExecutarSQL(sql);
    return Copiar(*rows, "cdsEmpresa",
                  {
                      {.Name = "CodigoEmpresa", .Type = TnFieldType::Integer},
                      {.Name = "NomeEmpresa", .Type = TnFieldType::Text},
                  });
}

std::string CriarTextoItemEstab(std::int64_t codigo, std::string_view apelido) {
    return TextoItem("Estabelecimento", codigo, apelido);
}

std::string CriarTextoItemEstab(const TnClientDataSet& row, bool comNome) {
    return TextoItem("Estabelecimento", row.FieldByName("Codigoestab").AsInteger(),
                     comNome ? NomeDaLinha(row, "ApelidoEstab") : std::string());
}

std::string CriarTextoItemEmpresa(std::int64_t codigo, std::string_view nome) {
    return TextoItem("Empresa", codigo, nome);
}

std::string CriarTextoItemEmpresa(const TnClientDataSet& row) {
    return TextoItem("Empresa", row.FieldByName("CodigoEmpresa").AsInteger(), NomeDaLinha(row, "NomeEmpresa"));
}

} // namespace kestro
