/*
 * Turns a grid's layout into two lines of text and back, and keeps that text in one row per user
 * and grid name. GravarLayoutGrade serialises with Texto and writes the row in a transaction.
 * LerLayoutGrade fetches the text and hands it to DeTexto. Both do nothing without a user code
 * above 0, a grid name and a database.
 */
#include "kestro/data/LayoutGrade.h"

#include "kestro/app/Context.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"

#include <string_view>

namespace kestro {

// A column NOME 120 wide and shown, a hidden VALOR of width 0 and a grouping by CIDADE give
// "colunas=NOME:120:1,VALOR:0:0" and, on the second line, "grupos=CIDADE". List order carries the
// display order.
std::string TnLayoutGrade::Texto() const {
    std::vector<std::string> colunas;
    for (const TnColunaLayout& c : Colunas)
        colunas.push_back(c.Campo + ":" + std::to_string(c.Largura) + ":" + (c.Visivel ? "1" : "0"));
    return "colunas=" + Join(colunas, ",") + "\ngrupos=" + Join(Agrupamento, ",");
}

TnLayoutGrade TnLayoutGrade::DeTexto(const std::string& texto) {
    TnLayoutGrade layout;
    for (const std::string& linha : Split(texto, '\n')) {
        const std::size_t igual = linha.find('=');
        // Lines without "=" are skipped, and lines with an unknown key add nothing, so odd text
        // yields a smaller layout instead of an error.
        if (igual == std::string::npos) continue;
        const std::string chave = Trim(linha.substr(0, igual));
        const std::vector<std::string> itens = Split(linha.substr(igual + 1), ',');
        for (const std::string& item : itens) {
            const std::vector<std::string> partes = Split(item, ':');
            const std::string campo = partes.empty() ? std::string() : Trim(partes[0]);
            if (!db::IsIdentificador(campo)) continue;
            if (chave == "grupos") {
                layout.Agrupamento.push_back(campo);
            } else if (chave == "colunas") {
                TnColunaLayout c{.Campo = campo};
                // Missing parts keep the defaults: "NOME" alone is width 0 and visible. "NOME:-5"
                // and "NOME:abc" also end at width 0.
                if (partes.size() > 1) c.Largura = std::max(0, std::atoi(partes[1].c_str()));
                if (partes.size() > 2) c.Visivel = Trim(partes[2]) != "0";
                layout.Colunas.push_back(std::move(c));
            }
        }
    }
    return layout;
}

std::optional<TnLayoutGrade> LerLayoutGrade(app::Context& context, const std::string& nomeGrade) {
    const std::int64_t usuario = context.GetGlobals().CodigoUsuario();
    if (usuario <= 0 || nomeGrade.empty() || !context.Database()) return std::nullopt;
    const Value v = context.Db().PegarValorCampo("CFGGRADEUSUARIO", "CONFIGURACAO",
                                                 "CODIGOUSUARIO = :CODIGOUSUARIO and NOMEGRADE = :NOMEGRADE",
                                                 {{"CODIGOUSUARIO", Value(static_cast<long long>(usuario))},
                                                  {"NOMEGRADE", Value(nomeGrade)}});
    if (v.IsNull()) return std::nullopt;
    return TnLayoutGrade::DeTexto(v.AsString());
}

void GravarLayoutGrade(app::Context& context, const std::string& nomeGrade, const TnLayoutGrade& layout) {
    const std::int64_t usuario = context.GetGlobals().CodigoUsuario();
    if (usuario <= 0 || nomeGrade.empty() || !context.Database()) return;
    db::Database& db = context.Db();
    const db::NamedParams chave{{"CODIGOUSUARIO", Value(static_cast<long long>(usuario))},
                                {"NOMEGRADE", Value(std::string(CortarUtf8(nomeGrade, 150)))}};
    // The key parameters are reused, so the row matched and the row inserted carry the same user
    // and name.
    db::NamedParams todos = chave;
    todos.push_back({"CONFIGURACAO", Value(std::string(CortarUtf8(layout.Texto(), 8000)))});
    db.StartTransaction(1);
    try {
        db.ExecutarSQLDireto("update or insert into CFGGRADEUSUARIO (CODIGOUSUARIO, NOMEGRADE, CONFIGURACAO) values "
                             "(:CODIGOUSUARIO, :NOMEGRADE, :CONFIGURACAO) matching (CODIGOUSUARIO, NOMEGRADE)",
                             todos);
        db.Commit(1);
    } catch (...) {
        db.RollBack(1);
        // Rethrown after the rollback, so the caller learns that the layout was not kept.
        throw;
    }
}

} // namespace kestro
