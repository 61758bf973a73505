/*
 * Calculates suggestions for legacy items and keeps their stored state and numbering consistent.
 * The charge and credit suggestions are pure calculations on their arguments, while the other
 * functions work through the context's database or data dictionary. Header codes come from one
 * generator, which the dictionary registration and ProximoCodigoObjeto both name, so the two ways
 * of numbering draw on the same sequence.
 */
#include "pack/antigo/ObjetoPat.h"

#include "kestro/app/Context.h"
#include "kestro/core/Numbers.h"
#include "kestro/data/DataDictionary.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"

#include <cmath>

namespace pack {

using kestro::Date;

// Adds a partial first month, charged by days, to the whole months up to the fiscal year. For
// 12000 at 10 % the life is 120 months and the monthly charge 100. Acquired on 15 April 2020 with
// the year starting on 1 January 2021, the item gets 16 of 30 days (53.33) and 8 whole months
// (800), 853.33 in all.
double SugerirEncargoAcumulado(double valor, double percentual, Date aquisicao, Date inicioExercicio) {
    if (!(aquisicao < inicioExercicio)) return 0;
    const double vidaUtilMeses = kestro::Dividir(100, percentual) * 12;
    const double mensal = kestro::Dividir(valor, vidaUtilMeses);
    const int diasMes = kestro::DaysInMonth(aquisicao.Year(), aquisicao.Month());
    double diario = 0;
    int dias = 0;
    if (diasMes < 30) {
        // A short month counts as thirty days, the last day as one.
        diario = mensal / 30;
        // In a 28-day February the 10th gives 31 - 10 = 21 days of 30 and the 1st a full month,
        // while the 28th counts as one day instead of three.
        dias = aquisicao.Day() == diasMes ? 1 : 31 - aquisicao.Day();
    } else {
        // Months of 30 or 31 days use their real length, the acquisition day included, so an
        // acquisition on the 1st is charged the full month.
        diario = mensal / diasMes;
        dias = diasMes - aquisicao.Day() + 1;
    }
    // Calendar months from the acquisition's to the one before the fiscal year, both counted:
    // the first is the partial month above.
    const int meses = kestro::MonthIndexDiff(aquisicao, inicioExercicio.AddDays(-1)) + 1;
    // The acquisition month is taken out of the whole months because its days are added
    // separately; the cap keeps an item older than its life at its own value.
    const double total = (meses - 1) * mensal + dias * diario;
    return total > valor ? valor : total;
}

// For rules 2 to 4 the starting month counts as the first, hence 11, 23 and 47 months added for
// 12, 24 and 48. Rule 2 from 15 March 2020 goes from 1 March to 1 February 2021 and ends on 28
// February 2021.
Date SugerirDataFinalCredito(int daconCredito, Date inicio, double percentual) {
    int meses = 0;
    switch (daconCredito) {
    case 2: meses = 11; break;
    case 3: meses = 23; break;
    case 4: meses = 47; break;
    case 6: {
        const double inteiro = std::trunc(percentual);
        // Halves go to the even neighbour (the default rounding mode).
        meses = inteiro == 0 ? 1200 : int(std::nearbyint(100 / inteiro)) * 12;
        // Rule 6 ends on a day, not at a month's end: 10 % from 15 March 2020 gives 14 March 2030.
        return kestro::IncMonth(inicio.AddDays(-1), meses);
    }
    default: return Date();
    }
    return kestro::EndOfTheMonth(kestro::IncMonth(kestro::StartOfTheMonth(inicio), meses));
}

bool VerificarDataObjeto(kestro::app::Context& context, int empresa, std::int64_t item, Date data) {
    const kestro::Value dataItem = context.Db().PegarValorCampo(
        "PATRIMONIOOBJCTB", "DATALCTOPAT", "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOPATRIMONIOOBJCTB = :ITEM",
        {{"CODIGOEMPRESA", empresa}, {"ITEM", kestro::Value(static_cast<long long>(item))}});
    // An item whose date is null passes as well; a date equal to the item's own is also accepted.
    if (dataItem.IsNull()) return true;
    return !(data < dataItem.AsDate());
}

std::string DescricaoItem(kestro::app::Context& context, int empresa, std::int64_t item) {
    auto ds = context.Db().ExecutarSQL(
        "select O.DESCRPATRIMONIO from PATRIMONIOOBJCTB P join PATRIMONIOOBJ O on O.CODIGOEMPRESA = P.CODIGOEMPRESA "
        "and O.CODIGOPATRIMONIOOBJ = P.CODIGOPATRIMONIOOBJ where P.CODIGOEMPRESA = :E and P.CODIGOPATRIMONIOOBJCTB = :I",
        {{"E", empresa}, {"I", kestro::Value(static_cast<long long>(item))}});
    // A missing item and a null description both come back as an empty string.
    if (ds->IsEmpty()) return {};
    ds->First();
    return ds->Field(0).IsNull() ? std::string() : ds->Field(0).AsString();
}

std::int64_t ProximoCodigoObjeto(kestro::app::Context& context, int empresa, bool conferir) {
    kestro::db::Database& db = context.Db();
    std::int64_t codigo = db.PegarProximaSequence("GEN_CODIGOPATRIMONIOOBJ");
    if (!conferir) return codigo;
    // The highest code is looked up within the company, though the generator is shared by all of
    // them; a company without headers counts as 0.
    const std::int64_t maior = db.PegarValorCampo("PATRIMONIOOBJ", "max(CODIGOPATRIMONIOOBJ)",
                                                  "CODIGOEMPRESA = :CODIGOEMPRESA", {{"CODIGOEMPRESA", empresa}})
                                   .AsInteger(0);
    if (codigo <= maior) {
        // gen_id adds the step and returns the new value. With code 5 drawn and 20 the highest in
        // use, the step is 16 and the result 21. If another connection drew a code in between, the
        // result is simply higher, so it must be taken from the query and not worked out here.
        const std::unique_ptr<kestro::db::SQLDataSet> salto = db.ExecutarSQL(
            "select gen_id(GEN_CODIGOPATRIMONIOOBJ, cast(:PASSO as bigint)) from RDB$DATABASE",
            {{"PASSO", kestro::Value(static_cast<long long>(maior - codigo + 1))}});
        codigo = salto->Row(0)[0].AsInteger();
    }
    return codigo;
}

// Recalculates the flag from the stored rows instead of adjusting it, so it has to run after the
// write-offs or split items have been inserted or deleted. Cancelling the last write-off brings
// the flag back to "0" in this way.
void AtualizaBaixaObjCtb(kestro::app::Context& context, int empresa, std::int64_t item) {
    kestro::db::Database& db = context.Db();
    const kestro::db::NamedParams chave{{"E", empresa}, {"I", kestro::Value(static_cast<long long>(item))}};
    const kestro::Values baixas = db.PegarValoresCampo(
        "PATRIMONIOOBJBAIXA", "count(*), coalesce(sum(VALORBAIXA), 0)",
        "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I", chave);
    const kestro::Value valor =
        db.PegarValorCampo("PATRIMONIOOBJCTB", "VALORPATRIMONIO", "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I", chave);
    // An item that is missing or has no value is left as it is.
    if (valor.IsNull()) return;
    // The count keeps an item worth zero without write-offs from passing as fully written off.
    // Comparing in cents keeps fractions of a sum from leaving a false rest.
    const bool semResto = baixas[0].AsInteger() > 0 &&
                          kestro::EmCentavos(valor.AsFloat()) - kestro::EmCentavos(baixas[1].AsFloat()) <= 0;
    const bool dividido = db.PegarTemRegistro("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB",
                                              "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTBORI = :I and TIPOENTRADA = 2",
                                              chave);
    db.UpDateValorCampo("PATRIMONIOOBJCTB", "BAIXADO", kestro::Value(semResto || dividido ? "1" : "0"),
                        "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I", chave);
}

void RegistrarDicionarioObjetos(kestro::app::Context& context) {
    using kestro::TnDataType;
    using kestro::TnNumeracao;
    kestro::TnDataDictionary& dicionario = context.Singleton<kestro::TnDataDictionary>();
    // Every writer of headers takes its codes from the one generator.
    dicionario.RegistrarDicionario({.Name = "CODIGOPATRIMONIOOBJ",
                                    .Type = TnDataType::Integer64,
                                    .Size = 10,
                                    .Caption = "Código do Objeto",
                                    .Numeracao = TnNumeracao::Generator,
                                    .Generator = "GEN_CODIGOPATRIMONIOOBJ"},
                                   DonoDicionarioObjetos);
    // Item codes are numbered per company, so the lookup has to match company and item together.
    dicionario.RegistrarDicionario({.Name = "CODIGOPATRIMONIOOBJCTB",
                                    .Type = TnDataType::Integer64,
                                    .Size = 10,
                                    .Caption = "Item",
                                    .LookupClass = "TOvexDCPatrimonioObjCtb",
                                    .LookupLink = "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB",
                                    .Numeracao = TnNumeracao::ProximoCodigo},
                                   DonoDicionarioObjetos);
}

} // namespace pack
