/*
 * Lists the extra fields of an asset group, brings a typed value to its stored form, and writes,
 * removes or copies the values of an asset. The field from DetalhesDoGrupo tells ValidarValor
 * which type to check, and the text it returns is what GravarValor should be given. GravarValor
 * does not check the type itself, so validation has to come first. The statements run on the
 * context's database, and no transaction is started or ended here.
 */
#include "pack/planos/ServicosGrupo.h"

#include "kestro/app/Context.h"
#include "kestro/core/Date.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

namespace pack {

using kestro::Value;

std::vector<TDetalheGrupo> TOvexServicosGrupo::DetalhesDoGrupo(int codigoEmpresa, int codigoGrupo) const {
    std::vector<TDetalheGrupo> detalhes;
    auto rows = FContext.Db().ExecutarSQL(
        "select D.CODIGODETALHE, D.DESCRICAO, D.TIPODETALHE, D.VALORES from PATGRUPODETALHE D "
        "join PATGRUPO G on G.CODIGOGRUPO = D.CODIGOGRUPO and G.CODIGOEMPRESA = :CODIGOEMPRESA "
        "where D.CODIGOGRUPO = :CODIGOGRUPO and G.TIPO = 2 order by D.CODIGODETALHE",
        {{"CODIGOEMPRESA", codigoEmpresa}, {"CODIGOGRUPO", codigoGrupo}});
    for (rows->First(); !rows->Eof(); rows->Next()) {
        // The type is trimmed and put in upper case because ValidarValor compares it with
        // upper-case names.
        TDetalheGrupo d{.CodigoDetalhe = int(rows->Field(0).AsInteger()),
                        .Descricao = kestro::Trim(rows->Field(1).AsString()),
                        .TipoDetalhe = kestro::UpperCase(kestro::Trim(rows->Field(2).AsString()))};
        // A list is split at semicolons and its blank parts are dropped: "A; B;;C" gives A, B and
        // C.
        if (!rows->Field(3).IsNull())
            for (const std::string& v : kestro::Split(rows->Field(3).AsString(), ';'))
                if (!kestro::Trim(v).empty()) d.Valores.push_back(kestro::Trim(v));
        detalhes.push_back(std::move(d));
    }
    return detalhes;
}

std::string TOvexServicosGrupo::ValidarValor(const TDetalheGrupo& detalhe, const std::string& texto) {
    const std::string v = kestro::Trim(texto);
    if (v.empty()) return v;
    const std::string& tipo = detalhe.TipoDetalhe;
    // This always throws, so the code after each test runs only with a good value; reading *x
    // below relies on it.
    auto recusar = [&](const char* esperado) {
        throw kestro::Exception(
            fmt::format("Valor \"{}\" inválido para o detalhe \"{}\": informe {}.", v, detalhe.Descricao, esperado));
    };
    if (tipo == "DICNUMERICO") {
        std::int64_t n = 0;
        if (!kestro::TryStrToInt(v, n)) recusar("um número inteiro");
        // Writing the parsed number back gives one form: a text read as 7 is stored as "7",
        // whatever zeros it began with.
        return std::to_string(n);
    }
    if (tipo == "DICVALOR") {
        const std::optional<double> x = kestro::ParseValorBr(v);
        if (!x) recusar("um valor, como 1.234,56");
        return kestro::FormatarValorBr(*x, 2);
    }
    if (tipo == "DICDATA") {
        kestro::Date d;
        // The slash is required besides a date that parses, so a date typed without one is refused
        // even where TryParse would accept it.
        if (v.find('/') == std::string::npos || !kestro::Date::TryParse(v, d)) recusar("uma data, como 31/12/2024");
        return d.FormatBr();
    }
    if (tipo == "DICDATAMESANO") {
        // The month is parsed as its first day: "12/2024" is tried as "01/12/2024", and only the
        // month and year are written back.
        kestro::Date d;
        if (v.find('/') == std::string::npos || !kestro::Date::TryParse("01/" + v, d))
            recusar("um mês e ano, como 12/2024");
        return fmt::format("{:02}/{:04}", d.Month(), d.Year());
    }
    if (tipo == "LISTA") {
        // The match is exact, including case; both sides have been trimmed by then.
        if (std::find(detalhe.Valores.begin(), detalhe.Valores.end(), v) == detalhe.Valores.end())
            recusar(("um destes valores: " + kestro::Join(detalhe.Valores, "; ")).c_str());
        return v;
    }
    // Every type not handled above ends here as text. The limit counts characters, so accented
    // letters do not use it up faster.
    if (kestro::Utf8Length(v) > 500) recusar("um texto de até 500 caracteres");
    return v;
}

void TOvexServicosGrupo::GravarValor(std::int64_t codigoBem, int codigoDetalhe, const std::string& valor) const {
    kestro::db::Database& db = FContext.Db();
    const kestro::db::NamedParams chave{{"CODIGOBEM", Value(static_cast<long long>(codigoBem))},
                                        {"CODIGODETALHE", codigoDetalhe}};
    if (valor.empty()) {
        db.ExecutarSQLDireto("delete from PATBEMGRUPODETALHE where CODIGOBEM = :CODIGOBEM and "
                             "CODIGODETALHE = :CODIGODETALHE",
                             chave);
        return;
    }
    // The matching clause names asset and field, so saving again replaces the value instead of
    // adding a row.
    db.ExecutarSQLDireto("update or insert into PATBEMGRUPODETALHE (CODIGOBEM, CODIGODETALHE, VALOR) "
                         "values (:CODIGOBEM, :CODIGODETALHE, :VALOR) matching (CODIGOBEM, CODIGODETALHE)",
                         {chave[0], chave[1], {"VALOR", valor}});
}

// This is a plain insert without a matching clause, so destino should not yet hold values for the
// same fields.
void TOvexServicosGrupo::CopiarValores(std::int64_t origem, std::int64_t destino) const {
    FContext.Db().ExecutarSQLDireto(
        "insert into PATBEMGRUPODETALHE (CODIGOBEM, CODIGODETALHE, VALOR) select :DESTINO, CODIGODETALHE, VALOR "
        "from PATBEMGRUPODETALHE where CODIGOBEM = :ORIGEM",
        {{"DESTINO", Value(static_cast<long long>(destino))}, {"ORIGEM", Value(static_cast<long long>(origem))}});
}

} // namespace pack
