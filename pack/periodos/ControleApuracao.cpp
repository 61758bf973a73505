/*
 * Tests dates against the calculated months in PERIODOAPURADOPAT and adds or removes those month
 * rows. One existence query, whose flag chooses between a month's end and its start, serves most
 * date tests; the data set check feeds it the row's date and company and inverts the answer.
 * Nothing is kept in memory, so each call asks the database and sees what the same transaction
 * wrote before.
 */
#include "pack/periodos/ControleApuracao.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"

namespace pack {

using kestro::Date;
using kestro::Value;

// With January to March recorded, 15 March gives true under flag true, since March ends on the
// 31st, and false under flag false, since no month starts later.
bool TOvexDMControleApuracao::ProcurarApuracao(int empresa, Date data, bool flag) const {
    const char* where = flag ? "CODIGOEMPRESA = :CODIGOEMPRESA and DATAFINAL >= :DATA"
                             : "CODIGOEMPRESA = :CODIGOEMPRESA and DATAINICIAL > :DATA";
    return FContext.Db().PegarTemRegistro("PERIODOAPURADOPAT", "DATAINICIAL", where,
                                          {{"CODIGOEMPRESA", empresa}, {"DATA", Value(data)}});
}

// Two ranges overlap when each starts no later than the other ends: 20 March to 5 April meets the
// row of 1 to 31 March.
bool TOvexDMControleApuracao::TemAlgumaApuracao(int empresa, Date de, Date ate) const {
    return FContext.Db().PegarTemRegistro(
        "PERIODOAPURADOPAT", "DATAINICIAL",
        "CODIGOEMPRESA = :CODIGOEMPRESA and DATAINICIAL <= :ATE and DATAFINAL >= :DE",
        {{"CODIGOEMPRESA", empresa}, {"ATE", Value(ate)}, {"DE", Value(de)}});
}

bool TOvexDMControleApuracao::CarregarPosterior(int empresa, Date data, bool flag) const {
    return ProcurarApuracao(empresa, data, flag);
}

bool TOvexDMControleApuracao::ValidarDataApuracao(const kestro::TnClientDataSet& ds, std::string_view campo,
                                                  bool flag) const {
    const kestro::TnField& field = ds.FieldByName(campo);
    if (field.IsNull()) return true;
    // A row without the field, or with it null, takes the global company; text there that is not a
    // number becomes company 0.
    int empresa = 0;
    if (const kestro::TnField* e = ds.FindField("CODIGOEMPRESA"); e && !e->IsNull()) empresa = int(e->AsInteger());
    else empresa = int(kestro::StrToIntDef(FContext.GetGlobals().ExternalVar("gCodigoEmpresa"), 0));
    return !ProcurarApuracao(empresa, field.AsDate(), flag);
}

void TOvexDMControleApuracao::InserirPeriodoApuradoBD(int empresa, Date inicio, Date fim) {
    const kestro::DateTime agora = FContext.GetClock().Now();
    const long long usuario = FContext.GetGlobals().CodigoUsuario();
    // Only month starts are compared with fim, so 15 January to 10 March writes three whole
    // months. Matching on company and start rewrites a month already there instead of duplicating
    // it.
    for (Date mes = kestro::StartOfTheMonth(inicio); mes <= fim; mes = kestro::IncMonth(mes)) {
        FContext.Db().ExecutarSQLDireto(
            "update or insert into PERIODOAPURADOPAT (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, "
            "DATAHORAUSUARIO) values (:CODIGOEMPRESA, :DATAINICIAL, :DATAFINAL, :CODIGOUSUARIO, :DATAHORAUSUARIO) "
            "matching (CODIGOEMPRESA, DATAINICIAL)",
            {{"CODIGOEMPRESA", empresa},
             {"DATAINICIAL", Value(mes)},
             {"DATAFINAL", Value(kestro::EndOfTheMonth(mes))},
             {"CODIGOUSUARIO", Value(usuario)},
             {"DATAHORAUSUARIO", Value(agora)}});
    }
}

void TOvexDMControleApuracao::LimparApuracaoBD(int empresa, Date inicio, Date fim, int tipo) {
    if (tipo != 3) throw kestro::Exception("Tipo de período não suportado.");
    // The end is compared with each month's first day, so a fim of 10 March removes March whole.
    FContext.Db().ExecutarSQLDireto("delete from PERIODOAPURADOPAT where CODIGOEMPRESA = :CODIGOEMPRESA and "
                                    "DATAINICIAL between :INICIO and :FIM",
                                    {{"CODIGOEMPRESA", empresa},
                                     {"INICIO", Value(kestro::StartOfTheMonth(inicio))},
                                     {"FIM", Value(fim)}});
}

TOvexDMControleApuracao& ControleApuracao(kestro::app::Context& context) {
    return context.Singleton<TOvexDMControleApuracao>();
}

} // namespace pack
