#include "pack/config/InserirOuAtualizarJobCadastroPadrao.h"

#include "kestro/app/Context.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"

namespace pack {

const std::vector<JobCadastroPadrao>& TnInserirOuAtualizarJobCadastroPadrao::Jobs() {
    // The posting run is the one process of the module that behaves differently in job mode.
    static const std::vector<JobCadastroPadrao> jobs{
        {"TOvexDPContabilizarBem", "Contabilização dos Movimentos"},
    };
    return jobs;
}

void TnInserirOuAtualizarJobCadastroPadrao::Executar(kestro::app::Context& context) {
    kestro::db::Database& db = context.Db();
    kestro::db::TransactionGuard transaction(db);
    // The update sets only the description: PARAMETROS stays as the user left it.
    for (const JobCadastroPadrao& job : Jobs())
        db.ExecutarSQLDireto(
            "update or insert into JOBCADASTRO (NOMECLASSE, DESCRICAO) values (:NOMECLASSE, :DESCRICAO)"
            " matching (NOMECLASSE)",
            {{"NOMECLASSE", job.NomeClasse}, {"DESCRICAO", job.Descricao}});
    transaction.Commit();
}

} // namespace pack
