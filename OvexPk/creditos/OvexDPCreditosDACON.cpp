/*
 * Runs three utility panels for assets: one swaps a PIS/COFINS situation code on credit
 * instalments, one regenerates the credits of chosen assets from a month on, and one updates a
 * converted company's CIAP entries. Each class offers its menu action, describes its parameters,
 * checks them in ValidarDado and hands the rewriting in Executar to a service in pack. The two
 * credit panels share the refusal of months already posted and refresh the same data module after
 * success. The recalculation keeps company and month in fields that ValidarDado fills, so
 * validation has to come before execution.
 */
#include "creditos/OvexDPCreditosDACON.h"

#include "pack/encargos/OvexServicos.h"
#include "pack/creditos/CstPisCofins.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"
#include "kestro/db/Transaction.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

namespace ovex {

using kestro::Date;
using kestro::TnParamKind;

namespace {

// Empty or non-numeric text becomes 0 instead of an error, and blanks around a number are dropped,
// so " 12 " gives 12. Callers that can't accept 0 have to check for it themselves.
int Inteiro(const std::string& texto) {
    return int(kestro::StrToIntDef(kestro::Trim(texto), 0));
}

// Throws when the company has a posted period after desde. Only the start of a change is passed
// in: a change from January to February is refused as well when the posting lies in June, beyond
// its end. The control takes the company through SetCodigoEmpresa, so it has to be set before the
// question is asked.
void RecusarContabilizado(kestro::app::Context& context, int empresa, Date desde) {
    pack::TnControleContabilizacaoPat& periodos = pack::ControleContabilizacaoPat(context);
    periodos.SetCodigoEmpresa(empresa);
    if (periodos.PossuiContabilizacaoAposData(0, desde))
        throw kestro::Exception("Já existem períodos contabilizados após o período informado!");
}

} // namespace

// --- Alterar CST Pis e Cofins

void TOvexDPAlterarCstPisCofins::GerarPrincAction(kestro::app::ActionList& list,
                                                  const kestro::app::ModuleSet& modules,
                                                  kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPAlterarCstPisCofins");
    a.Category = "Utilitários\\100 Dacon";
    a.Caption = "Alterar CST Pis e Cofins";
    a.CriarHTTP = true;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPAlterarCstPisCofins::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Alterar CST Pis e Cofins");
    p.AddParam({.Alias = "pCodigoEmpresa",
                .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA",
                .Required = true,
                .Hidden = true,
                .Order = 0});
    p.AddParam({.Alias = "pPeriodoInicial",
                .Caption = "Período Inicial",
                .Kind = TnParamKind::MesAno,
                .Dictionary = "dicdatamesano",
                .Required = true,
                .Order = 1});
    p.AddParam({.Alias = "pPeriodoFinal",
                .Caption = "Período Final",
                .Kind = TnParamKind::MesAno,
                .Dictionary = "dicdatamesano",
                .Required = true,
                .Order = 2});
    // Picked in the asset lookup, several at once, as the charge recalculation picks them.
    p.AddParam({.Alias = "pCodigoBem",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOBEM",
                .LookupClass = "TOvexDCPATBEM",
                .Multiple = true,
                .Order = 3});
    // Each item is the caption shown and, after the equals sign, the value stored; the default 1
    // is therefore CST Pis. Registro translates these values, so a new item needs a case there
    // too.
    p.AddParam({.Alias = "pAlterar",
                .Caption = "Alterar",
                .Kind = TnParamKind::Combo,
                .Items = "CST Pis=1;CST Cofins=2;Ambos=3",
                .Default = "1",
                .Required = true,
                .Order = 4});
    p.AddParam({.Alias = "pCstAtual",
                .Caption = "Valor Atual",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CSTPISCOFINS",
                .Required = true,
                .Order = 5});
    p.AddParam({.Alias = "pCstNova",
                .Caption = "Valor Novo",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CSTPISCOFINS",
                .Required = true,
                .Order = 6});
}

void TOvexDPAlterarCstPisCofins::DataModuleCreate() {
    SetMsgTreeExibir(true);
}

// Builds the service's record from the parameters on each call, so ValidarDado and Executar share
// one reading of them and no field has to be kept in step.
pack::TRecAtualizacaoCST TOvexDPAlterarCstPisCofins::Registro() {
    pack::TRecAtualizacaoCST r;
    const int alterar = Inteiro(Param("pAlterar"));
    // The panel counts from 1 and the record from 0: 1 becomes 0, 2 becomes 1 and 3 becomes 2.
    // Whatever else arrives, an empty value included, also ends as 2, the choice for both codes.
    r.Alterar = alterar == 1 ? 0 : alterar == 2 ? 1 : 2;
    r.CodigoEmpresa = Inteiro(Param("pCodigoEmpresa"));
    // The range is widened to whole calendar months: March to May 2024 runs from 1 March to 31
    // May. A range of one month is valid, since its first day comes before its last.
    r.DataInicial = kestro::StartOfTheMonth(ParamData("pPeriodoInicial"));
    r.DataFinal = kestro::EndOfTheMonth(ParamData("pPeriodoFinal"));
    r.CstAtual = Inteiro(Param("pCstAtual"));
    r.CstNova = Inteiro(Param("pCstNova"));
    r.Bens = kestro::Trim(Param("pCodigoBem"));
    return r;
}

void TOvexDPAlterarCstPisCofins::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const pack::TRecAtualizacaoCST r = Registro();
    if (r.DataInicial > r.DataFinal)
        throw kestro::Exception("Período inicial não pode ser maior que o período final!");
    // Both codes go through the same test one by one, so the error can be tied to the parameter
    // that holds the bad code.
    for (const char* alias : {"pCstAtual", "pCstNova"})
        if (!pack::CstPisCofinsValido(Inteiro(Param(alias))))
            throw kestro::EnParam(alias, "Informe um código de situação tributária de PIS/COFINS válido!");
    // Codes of declared months stay as declared.
    RecusarContabilizado(GetContext(), r.CodigoEmpresa, r.DataInicial);
}

