/*
 * Answers the asset consultations with data sets built in memory. Posicoes is the base of the
 * active asset list, the purchase document list and the comparison of books: it reads the places
 * in force on a day, then adds charges and book values to them through lookups by asset and place.
 * The monthly charge lists take another path, through ListaEncargos, which sums the charge table
 * directly and looks up the plan texts. Amounts in Posicoes are kept in whole cents and turned
 * back into floating point when a row is written.
 */
#include "pack/relatorios/ListasConsultas.h"

#include "pack/encargos/Centavos.h"

#include "kestro/app/Context.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"

#include <map>
#include <set>
#include <tuple>

namespace pack {

using kestro::Date;
using kestro::TnFieldType;
using kestro::Value;

namespace {

// Gives an SQL condition for an interval selection, or nothing for a blank one. The result is
// glued straight after an earlier condition, so the query must already have a "where" with
// something in it.
std::string Filtro(std::string_view coluna, std::string_view texto) {
    const std::string t = kestro::Trim(texto);
    return t.empty() ? std::string() : kestro::db::FilterInterval(coluna, t);
}

// A place of an asset: branch, account, cost centre and location (none read as 0).
using Lugar = std::tuple<int, std::int64_t, std::int64_t, std::int64_t>;

// Positions of the three books in the arrays of Posicao and Vigente. A row belongs to F when
// TIPODEPRECIACAO is 1, otherwise to J when TIPOCONFIGURACAO is 2, and to S in the remaining
// cases.
enum LivroIdx { F = 0, S = 1, J = 2 };

// One asset at one place on the chosen day. Posicoes fills it in stages: identity, quantity and
// value first, then the charges, then the value in each book.
struct Posicao {
    std::int64_t Bem = 0;
    int Empresa = 0;
    Lugar Onde{};
    std::string Descricao, Chapeira;
    std::int64_t Numero = 0;
    int Adicao = 0, Situacao = 0;
    Value Aquisicao;
    double Quantidade = 0;
    std::int64_t Valor = 0; // cents
    // The F entry is the place's own value. S and J are shares of the configured book value and
    // stay 0 when the book has no configuration in force.
    std::int64_t ValorLivro[3] = {0, 0, 0};
    // Net charges from the first one up to the day, by book.
    std::int64_t Total[3] = {0, 0, 0};
    // The part of the charges with TIPOENCARGO 1 that ends between the first of the day's month
    // and the day itself.
    std::int64_t Mes[3] = {0, 0, 0};
    // The percentage of the fiscal configuration; the other books do not set it.
    double Taxa = 0;
};

// Selections for Posicoes; a member left at its default restricts nothing. Numeros is an interval
// text and NumeroBem a single number, both on the same column, so giving both keeps the assets
// that satisfy the two.
struct Filtros {
    std::string Empresas{}, Estabs{}, Contas{}, Centros{}, Locais{}, Numeros{};
    std::int64_t NumeroBem = 0;
};

// An end date equal to this default date is treated like a null one: the period is still open.
const Date DataZero{};

// The places in force on `dia` of the assets acquired by then and not gone (sold, lost, merged,
// returned) on or before `corte`, with their value and charges in the three books.
std::vector<Posicao> Posicoes(kestro::app::Context& context, Date dia, Date corte, const Filtros& f) {
    kestro::db::Database& db = context.Db();
    // Kept apart from the other filters because the charge, value and configuration queries below
    // use it again. Each of them has PATBEM under the alias B for that reason.
    const std::string empresas = Filtro("B.CODIGOEMPRESA", f.Empresas);
    std::string onde = empresas + Filtro("C.CODIGOESTAB", f.Estabs) + Filtro("C.CONTACTB", f.Contas) +
                       Filtro("C.CODIGOCENTROCUSTO", f.Centros) + Filtro("C.CODIGOLOCALFISICO", f.Locais) +
                       Filtro("B.NUMEROBEM", f.Numeros);
    kestro::db::NamedParams params{{"DIA", dia}, {"CORTE", corte}, {"ZERO", DataZero}};
    if (f.NumeroBem != 0) {
        onde += " and B.NUMEROBEM = :NUMEROBEM";
        params.push_back({"NUMEROBEM", Value(static_cast<long long>(f.NumeroBem))});
    }
    // Allocations of an asset at the same place are added up: 300.00 and 200.00 give one row of
    // 500.00. A missing cost centre or location is read as 0 in both the select and the grouping,
    // so null and 0 fall into one place. An allocation that ends on the day itself still counts.
    auto rs = db.ExecutarSQL(
        "select B.CODIGOBEM, B.CODIGOEMPRESA, B.DESCRISAO, B.NUMEROBEM, B.ADICAO, B.DATAAQUISICAO, B.NUMEROCHAPEIRA, "
        "coalesce(B.SITUACAO, 0), C.CODIGOESTAB, C.CONTACTB, coalesce(C.CODIGOCENTROCUSTO, 0), "
        "coalesce(C.CODIGOLOCALFISICO, 0), sum(C.QUANTIDADE), sum(C.VALOR) "
        "from PATBEM B join PATBEMCONTACONTABIL C on C.CODIGOBEM = B.CODIGOBEM "
        "where B.DATAAQUISICAO <= :DIA and C.DATAINICIAL <= :DIA "
        "and (C.DATAFINAL is null or C.DATAFINAL = :ZERO or C.DATAFINAL >= :DIA) "
        "and (coalesce(B.SITUACAO, 0) not in (1, 2, 3, 7) or B.DATASITUACAO is null or B.DATASITUACAO > :CORTE)" +
            onde +
            " group by B.CODIGOBEM, B.CODIGOEMPRESA, B.DESCRISAO, B.NUMEROBEM, B.ADICAO, B.DATAAQUISICAO, "
            "B.NUMEROCHAPEIRA, coalesce(B.SITUACAO, 0), C.CODIGOESTAB, C.CONTACTB, coalesce(C.CODIGOCENTROCUSTO, 0), "
            "coalesce(C.CODIGOLOCALFISICO, 0) "
            "order by B.CODIGOEMPRESA, B.NUMEROBEM, B.ADICAO, B.CODIGOBEM, C.CODIGOESTAB, C.CONTACTB, "
            "coalesce(C.CODIGOCENTROCUSTO, 0), coalesce(C.CODIGOLOCALFISICO, 0)",
        params);
    std::vector<Posicao> out;
    // Holds positions in the vector and not pointers, since the vector may move its elements while
    // it grows.
    std::map<std::pair<std::int64_t, Lugar>, std::size_t> porLugar;
    std::set<std::int64_t> bens;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        Posicao p;
        p.Bem = rs->Field(0).AsInteger();
        p.Empresa = int(rs->Field(1).AsInteger());
        p.Descricao = rs->Field(2).AsString();
        p.Numero = rs->Field(3).AsInteger();
        p.Adicao = int(rs->Field(4).AsInteger());
        p.Aquisicao = rs->Field(5);
        p.Chapeira = rs->Field(6).AsString();
        p.Situacao = int(rs->Field(7).AsInteger());
        p.Onde = {int(rs->Field(8).AsInteger()), rs->Field(9).AsInteger(), rs->Field(10).AsInteger(),
                  rs->Field(11).AsInteger()};
        p.Quantidade = rs->Field(12).AsFloat();
        // From here on amounts are added as integers, so sums over many charges gather no floating
        // point error.
        p.Valor = Centavos(rs->Field(13).AsFloat());
        // The size before the insertion is the position this row will get, so this line has to
        // come before push_back. The key is also read before p is moved away.
        porLugar[{p.Bem, p.Onde}] = out.size();
        bens.insert(p.Bem);
        out.push_back(std::move(p));
    }
    // With no place to fill, the three queries below are not needed.
    if (out.empty()) return out;

