/*
 * Copies one addition of an asset to other assets chosen by number. Executar asks for
 * confirmation, finds the source row, refuses the whole request if a chosen asset already has that
 * addition, and then copies to every target in one transaction. Company, source number and
 * addition are hidden parameters; only the company has a default, so the other two must be set
 * before the run.
 */
#include "movimentos/OvexDPDuplicarAdicao.h"

#include "pack/movimentos/ServicosCopiaBem.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"
#include "kestro/ui/UserInterface.h"

namespace ovex {

using kestro::TnParamKind;
using kestro::Value;

void TOvexDPDuplicarAdicao::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                             kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPDuplicarAdicao");
    a.Category = "Processos";
    a.Caption = "Duplicar Adição";
    a.MenuIndex = 10;
    a.CriarMenu = false;
}

void TOvexDPDuplicarAdicao::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Duplicar Adição");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Required = true,
                .Hidden = true, .Order = 0});
    // Holds a selection text and not a single number; Executar turns it into an SQL condition.
    p.AddParam({.Alias = "pNumeroBem", .Caption = "Número do Bem", .Kind = TnParamKind::Inteiro,
                .Multiple = true, .Required = true, .Order = 1});
    // Together with the addition and the company this identifies the row to copy. Both are
    // required but hidden, so the person cannot fill them in on the form.
    p.AddParam({.Alias = "pNumeroBemOrigem", .Caption = "Número do Bem de origem", .Kind = TnParamKind::Inteiro,
                .Required = true, .Hidden = true, .Order = 2});
    p.AddParam({.Alias = "pAdicaoOrigem", .Caption = "Adição de origem", .Kind = TnParamKind::Inteiro,
                .Required = true, .Hidden = true, .Order = 3});
}

void TOvexDPDuplicarAdicao::DataModuleCreate() {
    SetNaoCriarTrans(true);
    SetMsgTreeExibir(true);
    // A company already set by the caller is kept; the global one only fills a gap.
    if (npqPowerParam().Param("pCodigoEmpresa").IsEmpty())
        SetParam("pCodigoEmpresa", GetContext().GetGlobals().ExternalVar("gCodigoEmpresa"));
}

void TOvexDPDuplicarAdicao::Executar() {
    TnDMPowerParam::Executar();
    kestro::ui::UserInterface* ui = GetContext().UI();
    // Position 0 is Sim; any other answer leaves quietly with nothing written. Without a user
    // interface the copy proceeds unasked.
    if (ui && ui->nMessageDlg("Deseja duplicar a adição?", kestro::ui::TipoDlg::Aviso,
                              {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}) != 0)
        return;
    kestro::db::Database& db = GetContext().Db();
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    const std::int64_t origem = ParamInteiro("pNumeroBemOrigem");
    const int adicao = int(ParamInteiro("pAdicaoOrigem"));
    // The selection text is checked and its items bound by the interval filter.
    const std::string selecao = kestro::db::FilterInterval("P.NUMEROBEM", kestro::Trim(Param("pNumeroBem")));
    // The source and conflict queries share these values. The selection condition names
    // P.NUMEROBEM, so each query that appends it must alias PATBEM as P.
    const kestro::db::NamedParams chave{{"E", empresa}, {"O", Value(static_cast<long long>(origem))}, {"A", adicao}};
    auto fonte = db.ExecutarSQL("select CODIGOBEM from PATBEM where CODIGOEMPRESA = :E and NUMEROBEM = :O and "
                                "ADICAO = :A",
                                chave);
    if (fonte->IsEmpty()) throw kestro::Exception("A adição de origem não foi encontrada!");
    const std::int64_t codigoOrigem = fonte->Field(0).AsInteger();
    // The source has the addition by definition, so it is left out: with source 10, addition 2 and
    // a selection of 10 to 12, only 11 and 12 are tested.
    auto conflitos = db.ExecutarSQL("select distinct P.NUMEROBEM from PATBEM P where P.CODIGOEMPRESA = :E and "
                                    "P.ADICAO = :A and P.NUMEROBEM <> :O" +
                                        selecao + " order by P.NUMEROBEM",
                                    chave);
    // Every conflict is reported before the exception, so the person sees the whole list at once.
    for (conflitos->First(); !conflitos->Eof(); conflitos->Next())
        MsgTree(kestro::ntMsgAviso, "Adição " + std::to_string(adicao) + " já existe para o bem " +
                                        conflitos->Field(0).AsString() + ".");
    // One conflict stops the request for all the chosen assets.
    if (!conflitos->IsEmpty()) throw kestro::Exception("Nenhuma adição foi duplicada");
    // An asset has a row for each addition, and "distinct" makes it one target: number 11 with
    // additions 0 and 1 is copied to once. Chosen numbers that the company does not have simply
    // drop out.
    auto alvos = db.ExecutarSQL("select distinct P.NUMEROBEM from PATBEM P where P.CODIGOEMPRESA = :E and "
                                "P.NUMEROBEM <> :O" +
                                    selecao + " order by P.NUMEROBEM",
                                {{"E", empresa}, {"O", Value(static_cast<long long>(origem))}});
    if (alvos->IsEmpty()) throw kestro::Exception("Nenhum bem de destino foi encontrado para a duplicação!");
    // The 1 here is the same number that Commit and RollBack receive; the three must agree.
    db.StartTransaction(1, true, false);
    int n = 0;
    try {
        pack::TOvexServicosCopiaBem copia(GetContext());
        // The count goes up only after a copy has succeeded, and it feeds the final message.
        for (alvos->First(); !alvos->Eof(); alvos->Next(), ++n) {
            pack::TCopiaBem destino;
            destino.NumeroBem = alvos->Field(0).AsInteger();
            destino.Adicao = adicao;
            destino.ManterChapeira = true;
            copia.CopiarBem(codigoOrigem, destino);
        }
        db.Commit(1);
    } catch (const std::exception& e) {
        // The first failure undoes the copies already made, then goes on to the caller with its
        // text prefixed, so neither the refresh nor the success message is reached.
        db.RollBack(1);
        throw kestro::Exception(std::string("Erro ao gravar as adições: ") + e.what());
    }
    // Done after the commit, so windows that read again find the new additions.
    GetContext().AtualizarDM("TOvexDMPATBEM", "", empresa);
    MsgTree(kestro::ntMsgConfirmacao, std::to_string(n) + " Adições incluídas com sucesso.");
}

KESTRO_REGISTER_CLASS(TOvexDPDuplicarAdicao, Process)

} // namespace ovex