void TOvexDPAlterarCstPisCofins::Executar() {
    TnDMPowerParam::Executar();
    kestro::ui::UserInterface* ui = GetContext().UI();
    // 0 means go on. A run without a user interface has nobody to ask and takes 0 by itself; any
    // other answer ends the run before the service is called.
    const int resposta =
        ui ? ui->nMessageDlg(
                 "Você está prestes a alterar as informações dos créditos DACON. Lembre-se que não há como "
                 "desfazer as alterações sem um Backup do banco de dados. Deseja realmente continuar?",
                 kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao})
           : 0;
    if (resposta != 0) {
        Msg(kestro::ntMsgErro, "Cancelado pelo usuário");
        return;
    }
    try {
        // The service's savepoint takes back every instalment when any of them fails.
        const int n = pack::TOvexServicosDACON::AtualizarCSTPisCofins(GetContext(), Registro());
        GetContext().AtualizarDM("TOvexDMPATCREDITODACON", "", 0);
        Msg(kestro::ntMsgInformacao, "Número de registros alterados: " + std::to_string(n));
        Msg(kestro::ntMsgConfirmacao, "Concluído");
    } catch (const std::exception& e) {
        // The failure ends here as a message and Executar returns normally, whereas the
        // recalculation below throws on to its caller.
        Msg(kestro::ntMsgErro, std::string("Erro ao atualizar informações: ") + e.what());
    }
}

// --- Recálculo Créditos

void TOvexDPRegerarCreditosDACON::GerarPrincAction(kestro::app::ActionList& list,
                                                   const kestro::app::ModuleSet& modules,
                                                   kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPRegerarCreditosDACON");
    a.Category = "Utilitários\\Dacon";
    a.Caption = "Recálculo Créditos";
    a.CriarHTTP = true;
    // Under the users' rights like every other rewrite of tax credits.
    a.SetControlaDireito(true);
}

void TOvexDPRegerarCreditosDACON::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Recálculo Créditos");
    p.AddParam({.Alias = "pCodigoEmpresa",
                .Kind = TnParamKind::Empresa,
                .Dictionary = "CodigoEmpresa",
                .Required = true,
                .Hidden = true,
                .Order = 0});
    p.AddParam({.Alias = "pCodigoBem",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOBEM",
                .LookupClass = "TOvexDCPATBEM",
                .Multiple = true,
                .Required = true,
                .Order = 1});
    p.AddParam({.Alias = "pPeriodo",
                .Caption = "Período Inicial",
                .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO",
                .Required = true,
                .Order = 2});
}

void TOvexDPRegerarCreditosDACON::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true); // every asset of the run in one write of its own
}

// Keeps the month and the company in the fields that Executar binds into its query; without this
// step they would still be the empty date and company 0.
void TOvexDPRegerarCreditosDACON::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FPeriodo = ParamData("pPeriodo");
    FCodigoEmpresa = Inteiro(Param("pCodigoEmpresa"));
    RecusarContabilizado(GetContext(), FCodigoEmpresa, FPeriodo);
}