    // The charges of those places up to the day, by book; the month's own charges apart.
    auto encargos = db.ExecutarSQL(
        "select E.CODIGOBEM, E.CODIGOESTAB, E.CONTACTB, coalesce(E.CODIGOCENTROCUSTO, 0), "
        "coalesce(E.CODIGOLOCALFISICO, 0), E.TIPODEPRECIACAO, E.TIPOCONFIGURACAO, "
        "sum(case when E.TIPOENCARGO in (1, 5, 6) then E.VALOR else -E.VALOR end), "
        "sum(case when E.TIPOENCARGO = 1 and E.DATAFINAL >= :INICIOMES then E.VALOR else 0 end) "
        "from PATENCCONTACONTABIL E join PATBEM B on B.CODIGOBEM = E.CODIGOBEM where E.DATAFINAL <= :DIA" +
            empresas +
            " group by E.CODIGOBEM, E.CODIGOESTAB, E.CONTACTB, coalesce(E.CODIGOCENTROCUSTO, 0), "
            "coalesce(E.CODIGOLOCALFISICO, 0), E.TIPODEPRECIACAO, E.TIPOCONFIGURACAO",
        {{"DIA", dia}, {"INICIOMES", kestro::StartOfTheMonth(dia)}});
    for (encargos->First(); !encargos->Eof(); encargos->Next()) {
        const Lugar lugar{int(encargos->Field(1).AsInteger()), encargos->Field(2).AsInteger(),
                          encargos->Field(3).AsInteger(), encargos->Field(4).AsInteger()};
        // The charge query is limited by company and day, not by the other selections. Charges of
        // places outside the result, such as a branch the asset has since left, find no entry here
        // and are dropped.
        auto it = porLugar.find({encargos->Field(0).AsInteger(), lugar});
        if (it == porLugar.end()) continue;
        const int livro = encargos->Field(5).AsInteger() == 1 ? F : encargos->Field(6).AsInteger() == 2 ? J : S;
        // Added and not assigned, because several groups can fall into one book: rows with
        // TIPODEPRECIACAO 2 and 3 and the same TIPOCONFIGURACAO 1 both go to S. The sum is signed
        // by TIPOENCARGO: 1, 5 and 6 add and the others subtract, so 100.00 of type 1 and 30.00 of
        // type 2 leave 70.00.
        out[it->second].Total[livro] += Centavos(encargos->Field(7).AsFloat());
        out[it->second].Mes[livro] += Centavos(encargos->Field(8).AsFloat());
    }

