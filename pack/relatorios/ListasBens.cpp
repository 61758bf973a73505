/*
 * Lists the assets whose depreciation in one book ended inside a period. A grouped query over the
 * stored monthly charges picks the candidates, each one is then loaded whole and given to the
 * charge engine, and the engine's completion day decides whether it stays. The values the engine
 * holds per place on that day become the rows. Companies are filtered in the SQL, while branches
 * and accounts are tested in memory, because the places come from the engine and not from the
 * query.
 */
#include "pack/relatorios/ListasBens.h"

#include "pack/encargos/Centavos.h"
#include "pack/encargos/DadosBem.h"
#include "pack/encargos/MotorEncargos.h"

#include "kestro/app/Context.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"

#include <map>

namespace pack {

using kestro::Date;
using kestro::TnFieldType;
using kestro::Value;

namespace {

// A selection text read once and asked in memory; an empty one takes everything.
class Selecao {
public:
    explicit Selecao(std::string_view texto) : FItens(kestro::db::LerIntervalo(kestro::Trim(texto))) {}
    // Both ends of an interval are included, and an item without an upper end stands for a single
    // value: with "1-5;8", 5 and 8 are taken and 6 is not.
    bool Contem(std::int64_t valor) const {
        if (FItens.empty()) return true;
        for (const auto& item : FItens) {
            const std::int64_t de = std::stoll(item.De);
            const std::int64_t ate = item.Ate.empty() ? de : std::stoll(item.Ate);
            if (valor >= de && valor <= ate) return true;
        }
        return false;
    }

private:
    std::vector<kestro::db::IntervaloItem> FItens;
};

// Gives the SQL test that picks one book's charges. It relies on the charge table having the alias
// E. The fiscal book is known by TIPODEPRECIACAO alone; the other two share "<> 1" and differ in
// TIPOCONFIGURACAO.
const char* CondicaoLivro(Livro livro) {
    switch (livro) {
    case Livro::Fiscal: return "E.TIPODEPRECIACAO = 1";
    case Livro::Societario: return "E.TIPODEPRECIACAO <> 1 and E.TIPOCONFIGURACAO = 1";
    case Livro::Justo: return "E.TIPODEPRECIACAO <> 1 and E.TIPOCONFIGURACAO = 2";
    }
    // A value outside the enum selects no row, rather than mixing the books.
    return "1 = 0";
}

} // namespace

std::unique_ptr<kestro::TnClientDataSet>
TOvexListasBens::ListaBensTotalmenteDepreciados(kestro::app::Context& context, Livro livro, Date dataInicial,
                                                Date dataFinal, std::string_view empresas, std::string_view estabs,
                                                std::string_view contas) {
    auto lista = std::make_unique<kestro::TnClientDataSet>("cdsBensDepreciados");
    lista->CreateDataSet({{.Name = "CodigoEmpresa", .Type = TnFieldType::Integer},
                          {.Name = "CodigoEstab", .Type = TnFieldType::Integer},
                          {.Name = "CodigoBem", .Type = TnFieldType::Integer},
                          {.Name = "ContaCTB", .Type = TnFieldType::Integer},
                          {.Name = "DATAAQUISICAO", .Type = TnFieldType::Date},
                          {.Name = "DATAFINAL", .Type = TnFieldType::Date},
                          {.Name = "DESCRCONTA", .Type = TnFieldType::Text, .Size = 100},
                          {.Name = "DESCRISAO", .Type = TnFieldType::Text, .Size = 300},
                          {.Name = "Valor", .Type = TnFieldType::Float}});
    lista->SetLogChanges(false);
    const Selecao filiais(estabs), planos(contas);
    kestro::db::Database& db = context.Db();
    // Only an asset whose last monthly charge of the book falls in the period can have completed
    // it there: the engine looks at those alone.
    const std::string empresasSql = kestro::Trim(empresas).empty()
                                        ? std::string()
                                        : kestro::db::FilterInterval("E.CODIGOEMPRESA", kestro::Trim(empresas));
    // The period is tested in "having", after the maximum is taken. With charges from January to
    // June and a period of March, the maximum is in June and the asset is left out; the same test
    // in "where" would hide the later charges and make March look like the end. The loop reads the
    // columns by position, so their order must not change.
    auto candidatos = db.ExecutarSQL(
        std::string("select E.CODIGOBEM, B.CODIGOEMPRESA, B.SITUACAO, B.DATASITUACAO, B.DESCRISAO, "
                    "B.DATAAQUISICAO, max(E.DATAFINAL) from PATENCCONTACONTABIL E join PATBEM B on B.CODIGOBEM = "
                    "E.CODIGOBEM where E.TIPOENCARGO = 1 and ") +
            CondicaoLivro(livro) + empresasSql +
            " group by E.CODIGOBEM, B.CODIGOEMPRESA, B.SITUACAO, B.DATASITUACAO, B.DESCRISAO, B.DATAAQUISICAO "
            "having max(E.DATAFINAL) between :I and :F order by E.CODIGOBEM",
        {{"I", dataInicial}, {"F", dataFinal}});
    // The key carries the company because the account is looked up within its company's plan.
    std::map<std::pair<int, std::int64_t>, std::string> descricoes;
    const auto descricaoConta = [&](int empresa, std::int64_t conta) -> const std::string& {
        auto [it, novo] = descricoes.try_emplace({empresa, conta});
        // The query runs on the first request for an account; later rows reuse the text. The
        // returned reference stays valid because a std::map does not move its elements when it
        // grows.
        if (novo)
            it->second = db.PegarValorCampo("PLANOESPEC", "DESCRCONTA",
                                            "CODIGOEMPRESA = :CODIGOEMPRESA and CONTACTB = :CONTACTB",
                                            {{"CODIGOEMPRESA", empresa}, {"CONTACTB", Value(static_cast<long long>(conta))}})
                             .AsString();
        return it->second;
    };
    // Every stored row counts: a far date keeps them all.
    const Date todas = Date::FromYMD(9999, 12, 31);
    for (candidatos->First(); !candidatos->Eof(); candidatos->Next()) {
        const std::int64_t codigoBem = candidatos->Field(0).AsInteger();
        auto dados = CarregarDadosBem(context, codigoBem, todas, false);
        if (!dados) continue;
        TMotorEncargos motor(*dados);
        const std::optional<Date> dia = motor.DataConclusao(livro);
        // The engine may find no completion day although charges stop here, and the day it gives
        // is tested against the period again, since the query saw just the last stored charge.
        if (!dia || *dia < dataInicial || *dia > dataFinal) continue;
        // Gone before it completed: sold, lost, merged or returned by then.
        const Value situacao = candidatos->Field(2);
        const Value dataSituacao = candidatos->Field(3);
        const std::int64_t s = situacao.AsInteger();
        // The status date is compared with the completion day, not with the period's end:
        // completed on 31 March and sold on 31 March is skipped, sold on 1 April is listed.
        if ((s == 1 || s == 2 || s == 3 || s == 7) && (dataSituacao.IsNull() || dataSituacao.AsDate() <= *dia)) continue;
        const int empresa = int(candidatos->Field(1).AsInteger());
        // An asset held at two places on that day gives two rows, and the branch and account
        // selections may keep one and drop the other.
        for (const auto& [posicao, valor] : motor.ValoresNoLivro(livro, *dia)) {
            if (!filiais.Contem(posicao.Estab) || !planos.Contem(posicao.Conta)) continue;
            lista->Append();
            lista->FieldByName("CodigoEmpresa").SetAsInteger(empresa);
            lista->FieldByName("CodigoEstab").SetAsInteger(posicao.Estab);
            lista->FieldByName("CodigoBem").SetAsInteger(codigoBem);
            lista->FieldByName("ContaCTB").SetAsInteger(posicao.Conta);
            lista->FieldByName("DATAAQUISICAO").SetValue(candidatos->Field(5));
            lista->FieldByName("DATAFINAL").SetAsDate(*dia);
            lista->FieldByName("DESCRCONTA").SetAsString(descricaoConta(empresa, posicao.Conta));
            lista->FieldByName("DESCRISAO").SetValue(candidatos->Field(4));
            lista->FieldByName("Valor").SetAsFloat(DeCentavos(valor));
            lista->Post();
        }
    }
    lista->First();
    return lista;
}

} // namespace pack