// Finds the credit configurations of the chosen assets and regenerates the credits from FPeriodo
// on. Rows with TIPODACONCREDITO 1 are left out, and so are those whose DATAFINAL is the period
// date itself or earlier, since the comparison is strict.
void TOvexDPRegerarCreditosDACON::Executar() {
    TnDMPowerParam::Executar();
    kestro::db::Database& db = GetContext().Db();
    // The destructor takes the progress display down on each way out, the exceptions thrown below
    // included.
    struct FimProgresso {
        TOvexDPRegerarCreditosDACON& P;
        ~FimProgresso() { P.ProgressoDestruir(); }
    } fimProgresso{*this};
    // The selection text is checked and quoted by the interval filter; company and month are bound.
    std::unique_ptr<kestro::db::SQLDataSet> bens = db.ExecutarSQL(
        "select C.CODIGOBEM from PATCFGDACON C join PATBEM B on B.CODIGOBEM = C.CODIGOBEM where "
        "C.TIPODACONCREDITO <> 1 and B.CODIGOEMPRESA = :CODIGOEMPRESA and C.DATAFINAL > :PERIODO" +
            kestro::db::FilterInterval("C.CODIGOBEM", kestro::Trim(Param("pCodigoBem"))) +
            " order by C.CODIGOBEM",
        {{"CODIGOEMPRESA", FCodigoEmpresa}, {"PERIODO", FPeriodo}});
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarSimples();
    progresso.ConfigurarProgressoTotal(bens->RecordCount());
    progresso.SetTextoTotal("Regerando créditos...");
    // Declared outside the try so that the handler can name the asset being worked on; it is still
    // empty if the failure comes before the first one.
    std::string bemAtual;
    int contador = 0;
    try {
        // One savepoint spans the whole loop. When the third asset fails, the exception leaves the
        // block before Release and the rewrites of the first two are taken back with it.
        kestro::db::Savepoint escrita(db);
        for (bens->First(); !bens->Eof(); bens->Next()) {
            const std::int64_t codigoBem = bens->FieldByName("CODIGOBEM").AsInteger();
            bemAtual = std::to_string(codigoBem);
            progresso.SetTextoTotal("Regerando créditos...Lançamento " + bemAtual);
            pack::TOvexServicosDACON::RegerarCreditosDaconBem(GetContext(), codigoBem, FPeriodo);
            ++contador;
            progresso.IncProgressoTotal();
        }
        escrita.Release();
    } catch (const std::exception& e) {
        throw kestro::Exception(fmt::format("Erro ao regerar créditos para o bem {}:{}", bemAtual, e.what()));
    }
    GetContext().AtualizarDM("TOvexDMPATCREDITODACON", "", 0);
    Msg(kestro::ntMsgConfirmacao, "Bens Recalculados: " + std::to_string(contador));
    Msg(kestro::ntMsgConfirmacao, "Operação concluída!");
}

// --- Atualização Referência Bens no CIAP

void TOvexDPAtualizarCIAP::GerarPrincAction(kestro::app::ActionList& list,
                                            const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // Either module alone is enough to offer the utility, since each one present adds the action
    // in its own pass.
    for (int modulo : {kestro::app::ModuloPatrimonio, kestro::app::ModuloFiscal}) {
        if (!modules.Contains(modulo)) continue;
        kestro::app::TnAction& a = list.Add("TOvexDPAtualizarCIAP");
        a.Category = "05 Utilitários\\115 CIAP";
        a.Caption = "Atualização Referência Bens no CIAP - Fiscal/Patrimonial";
        a.MenuIndex = 100;
        a.MenuSeparador = true;
    }
}

void TOvexDPAtualizarCIAP::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Atualização da Referência dos Bens no CIAP - Fiscal - Patrimonial");
    p.AddParam({.Alias = "pCodigoEmpresa",
                .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA",
                .Required = true,
                .Hint = "Informe a empresa a atualizar, a mesma já deve estar convertida",
                .Order = 0});
}

void TOvexDPAtualizarCIAP::DataModuleCreate() {
    SetMsgTreeExibir(true);
}

// A company counts as converted when PATHISTORICOCONVERSAO has at least one row for it; the number
// of rows doesn't matter.
void TOvexDPAtualizarCIAP::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    if (!GetContext().Db().PegarTemRegistro("PATHISTORICOCONVERSAO", "CODIGOHISTORICOCONVERSAO",
                                            "CODIGOEMPRESA = :CODIGOEMPRESA",
                                            {{"CODIGOEMPRESA", Inteiro(Param("pCodigoEmpresa"))}}))
        throw kestro::Exception("A empresa selecionada não foi convertida!");
}

void TOvexDPAtualizarCIAP::Executar() {
    TnDMPowerParam::Executar();
    pack::TOvexServicos::AtualizarBensCIAPFiscal(GetContext(), Inteiro(Param("pCodigoEmpresa")));
    Msg(kestro::ntMsgConfirmacao, "Atualização efetuada com sucesso!");
}

// GerarPrincAction names these classes as text in list.Add, so a rename has to be made in both
// places.
KESTRO_REGISTER_CLASS(TOvexDPAlterarCstPisCofins, Process)
KESTRO_REGISTER_CLASS(TOvexDPRegerarCreditosDACON, Process)
KESTRO_REGISTER_CLASS(TOvexDPAtualizarCIAP, Process)

} // namespace ovex