    // The value the asset entered with (its allocations without origin, else its own value) and
    // the configuration of each book in force on the day: a place holds its share of the book.
    std::map<std::int64_t, std::int64_t> valorInicial;
    // "1 = 1" gives the filters a condition to follow, even when both are blank. The query may
    // return more assets than are listed, which does no harm because the result is looked up by
    // asset.
    auto v0 = db.ExecutarSQL("select B.CODIGOBEM, B.VALOR, (select sum(C.VALOR) from PATBEMCONTACONTABIL C where "
                             "C.CODIGOBEM = B.CODIGOBEM and (C.CODIGOORIGEM is null or C.CODIGOORIGEM = 0)) "
                             "from PATBEM B where 1 = 1" +
                             empresas + Filtro("B.NUMEROBEM", f.Numeros));
    for (v0->First(); !v0->Eof(); v0->Next()) {
        const std::int64_t semOrigem = v0->Field(2).IsNull() ? 0 : Centavos(v0->Field(2).AsFloat());
        // The asset's own value is the fallback when the allocations without origin are absent or
        // do not add up to more than zero. This amount is the divisor of the share computed below.
        valorInicial[v0->Field(0).AsInteger()] = semOrigem > 0 ? semOrigem : Centavos(v0->Field(1).AsFloat());
    }
    // What the configurations in force give for one asset: a value for S and J, a percentage for
    // F, and in Tem which books have a configuration at all.
    struct Vigente {
        std::int64_t Valor[3] = {0, 0, 0};
        bool Tem[3] = {false, false, false};
        double Taxa = 0;
    };
    std::map<std::int64_t, Vigente> vigentes;
    // The order matters when two configurations of a book are in force together: the loop
    // overwrites, so the one that starts later wins, and on equal starts the one with the higher
    // CODIGOCFGBEM.
    auto cfgs = db.ExecutarSQL("select G.CODIGOBEM, G.TIPODEPRECIACAO, G.TIPOCONFIGURACAO, G.VALORSOCIETARIO, "
                               "G.PERCENTUALENCARGO from PATCFGBEM G join PATBEM B on B.CODIGOBEM = G.CODIGOBEM "
                               "where G.DATAINICIAL <= :DIA and (G.DATAFINAL is null or G.DATAFINAL = :ZERO or "
                               "G.DATAFINAL >= :DIA)" +
                                   empresas + " order by G.CODIGOBEM, G.DATAINICIAL, G.CODIGOCFGBEM",
                               {{"DIA", dia}, {"ZERO", DataZero}});
    for (cfgs->First(); !cfgs->Eof(); cfgs->Next()) {
        const std::int64_t bem = cfgs->Field(0).AsInteger();
        // The query covers whole companies; assets without a listed place are passed over.
        if (!bens.count(bem)) continue;
        Vigente& v = vigentes[bem];
        const int livro = cfgs->Field(1).AsInteger() == 1 ? F : cfgs->Field(2).AsInteger() == 2 ? J : S;
        v.Tem[livro] = true;
        // The fiscal configuration supplies the percentage, not a value, since the fiscal value of
        // a place comes from its allocations.
        if (livro == F) v.Taxa = cfgs->Field(4).IsNull() ? 0 : cfgs->Field(4).AsFloat();
        else v.Valor[livro] = cfgs->Field(3).IsNull() ? 0 : Centavos(cfgs->Field(3).AsFloat());
    }
    for (Posicao& p : out) {
        // Set before the lookup, so that an asset without any configuration still shows its fiscal
        // value.
        p.ValorLivro[F] = p.Valor;
        const auto vi = vigentes.find(p.Bem);
        if (vi == vigentes.end()) continue;
        p.Taxa = vi->second.Taxa;
        const std::int64_t v0Bem = valorInicial.count(p.Bem) ? valorInicial[p.Bem] : 0;
        // The share needs a configuration and an initial value above zero, which also rules out a
        // division by zero.
        for (int livro : {S, J})
            if (vi->second.Tem[livro] && v0Bem > 0)
                p.ValorLivro[livro] = DividirArredondado(Inteiro(vi->second.Valor[livro]) * p.Valor, v0Bem);
    }
    return out;
}

// Creates the empty data set in which a list collects its rows. The caller receives ownership.
std::unique_ptr<kestro::TnClientDataSet> Nova(const char* nome, kestro::TnFieldDefs campos) {
    auto ds = std::make_unique<kestro::TnClientDataSet>(nome);
    ds->CreateDataSet(std::move(campos));
    ds->SetLogChanges(false);
    return ds;
}

// Writes an amount held in cents; the conversion to a floating point amount is left to this last
// step.
void SetCentavos(kestro::TnClientDataSet& ds, const char* campo, std::int64_t centavos) {
    ds.FieldByName(campo).SetAsFloat(DeCentavos(centavos));
}

} // namespace

