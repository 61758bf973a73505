/*
 * Turns a chart account into the analytic accounts it stands for: one lookup finds its type and
 * classification, and a second query collects the accounts below it for MontarInclusao to write as
 * text.
 */
#include "kestro/db/PlanoContas.h"

#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Inclusao.h"

namespace kestro::db {

std::string PegarContasAnaliticas(Database& db, std::int64_t empresa, std::int64_t conta) {
    Values account = db.PegarValoresCampo("PLANOESPEC", "CLASSIFCONTA, TIPOCONTA",
                                          "CODIGOEMPRESA = :EMPRESA and CONTACTB = :CONTA",
                                          {{"EMPRESA", empresa}, {"CONTA", conta}});
    if (account[0].IsNull() && account[1].IsNull()) return std::string();
    if (account[1].AsInteger() == 2) return std::to_string(conta);
    const std::string classif = Trim(account[0].AsString());
    // An empty classification would leave a bare "." as prefix. The dot added below keeps siblings
    // out: "1.1." matches "1.1.01" but neither "1.10" nor "1.1" itself.
    if (classif.empty()) return std::string();
    // "starting with" takes the text as it is: no wildcard of LIKE can widen the match.
    auto rows = db.ExecutarSQL("select CONTACTB from PLANOESPEC where CODIGOEMPRESA = :EMPRESA and TIPOCONTA = 2 "
                               "and CLASSIFCONTA starting with :PREFIXO order by CONTACTB",
                               {{"EMPRESA", empresa}, {"PREFIXO", classif + "."}});
    Values contas;
    for (rows->First(); !rows->Eof(); rows->Next()) contas.push_back(rows->Field(0));
    return MontarInclusao(contas);
}

} // namespace kestro::db
