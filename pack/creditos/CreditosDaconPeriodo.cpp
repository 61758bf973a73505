/*
 * Lists the monthly DACON credits of assets as typed rows for a report or grid. One query does
 * nearly all the work: it joins the credit rows of the month with their asset and its credit
 * settings, adds the total appropriated so far and the ledger account, and applies the optional
 * selection texts. The loop then copies each record into a struct and, when grouping is asked for,
 * folds it into the previous one. That folding relies on the order the query delivers, so the sort
 * and the loop have to be changed together.
 */
#include "pack/creditos/OvexServicosDACON.h"

#include "kestro/app/Context.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"

namespace pack {

namespace {

// A blank selection adds no condition, so it means no restriction. Otherwise the fragment is
// appended straight after a finished condition, which is why it has to bring its own connective.
std::string Filtro(std::string_view coluna, std::string_view texto) {
    const std::string t = kestro::Trim(texto);
    return t.empty() ? std::string() : kestro::db::FilterInterval(coluna, t);
}

} // namespace

std::vector<TCreditoDaconPeriodo>
TOvexServicosDACON::CreditosDaconPeriodo(kestro::app::Context& context, std::string_view empresas,
                                         std::string_view estabs, kestro::Date periodo, std::string_view contas,
                                         std::string_view regras, std::string_view bens, std::string_view csts,
                                         std::string_view apuracoes, bool agrupar) {
    // These conditions go inside the inner query, where the aliases B, R and G exist.
    std::string onde = Filtro("B.CODIGOEMPRESA", empresas) + Filtro("R.CODIGOESTAB", estabs) +
                       Filtro("G.TIPODACONCREDITO", regras) + Filtro("R.CODIGOBEM", bens) +
                       Filtro("G.TIPOAPURACAO", apuracoes);
    // A row qualifies when either of its two codes matches: with "50", a row with PIS 50 and
    // COFINS 70 stays. The parentheses keep the "or" from undoing the conditions before it, and
    // the connective is written here because both fragments sit inside them.
    if (!kestro::Trim(csts).empty())
        onde += " and (" + kestro::db::FilterInterval("R.CDSITUATRIBUTPIS", kestro::Trim(csts), kestro::db::FilterKind::Numerico,
                                                     kestro::db::FilterMode::Isolado) +
                " or " +
                kestro::db::FilterInterval("R.CDSITUATRIBUTCOFINS", kestro::Trim(csts), kestro::db::FilterKind::Numerico,
                                           kestro::db::FilterMode::Isolado) +
                ")";
    // Any day of the month will do: 15 March selects 1 to 31 March, both ends included.
    const kestro::Date inicio = kestro::StartOfTheMonth(periodo);
    const kestro::Date fim = kestro::EndOfTheMonth(periodo);
    // The account of the branch's place at the month's end; a branch left that month keeps its last one.
    const std::string conta =
        "coalesce((select first 1 C.CONTACTB from PATBEMCONTACONTABIL C where C.CODIGOBEM = R.CODIGOBEM and "
        "C.CODIGOESTAB = R.CODIGOESTAB and C.DATAINICIAL <= :FIM1 and (C.DATAFINAL is null or C.DATAFINAL = :ZERO "
        "or C.DATAFINAL >= :FIM2) order by C.CODIGOBEMCONTACONTABIL), (select first 1 C.CONTACTB from "
        "PATBEMCONTACONTABIL C where C.CODIGOBEM = R.CODIGOBEM and C.CODIGOESTAB = R.CODIGOESTAB order by "
        "C.DATAINICIAL desc, C.CODIGOBEMCONTACONTABIL desc))";
    // The account is a computed column, so its filter can only be applied in the outer select; "1
    // = 1" gives that optional filter a clause to attach to. The running total is correlated on
    // the asset alone, so it covers all its branches and earlier periods whatever filters are set.
    // Both joins are inner: an asset with no settings row does not appear.
    auto rs = context.Db().ExecutarSQL(
        "select * from (select B.CODIGOEMPRESA, B.CODIGOBEM, B.DESCRISAO, B.NUMEROBEM, B.ADICAO, B.DATAAQUISICAO, "
        "B.VALOR, G.BASECALCULO, G.TIPODACONCREDITO, R.CODIGOESTAB, R.PARCELA, R.PERIODO, R.QUOTAMENSAL, R.VALORPIS, "
        "R.VALORCOFINS, R.CDSITUATRIBUTPIS, R.CDSITUATRIBUTCOFINS, (select sum(X.QUOTAMENSAL) from PATCREDITODACON X "
        "where X.CODIGOBEM = R.CODIGOBEM and X.PERIODO <= R.PERIODO) as TOTALAPROPRIADO, " +
            conta +
            " as CONTACTB from PATCREDITODACON R join PATBEM B on B.CODIGOBEM = R.CODIGOBEM join PATCFGDACON G on "
            "G.CODIGOBEM = R.CODIGOBEM where R.PERIODO between :INICIO and :FIM" +
            onde + ") Q where 1 = 1" + Filtro("Q.CONTACTB", contas) +
            " order by Q.TIPODACONCREDITO, Q.CODIGOEMPRESA, Q.CODIGOESTAB, Q.CONTACTB, Q.DESCRISAO, Q.CODIGOBEM, "
            "Q.PARCELA",
        {{"INICIO", inicio}, {"FIM", fim}, {"FIM1", fim}, {"FIM2", fim}, {"ZERO", kestro::Date()}});
    std::vector<TCreditoDaconPeriodo> out;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        TCreditoDaconPeriodo c;
        c.CodigoEmpresa = int(rs->FieldByName("CODIGOEMPRESA").AsInteger());
        c.CodigoBem = rs->FieldByName("CODIGOBEM").AsInteger();
        c.Descricao = rs->FieldByName("DESCRISAO").AsString();
        c.NumeroBem = rs->FieldByName("NUMEROBEM").AsInteger();
        c.Adicao = int(rs->FieldByName("ADICAO").AsInteger());
        c.DataAquisicao = rs->FieldByName("DATAAQUISICAO");
        c.Valor = rs->FieldByName("VALOR").AsFloat();
        // A missing calculation base is reported as zero.
        c.BaseCalculo = rs->FieldByName("BASECALCULO").IsNull() ? 0 : rs->FieldByName("BASECALCULO").AsFloat();
        c.TipoDaconCredito = int(rs->FieldByName("TIPODACONCREDITO").AsInteger());
        c.CodigoEstab = int(rs->FieldByName("CODIGOESTAB").AsInteger());
        c.Parcela = int(rs->FieldByName("PARCELA").AsInteger());
        c.Periodo = rs->FieldByName("PERIODO").AsDate();
        c.QuotaMensal = rs->FieldByName("QUOTAMENSAL").AsFloat();
        c.ValorPis = rs->FieldByName("VALORPIS").AsFloat();
        c.ValorCofins = rs->FieldByName("VALORCOFINS").AsFloat();
        c.CstPis = rs->FieldByName("CDSITUATRIBUTPIS");
        c.CstCofins = rs->FieldByName("CDSITUATRIBUTCOFINS");
        // The sum is null only when no quota up to this period has a value; it then counts as
        // zero.
        c.TotalApropriado = rs->FieldByName("TOTALAPROPRIADO").IsNull() ? 0 : rs->FieldByName("TOTALAPROPRIADO").AsFloat();
        c.ContaCtb = rs->FieldByName("CONTACTB");
        c.ParcelasApropriadas = c.Parcela;
        // Only the last output row is compared, which suffices because the sort puts the
        // instalments of one asset and branch next to each other. Quotas of 100.00 and 50.25
        // become one row of 150.25.
        if (agrupar && !out.empty() && out.back().CodigoBem == c.CodigoBem && out.back().CodigoEstab == c.CodigoEstab) {
            TCreditoDaconPeriodo& a = out.back();
            // Rounding after each addition keeps binary fractions from building up over many
            // instalments. Fields not summed here keep the values of the first row, the one with
            // the lowest instalment.
            a.QuotaMensal = kestro::RoundValor(a.QuotaMensal + c.QuotaMensal, 2);
            a.ValorPis = kestro::RoundValor(a.ValorPis + c.ValorPis, 2);
            a.ValorCofins = kestro::RoundValor(a.ValorCofins + c.ValorCofins, 2);
            continue;
        }
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace pack