// One row per asset and place on fimMes. The same date serves as day and as cut, so an asset sold
// on fimMes itself is already out. The date is used as given: for 15 March the month columns hold
// the charges that end from 1 to 15 March.
std::unique_ptr<kestro::TnClientDataSet>
TOvexListasConsultas::ListaBensAtivosPeriodo(kestro::app::Context& context, Date fimMes, std::string_view empresas,
                                             std::string_view estabs, std::string_view contas,
                                             std::string_view centros, std::string_view locais, std::int64_t numeroBem) {
    using T = TnFieldType;
    auto ds = Nova("cdsBensAtivos",
                   {{.Name = "CodigoBem", .Type = T::Integer},      {.Name = "CodigoEmpresa", .Type = T::Integer},
                    {.Name = "CodigoEstab", .Type = T::Integer},    {.Name = "Descrisao", .Type = T::Text},
                    {.Name = "NumeroBem", .Type = T::Integer},      {.Name = "Adicao", .Type = T::Integer},
                    {.Name = "DataAquisicao", .Type = T::Date},     {.Name = "NumeroChapeira", .Type = T::Text},
                    {.Name = "SITUACAO", .Type = T::Integer},       {.Name = "CONTACTB", .Type = T::Integer},
                    {.Name = "CODIGOCENTROCUSTO", .Type = T::Integer}, {.Name = "CODIGOLOCALFISICO", .Type = T::Integer},
                    {.Name = "Quantidade", .Type = T::Float},       {.Name = "Valor", .Type = T::Float},
                    {.Name = "ValorSocietario", .Type = T::Float},  {.Name = "ValorJusto", .Type = T::Float},
                    {.Name = "EncargoFiscalMes", .Type = T::Float}, {.Name = "EncargoSocietarioMes", .Type = T::Float},
                    {.Name = "EncargoJustoMes", .Type = T::Float},  {.Name = "EncargoFiscal", .Type = T::Float},
                    {.Name = "EncargoSocietario", .Type = T::Float}, {.Name = "EncargoJusto", .Type = T::Float},
                    {.Name = "PercentualEncargo", .Type = T::Float}});
    const Filtros f{.Empresas = std::string(empresas), .Estabs = std::string(estabs), .Contas = std::string(contas),
                    .Centros = std::string(centros), .Locais = std::string(locais), .NumeroBem = numeroBem};
    for (const Posicao& p : Posicoes(context, fimMes, fimMes, f)) {
        ds->Append();
        ds->FieldByName("CodigoBem").SetAsInteger(p.Bem);
        ds->FieldByName("CodigoEmpresa").SetAsInteger(p.Empresa);
        ds->FieldByName("CodigoEstab").SetAsInteger(std::get<0>(p.Onde));
        ds->FieldByName("Descrisao").SetAsString(p.Descricao);
        ds->FieldByName("NumeroBem").SetAsInteger(p.Numero);
        ds->FieldByName("Adicao").SetAsInteger(p.Adicao);
        ds->FieldByName("DataAquisicao").SetValue(p.Aquisicao);
        ds->FieldByName("NumeroChapeira").SetAsString(p.Chapeira);
        ds->FieldByName("SITUACAO").SetAsInteger(p.Situacao);
        ds->FieldByName("CONTACTB").SetAsInteger(std::get<1>(p.Onde));
        // A 0 means that the place has no cost centre, so the field is left unset instead of
        // showing a code 0. The location follows the same rule.
        if (std::get<2>(p.Onde) != 0) ds->FieldByName("CODIGOCENTROCUSTO").SetAsInteger(std::get<2>(p.Onde));
        if (std::get<3>(p.Onde) != 0) ds->FieldByName("CODIGOLOCALFISICO").SetAsInteger(std::get<3>(p.Onde));
        ds->FieldByName("Quantidade").SetAsFloat(p.Quantidade);
        // "Valor" is the fiscal value, which is the sum of the place's allocations.
        SetCentavos(*ds, "Valor", p.ValorLivro[F]);
        SetCentavos(*ds, "ValorSocietario", p.ValorLivro[S]);
        SetCentavos(*ds, "ValorJusto", p.ValorLivro[J]);
        SetCentavos(*ds, "EncargoFiscalMes", p.Mes[F]);
        SetCentavos(*ds, "EncargoSocietarioMes", p.Mes[S]);
        SetCentavos(*ds, "EncargoJustoMes", p.Mes[J]);
        SetCentavos(*ds, "EncargoFiscal", p.Total[F]);
        SetCentavos(*ds, "EncargoSocietario", p.Total[S]);
        SetCentavos(*ds, "EncargoJusto", p.Total[J]);
        ds->FieldByName("PercentualEncargo").SetAsFloat(p.Taxa);
        ds->Post();
    }
    ds->First();
    return ds;
}

