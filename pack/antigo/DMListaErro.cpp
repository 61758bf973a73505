/*
 * Collects posting errors as rows of an in-memory dataset and reports them when a run has failed.
 * RegistrarErro opens the dataset itself at the first error, so nobody has to prepare the list,
 * and a closed dataset is read as one without errors. MostrarErrosContabilizacao copies the rows
 * into the run's message tree and then, where a person can answer, offers to open the list.
 * Reading the rows moves the dataset's own cursor, which anyone else using the list shares.
 */
#include "pack/antigo/DMListaErro.h"

#include "kestro/app/Context.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

namespace pack {

using kestro::TnDataType;

// Origem and Chave are calculated fields: RegistrarErro does not set them, and they stay unfilled
// unless a derived list does so in nClientDataSetCalcFields.
TnDMListaErro::TnDMListaErro(kestro::app::Context& context)
    : TnDMClientDataSet(context,
                        {.KeyFields = "ChaveOrigem",
                         .Caption = "Lista de Erros",
                         .AutoInsert = false,
                         .PodeAlterarChave = false,
                         .LogChanges = false,
                         .Fields = {
                             {.Name = "CodigoEmpresa", .Type = TnDataType::Integer16, .Caption = "Empresa"},
                             {.Name = "CodigoEstab", .Type = TnDataType::Integer16, .Caption = "Filial"},
                             {.Name = "Origem", .Type = TnDataType::Text, .Size = 20, .Caption = "Origem",
                              .Calculated = true},
                             {.Name = "Chave", .Type = TnDataType::Integer64, .Caption = "Item", .Calculated = true},
                             {.Name = "Message", .Type = TnDataType::Text, .Size = 500, .Caption = "Mensagem"},
                             {.Name = "ChaveOrigem", .Type = TnDataType::Text, .Size = 30, .Caption = "Chave de Origem"},
                         }}) {
    // The rows live only here: nothing to type, and nothing to read again.
    HabilitaDesabilitaActions({kestro::TnAcaoCadastro::Inserir, kestro::TnAcaoCadastro::Editar,
                               kestro::TnAcaoCadastro::Excluir, kestro::TnAcaoCadastro::Gravar,
                               kestro::TnAcaoCadastro::Atualizar},
                              false);
    SetPodeRefresh(false);
}

void TnDMListaErro::RegistrarErro(int empresa, int estab, const std::string& chaveOrigem, const std::string& mensagem) {
    if (!Active()) Open();
    kestro::TnClientDataSet& ds = nClientDataSet();
    ds.Append();
    ds.FieldByName("CodigoEmpresa").SetValue(empresa);
    ds.FieldByName("CodigoEstab").SetValue(estab);
    ds.FieldByName("ChaveOrigem").SetValue(chaveOrigem);
    ds.FieldByName("Message").SetValue(mensagem);
    // Comes after the stored fields, since an override derives its values from them, and before
    // Post, so that these values belong to the row being recorded.
    nClientDataSetCalcFields(ds);
    ds.Post();
}

int TnDMListaErro::Count() { return Active() ? nClientDataSet().RecordCount() : 0; }

void TnDMListaErro::Esvaziar() {
    if (Active()) nClientDataSet().EmptyDataSet();
}

std::vector<std::string> TnDMListaErro::Mensagens() {
    std::vector<std::string> linhas;
    if (!Active()) return linhas;
    kestro::TnClientDataSet& ds = nClientDataSet();
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas.push_back(ds.FieldByName("ChaveOrigem").AsString() + ": " + ds.FieldByName("Message").AsString());
    // The loop left the cursor past the last row, so it is put back for the next user of the list.
    ds.First();
    return linhas;
}

void MostrarErrosContabilizacao(kestro::TnDMPowerParam& processo, TnDMListaErro& lista) {
    kestro::TnClientDataSet& ds = lista.nClientDataSet();
    // The heading is created first because the error lines hang under the node it returns.
    kestro::TnMsgNode* no = processo.MsgTree(kestro::ntMsgErro, "Foram encontrados problemas na contabilização.");
    if (lista.Active())
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const std::string origem = ds.FieldByName("Origem").AsString();
            // A row without a calculated item falls back to its origin key. In branch 1, Origem
            // "Baixa" with Chave 12 reads "Filial 1, Baixa do item 12: ...", while a row with
            // neither and the origin key X9 reads "Filial 1, origem X9: ...".
            const std::string chave = ds.FieldByName("Chave").IsNull() ? ds.FieldByName("ChaveOrigem").AsString()
                                                                        : ds.FieldByName("Chave").AsString();
            processo.MsgTree(kestro::ntMsgErro,
                             fmt::format("Filial {}, {}{}{}: {}", ds.FieldByName("CodigoEstab").AsInteger(),
                                         origem.empty() ? "origem" : origem, origem.empty() ? " " : " do item ",
                                         chave, ds.FieldByName("Message").AsString()),
                             no);
        }
    kestro::app::Context& ctx = processo.GetContext();
    kestro::ui::UserInterface* ui = ctx.UI();
    // The errors are already in the message tree, so a job, or a context without a user interface,
    // ends here without a question.
    if (ctx.GetGlobals().EhExecutorJobs() || !ui) return;
    // The answer is a position in the button list, so 0 means Sim. No default is passed, which
    // makes Sim the choice for Enter too.
    if (ui->nMessageDlg("Foram encontrados problemas na contabilização.\nDeseja ver a lista de erros?",
                        kestro::ui::TipoDlg::Erro, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}) == 0) {
        // The loop above ran to the end, so the cursor goes back to the first row before the list
        // is presented.
        ds.First();
        ctx.Apresentar(lista, true);
    }
}

} // namespace pack
