/*
 * Rewrites the classifications of a company's physical locations to fit new group masks, then
 * stores those masks in CFGLOCALFISICO. Executar reads the current masks, lets NovasMascaras check
 * the ones typed in, selects the locations of the affected groups and asks for confirmation.
 * Regravar then does the writing in a single transaction, so classifications and masks change
 * together. An array of nine strings links the steps: index n - 1 belongs to group n, and an empty
 * entry means that group is left alone.
 */
#include "planos/OvexDPAlterarClassifPlanoLocalFisico.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Classificacao.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/Transaction.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

#include <set>
#include <vector>

namespace ovex {

using kestro::TnParamKind;

void TOvexDPAlterarClassifPlanoLocalFisico::GerarPrincAction(kestro::app::ActionList& list,
                                                             const kestro::app::ModuleSet& modules,
                                                             kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPAlterarClassifPlanoLocalFisico");
    a.Category = "15 Utilitários\\101 Local Físico";
    a.Caption = "Alterar Estrutura do Plano de Contas do Local Físico";
    a.MenuIndex = 1;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPAlterarClassifPlanoLocalFisico::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Alterar Estrutura do Plano de Contas do Local Físico");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Required = true, .Order = 0});
    // The mask parameters are optional, and a blank one leaves its group as it is. NovasMascaras
    // builds the same names from n, so the prefix must match in both places.
    for (int n = 1; n <= 9; ++n)
        p.AddParam({.Alias = "pNewMascGrupo" + std::to_string(n),
                    .Caption = "Nova Máscara Grupo " + std::to_string(n),
                    .Kind = TnParamKind::Texto,
                    .Order = n});
}

void TOvexDPAlterarClassifPlanoLocalFisico::DataModuleCreate() {
    SetMsgExibir(true);
    SetNaoCriarTrans(true); // the rewrite is one transaction of its own
}

// Returns the masks to apply, with blanks for groups that stay unchanged. An invalid mask aborts
// the whole run, whereas one equal to the current mask only brings a warning. At least one entry
// of the result is filled, or the method throws; Executar relies on that when it builds its
// condition.
std::array<std::string, 9> TOvexDPAlterarClassifPlanoLocalFisico::NovasMascaras(const pack::MascarasGrupo& atuais) {
    std::array<std::string, 9> novas;
    bool alguma = false;
    for (int n = 1; n <= 9; ++n) {
        const std::string nova = kestro::Trim(Param("pNewMascGrupo" + std::to_string(n)));
        if (nova.empty()) continue;
        // Thirty is also the size of CLASSIFLOCALFISICO. The length is counted in characters, not
        // bytes.
        if (kestro::Utf8Length(nova) > 30)
            throw kestro::Exception(fmt::format("A Nova Máscara Grupo {} ultrapassou o limite de caracteres "
                                                "permitidos!\r\nInforme uma máscara com até trinta caracteres.",
                                                n));
        // The first level must be a single digit followed by a dot, because that digit is the
        // group number, 1 to 9. A mask starting "99." fails, and so does a lone "9".
        if (!kestro::ValidarMascaraPlanoContas(nova) || nova.compare(0, 2, "9.") != 0)
            throw kestro::Exception(fmt::format("Alteração cancelada! Formato da Nova Máscara Grupo {} inválido.", n));
        // Skipping leaves the entry empty, so the locations of this group are neither selected nor
        // rewritten.
        if (kestro::SameText(nova, atuais[std::size_t(n - 1)])) {
            Msg(kestro::ntMsgAviso,
                fmt::format("Formato da Nova Máscara Grupo {} igual ao formato da máscara que está sendo "
                            "utilizada.\r\nAs classificações que utilizam esta máscara não serão processadas.",
                            n));
            continue;
        }
        novas[std::size_t(n - 1)] = nova;
        alguma = true;
    }
    if (!alguma) throw kestro::Exception("Processo cancelado! Máscaras iguais ou não informadas.");
    return novas;
}

void TOvexDPAlterarClassifPlanoLocalFisico::Regravar(int empresa, const std::array<std::string, 9>& novas,
                                                     kestro::db::SQLDataSet& linhas) {
    kestro::db::Database& db = GetContext().Db();
    kestro::TnFraProgresso& progresso = GetProgresso();
    // The destructor removes the progress display on every way out of the method, including the
    // exception thrown from the catch block.
    struct FimProgresso {
        TOvexDPAlterarClassifPlanoLocalFisico& P;
        ~FimProgresso() { P.ProgressoDestruir(); }
    } fimProgresso{*this};
    progresso.MostrarSimples();
    progresso.ConfigurarProgressoTotal(linhas.RecordCount());
    progresso.SetTextoTotal("Alterando estrutura do plano de contas do Local Físico...");
    TempoInicio();
    int contas = 0;
    try {
        // The guard lives inside the try block, so it is already destroyed when the catch block
        // builds its message.
        kestro::db::TransactionGuard transacao(db);
        // Two classifications that become one would break the tree: refused before any write.
        std::set<std::string> novasClassificacoes;
        // Each row is converted, checked and updated in turn, so a failed check may follow updates
        // of earlier rows. Those belong to the same transaction, and the exception skips Commit.
        for (linhas.First(); !linhas.Eof(); linhas.Next()) {
            const std::string velha = kestro::Trim(linhas.FieldByName("CLASSIFLOCALFISICO").AsString());
            // Groups count from 1 and the array from 0: a location of group 3 takes its mask from
            // novas[2].
            const std::string mascara = novas[std::size_t(pack::GrupoDaClassificacao(velha) - 1)];
            const std::string nova = kestro::FormatarClassificacao(mascara, velha);
            // The new text must keep the depth of the old one; otherwise the location would move
            // to another level of the tree.
            if (!pack::MesmosNiveis(velha, nova))
                throw kestro::Exception(fmt::format("Alteração cancelada! Incompatibilidade entre o nível da "
                                                    "classificação velha {} com o nível da classificação nova {}.",
                                                    velha, nova));
            // insert reports false when an earlier row already produced this classification, which
            // happens when a mask is too narrow to keep two locations apart.
            if (!novasClassificacoes.insert(nova).second)
                throw kestro::Exception("Alteração cancelada! Quebra na estrutura do plano de contas do Local "
                                        "Físico... Reformule as máscaras.");
            db.ExecutarSQLDireto("update LOCALFISICO set CLASSIFLOCALFISICO = :CLASSIF where CODIGOEMPRESA = "
                                 ":CODIGOEMPRESA and CODIGOLOCALFISICO = :CODIGOLOCALFISICO",
                                 {{"CLASSIF", nova},
                                  {"CODIGOEMPRESA", empresa},
                                  {"CODIGOLOCALFISICO", linhas.FieldByName("CODIGOLOCALFISICO")}});
            ++contas;
            progresso.IncProgressoTotal();
        }
        // Runs even if no location was selected, so a group without locations still gets its new
        // mask. The column name is built from n because SQL parameters can stand for values but
        // not for column names.
        for (int n = 1; n <= 9; ++n) {
            if (novas[std::size_t(n - 1)].empty()) continue;
            db.ExecutarSQLDireto(fmt::format("update CFGLOCALFISICO set MASCGRUPO{} = :MASCARA where "
                                             "CODIGOEMPRESA = :CODIGOEMPRESA",
                                             n),
                                 {{"MASCARA", novas[std::size_t(n - 1)]}, {"CODIGOEMPRESA", empresa}});
        }
        transacao.Commit();
    } catch (const std::exception& e) {
        // The message of the original error is kept after the general text, so the user still sees
        // which check failed.
        throw kestro::Exception(
            std::string("Não foi possível atualizar o banco de dados com as novas máscaras.\r\n") + e.what());
    }
    Msg(kestro::ntMsgInformacao, fmt::format("Foram alteradas {} contas no plano de contas do Local Físico.", contas));
    Msg(kestro::ntMsgAviso, "Tempo decorrido: " + TempoFinal());
    Msg(kestro::ntMsgConfirmacao, "Operação concluída!");
}

void TOvexDPAlterarClassifPlanoLocalFisico::Executar() {
    TnDMPowerParam::Executar();
    // The company shown on the panel, which starts on the active one: the run never changes a
    // company the person did not see.
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    kestro::db::Database& db = GetContext().Db();
    const std::optional<pack::MascarasGrupo> atuais = pack::LerMascarasGrupo(db, "CFGLOCALFISICO", empresa);
    if (!atuais)
        throw kestro::Exception(
            "Processo cancelado! Empresa selecionada não o utiliza Local Físico ou não está configurada.");
    const std::array<std::string, 9> novas = NovasMascaras(*atuais);

    // New masks for groups 2 and 5 give two conditions, starting with '2' and starting with '5',
    // joined by "or". The parentheses in the query keep both of them within the chosen company.
    // The list cannot be empty, since NovasMascaras throws when no mask is left.
    std::vector<std::string> grupos;
    for (int n = 1; n <= 9; ++n)
        if (!novas[std::size_t(n - 1)].empty()) grupos.push_back(fmt::format("CLASSIFLOCALFISICO starting with '{}'", n));
    auto linhas = db.ExecutarSQL("select CODIGOEMPRESA, CODIGOLOCALFISICO, CLASSIFLOCALFISICO from LOCALFISICO "
                                 "where CODIGOEMPRESA = :CODIGOEMPRESA and (" +
                                     kestro::Join(grupos, " or ") + ") order by CLASSIFLOCALFISICO",
                                 {{"CODIGOEMPRESA", empresa}});
    // Without a user interface the run goes ahead unasked. With one, only the answer 0, the
    // position of Sim in the button list, continues; up to this point nothing has been written.
    if (kestro::ui::UserInterface* ui = GetContext().UI()) {
        const int r = ui->nMessageDlg(
            "ATENÇÃO: Antes de executar esta rotina, certifique-se de ter efetuado uma ou mais cópias de segurança "
            "da base de dados.\r\nDeseja realmente alterar a estrutura do plano de contas do Local Físico para o "
            "formato das novas máscaras?",
            kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}, 1);
        if (r != 0) return;
    }
    Regravar(empresa, novas, *linhas);
}

KESTRO_REGISTER_CLASS(TOvexDPAlterarClassifPlanoLocalFisico, Process)

} // namespace ovex