// Selects its assets with the same call to Posicoes as ListaBensAtivosPeriodo, so for equal
// arguments the documents belong to the assets of that list.
std::unique_ptr<kestro::TnClientDataSet>
TOvexListasConsultas::ListaDocumentoFisBensAtivosPeriodo(kestro::app::Context& context, Date fimMes,
                                                         std::string_view empresas, std::string_view estabs,
                                                         std::string_view contas, std::string_view centros,
                                                         std::string_view locais, std::int64_t numeroBem) {
    auto ds = Nova("cdsDocumentosBensAtivos", {{.Name = "CODIGOBEM", .Type = TnFieldType::Integer},
                                               {.Name = "NUMERONF", .Type = TnFieldType::Integer},
                                               {.Name = "NOMEPESSOA", .Type = TnFieldType::Text}});
    const Filtros f{.Empresas = std::string(empresas), .Estabs = std::string(estabs), .Contas = std::string(contas),
                    .Centros = std::string(centros), .Locais = std::string(locais), .NumeroBem = numeroBem};
    std::set<std::int64_t> bens;
    // The set reduces the places to assets: one held at three places has its documents listed
    // once, not three times.
    for (const Posicao& p : Posicoes(context, fimMes, fimMes, f)) bens.insert(p.Bem);
    // Without assets the caller still gets a data set with its fields, just no rows.
    if (bens.empty()) return ds;
    // A document whose issuer is no longer registered is still the asset's purchase.
    auto docs = context.Db().ExecutarSQL(
        "select D.CODIGOBEM, L.NUMERONF, P.NOMEPESSOA from PATBEMDOCUMENTOFISCAL D join PATBEM B on B.CODIGOBEM = "
        "D.CODIGOBEM join LCTODOCUMENTOFISCAL L on L.CODIGODOCUMENTOFISCAL = D.CODIGODOCUMENTOFISCAL left join "
        "PESSOA P on P.CODIGOPESSOA = L.CODIGOPESSOA where D.TIPODOCUMENTO = 0" +
        Filtro("B.CODIGOEMPRESA", empresas) + " order by D.CODIGOBEM, L.NUMERONF");
    for (docs->First(); !docs->Eof(); docs->Next()) {
        // The SQL limits the documents by company; the remaining selections take effect here,
        // through the assets already chosen.
        if (!bens.count(docs->Field(0).AsInteger())) continue;
        ds->Append();
        ds->FieldByName("CODIGOBEM").SetValue(docs->Field(0));
        ds->FieldByName("NUMERONF").SetValue(docs->Field(1));
        ds->FieldByName("NOMEPESSOA").SetValue(docs->Field(2));
        ds->Post();
    }
    ds->First();
    return ds;
}

namespace {

// What the charges are grouped by. It selects both the grouping column and the plan table the
// texts are read from.
enum class Alocacao { Conta, Centro, Local };

// Sums the charges of TIPOENCARGO 1 of one month by company and allocation code, and by account as
// well when asked. The company is part of the grouping but not of the output, so a code used in
// two companies gives two rows with the same CodigoAlocacao.
std::unique_ptr<kestro::TnClientDataSet> ListaEncargos(kestro::app::Context& context, Alocacao tipo, Date data,
                                                       std::string_view empresas, std::string_view estabs,
                                                       std::string_view codigos, int tipoConfiguracao, int tipoLivro,
                                                       bool relacionar) {
    using T = TnFieldType;
    auto ds = Nova("cdsEncargosPeriodo", {{.Name = "CodigoAlocacao", .Type = T::Integer},
                                          {.Name = "CLASSIF", .Type = T::Text},
                                          {.Name = "Valor", .Type = T::Float},
                                          {.Name = "contactb", .Type = T::Integer},
                                          {.Name = "DESCRISAOCONTA", .Type = T::Text},
                                          {.Name = "DESCRISAO", .Type = T::Text},
                                          {.Name = "TIPO", .Type = T::Integer}});
    // A column name cannot be bound as a parameter, so it is put into the text; it comes from
    // these three constants and not from the caller.
    const char* coluna = tipo == Alocacao::Conta ? "E.CONTACTB" : tipo == Alocacao::Centro ? "E.CODIGOCENTROCUSTO"
                                                                                           : "E.CODIGOLOCALFISICO";
    // Relating to accounts adds nothing when the grouping is already by account. When it is off,
    // the query selects a constant 0 in the account's place, which keeps the sum in the fourth
    // column and "group by 1, 2, 3" unchanged.
    const bool porConta = relacionar && tipo != Alocacao::Conta;
    // With tipoLivro 0 the fiscal book is read and tipoConfiguracao has no effect; any other value
    // reads the book that tipoConfiguracao names.
    std::string livro = tipoLivro == 0 ? " and E.TIPODEPRECIACAO = 1"
                                       : " and E.TIPODEPRECIACAO <> 1 and E.TIPOCONFIGURACAO = :TIPOCONFIGURACAO";
    // Any day stands for its whole month: 15 March covers charges that end from 1 to 31 March.
    kestro::db::NamedParams params{{"INICIO", kestro::StartOfTheMonth(data)}, {"FIM", kestro::EndOfTheMonth(data)}};
    // Bound just when the text above contains the placeholder, so that parameters and SQL agree.
    if (tipoLivro != 0) params.push_back({"TIPOCONFIGURACAO", tipoConfiguracao});
    // A charge without the code (a place without cost centre) belongs to no item of the plan.
    const std::string sql = std::string("select E.CODIGOEMPRESA, ") + coluna + (porConta ? ", E.CONTACTB" : ", 0") +
                            ", sum(E.VALOR) from PATENCCONTACONTABIL E where E.TIPOENCARGO = 1 and E.DATAFINAL "
                            "between :INICIO and :FIM and " + coluna + " is not null and " + coluna + " <> 0" + livro +
                            Filtro("E.CODIGOEMPRESA", empresas) + Filtro("E.CODIGOESTAB", estabs) +
                            Filtro(coluna, codigos) + " group by 1, 2, 3 order by 1, 2, 3";
    auto rs = context.Db().ExecutarSQL(sql, params);
    kestro::db::Database& db = context.Db();
    // The allocation kind is part of the key because account 10 and cost centre 10 of one company
    // are different items.
    std::map<std::tuple<int, std::int64_t, int>, std::pair<std::string, std::string>> cache;
    const auto plano = [&](int empresa, std::int64_t codigo, Alocacao a) -> const std::pair<std::string, std::string>& {
        auto [it, novo] = cache.try_emplace({empresa, codigo, int(a)});
        if (!novo) return it->second;
        // Table, columns and key column are chosen by the same kind and must stay in step. The
        // query returns the classification first and the description second, the order of the
        // cached pair.
        const char* tabela = a == Alocacao::Conta ? "PLANOESPEC" : a == Alocacao::Centro ? "CENTROCUSTO" : "LOCALFISICO";
        const char* cols = a == Alocacao::Conta    ? "CLASSIFCONTA, DESCRCONTA"
                           : a == Alocacao::Centro ? "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO"
                                                   : "CLASSIFLOCALFISICO, DESCRLOCALFISICO";
        const char* chave = a == Alocacao::Conta ? "CONTACTB" : a == Alocacao::Centro ? "CODIGOCENTROCUSTO" : "CODIGOLOCALFISICO";
        auto r = db.ExecutarSQL(std::string("select ") + cols + " from " + tabela +
                                    " where CODIGOEMPRESA = :EMPRESA and " + chave + " = :CODIGO",
                                {{"EMPRESA", empresa}, {"CODIGO", Value(static_cast<long long>(codigo))}});
        // A code missing from its plan keeps the empty pair made by try_emplace. That is cached
        // too, so it is not searched for again and its charges are still listed, with blank texts.
        if (!r->IsEmpty()) it->second = {r->Field(0).AsString(), r->Field(1).AsString()};
        return it->second;
    };
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const int empresa = int(rs->Field(0).AsInteger());
        const std::int64_t codigo = rs->Field(1).AsInteger();
        ds->Append();
        ds->FieldByName("CodigoAlocacao").SetAsInteger(codigo);
        ds->FieldByName("CLASSIF").SetAsString(plano(empresa, codigo, tipo).first);
        // The sum was made on the database's amounts, so it is brought to two decimals here.
        ds->FieldByName("Valor").SetAsFloat(kestro::RoundValor(rs->Field(3).AsFloat(), 2));
        // Without the relation to accounts these four fields stay unset, the description of the
        // allocation item included; such a row carries the code, its classification and the value.
        if (porConta) {
            const std::int64_t conta = rs->Field(2).AsInteger();
            ds->FieldByName("contactb").SetAsInteger(conta);
            ds->FieldByName("DESCRISAOCONTA").SetAsString(plano(empresa, conta, Alocacao::Conta).second);
            ds->FieldByName("DESCRISAO").SetAsString(plano(empresa, codigo, tipo).second);
            ds->FieldByName("TIPO").SetAsInteger(2);
        }
        ds->Post();
    }
    ds->First();
    return ds;
}

} // namespace

// Passes false for the relation, as the account is already the grouping code; the account number
// is therefore found in CodigoAlocacao and not in contactb.
std::unique_ptr<kestro::TnClientDataSet>
TOvexListasConsultas::ListaEncargosContabeisPeriodo(kestro::app::Context& context, Date data, std::string_view empresas,
                                                    std::string_view estabs, std::string_view contas,
                                                    int tipoConfiguracao, int tipoLivro) {
    return ListaEncargos(context, Alocacao::Conta, data, empresas, estabs, contas, tipoConfiguracao, tipoLivro, false);
}

// With relacionar a cost centre is split by account: 60.00 in one account and 40.00 in another
// give two rows, while without it there is one row of 100.00.
std::unique_ptr<kestro::TnClientDataSet>
TOvexListasConsultas::ListaEncargosCentrosPeriodo(kestro::app::Context& context, Date data, std::string_view empresas,
                                                  std::string_view estabs, std::string_view centros,
                                                  int tipoConfiguracao, int tipoLivro, bool relacionar) {
    return ListaEncargos(context, Alocacao::Centro, data, empresas, estabs, centros, tipoConfiguracao, tipoLivro,
                         relacionar);
}

// Works as the cost centre list does, with the physical location as the grouping code.
std::unique_ptr<kestro::TnClientDataSet>
TOvexListasConsultas::ListaEncargosLocaisPeriodo(kestro::app::Context& context, Date data, std::string_view empresas,
                                                 std::string_view estabs, std::string_view locais,
                                                 int tipoConfiguracao, int tipoLivro, bool relacionar) {
    return ListaEncargos(context, Alocacao::Local, data, empresas, estabs, locais, tipoConfiguracao, tipoLivro,
                         relacionar);
}

// Sets the three books side by side for each place in force at the end of the period. Cost centre
// and location are not shown although they separate places, so an asset divided between two cost
// centres gives two rows with the same branch and account.
std::unique_ptr<kestro::TnClientDataSet> TOvexServicosEncargo::ListarEncargoComparativoDepreciacao(
    kestro::app::Context& context, std::string_view empresa, std::string_view estabs, std::string_view contas,
    Date periodoInicial, Date periodoFinal, std::string_view numerosBem) {
    using T = TnFieldType;
    auto ds = Nova("cdsComparativo", {{.Name = "CodigoBem", .Type = T::Integer},
                                      {.Name = "CodigoEstab", .Type = T::Integer},
                                      {.Name = "Descricao", .Type = T::Text},
                                      {.Name = "NumeroBem", .Type = T::Integer},
                                      {.Name = "Adicao", .Type = T::Integer},
                                      {.Name = "DataAquisicao", .Type = T::Date},
                                      {.Name = "ContaCtb", .Type = T::Integer},
                                      {.Name = "Valor", .Type = T::Float},
                                      {.Name = "ValorSocietario", .Type = T::Float},
                                      {.Name = "ValorJusto", .Type = T::Float},
                                      {.Name = "EncargoFiscal", .Type = T::Float},
                                      {.Name = "EncargoSocietario", .Type = T::Float},
                                      {.Name = "EncargoJusto", .Type = T::Float}});
    // The final date is widened to the end of its month, and places, values and charges are all
    // taken as of that day.
    const Date fim = kestro::EndOfTheMonth(periodoFinal);
    const Filtros f{.Empresas = std::string(empresa), .Estabs = std::string(estabs), .Contas = std::string(contas),
                    .Numeros = std::string(numerosBem)};
    // The cut is the day before the first month begins, so an asset that leaves during the period
    // is still compared. For a period starting on 10 April the cut is 31 March: sold on 31 March
    // is out, sold on 1 April stays if its place is still in force on the last day.
    for (const Posicao& p : Posicoes(context, fim, kestro::StartOfTheMonth(periodoInicial).AddDays(-1), f)) {
        ds->Append();
        ds->FieldByName("CodigoBem").SetAsInteger(p.Bem);
        ds->FieldByName("CodigoEstab").SetAsInteger(std::get<0>(p.Onde));
        ds->FieldByName("Descricao").SetAsString(p.Descricao);
        ds->FieldByName("NumeroBem").SetAsInteger(p.Numero);
        ds->FieldByName("Adicao").SetAsInteger(p.Adicao);
        ds->FieldByName("DataAquisicao").SetValue(p.Aquisicao);
        ds->FieldByName("ContaCtb").SetAsInteger(std::get<1>(p.Onde));
        SetCentavos(*ds, "Valor", p.ValorLivro[F]);
        SetCentavos(*ds, "ValorSocietario", p.ValorLivro[S]);
        SetCentavos(*ds, "ValorJusto", p.ValorLivro[J]);
        // These are the charges accumulated up to the end of the period, those from before its
        // start included, not the charges of the period alone.
        SetCentavos(*ds, "EncargoFiscal", p.Total[F]);
        SetCentavos(*ds, "EncargoSocietario", p.Total[S]);
        SetCentavos(*ds, "EncargoJusto", p.Total[J]);
        ds->Post();
    }
    ds->First();
    return ds;
}

} // namespace pack
