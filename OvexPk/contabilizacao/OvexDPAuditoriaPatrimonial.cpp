/*
 * Runs the chosen checks on a company's asset data and collects the findings in one in-memory set
 * per check. The constructor builds the sets from a constant table; Executar empties them, has an
 * auditor fill each chosen one through GerarAuditoria, copies the rows to the message tree and
 * hands the sets to the form's panel. GerarAuditoria can also be called from outside with an
 * auditor and a set, in which case the caller empties the sets first. The sets and the findings
 * behind their rows belong to the module and last until the next emptying.
 */
#include "contabilizacao/OvexDPAuditoriaPatrimonial.h"

#include "contabilizacao/ConjuntosAuditoria.h"

#include "pack/config/UtilCFGPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Text.h"
#include "kestro/data/Field.h"
#include "kestro/ui/UserInterface.h"

namespace ovex {

using kestro::TnFieldType;

// The sets are created once and reused by later runs, which change their rows and not their
// structure. Each lives behind its own pointer, so the addresses given out by DataSet stay good.
TOvexDPAuditoriaPatrimonial::TOvexDPAuditoriaPatrimonial(kestro::app::Context& context)
    : TnDMPowerParamConsulta(context) {
    for (const TConjuntoAuditoria& d : ConjuntosAuditoria) {
        auto ds = std::make_unique<kestro::TnClientDataSet>(d.Nome);
        kestro::TnFieldDefs campos{{.Name = "DataModule", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Cadastro"}};
        // Findings of check 8 point to a rule table, keyed by company and account; the others
        // point to an asset. These columns must bear the names that the items return in Chaves,
        // because GerarAuditoria writes the keys by name.
        if (d.Codigo == 8) {
            campos.push_back({.Name = "CodigoEmpresa", .Type = TnFieldType::Integer, .Visible = false});
            campos.push_back({.Name = "ContaCtb", .Type = TnFieldType::Integer, .Visible = false});
        } else {
            campos.push_back({.Name = "CodigoBem", .Type = TnFieldType::Integer, .Visible = false});
        }
        campos.push_back({.Name = "DescricaoAuditoria", .Type = TnFieldType::Text, .Size = 400,
                          .DisplayLabel = "Descrição da Auditoria"});
        // 1 marks the title row and 2 a finding.
        campos.push_back({.Name = "FlagTitulo", .Type = TnFieldType::Integer, .Visible = false});
        ds->CreateDataSet(campos);
        // The rows are results to be shown and thrown away, so no log of their changes is needed.
        ds->SetLogChanges(false);
        FConjuntos.push_back({d.Nome, d.Caption, d.Codigo, std::move(ds)});
    }
}

void TOvexDPAuditoriaPatrimonial::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                   kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPAuditoriaPatrimonial");
    a.Category = "Utilitários";
    a.Caption = "Auditoria dos Dados Patrimoniais";
    a.MenuIndex = 108;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPAuditoriaPatrimonial::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Auditoria dos Dados Patrimoniais");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = kestro::TnParamKind::Empresa, .Required = true,
                .Order = 0});
    // The numbers after the equals signs are the codes of the sets; Executar compares them with
    // Codigo to decide what runs.
    p.AddParam({.Alias = "pAuditoria",
                .Caption = "Auditoria",
                .Kind = kestro::TnParamKind::CheckList,
                .Items = "Verificar Alocação Por Centro de Custo=2;Verificar Alocação Por Local Físico=3;"
                         "Verificar Saldos Anteriores=5;Verificar Contas Contábeis débito Encargo no Bem=6;"
                         "Documentos Fiscais Compra=7;Verificar Contas Contábeis dos Lançamentos=8",
                .Required = true,
                .Order = 1});
}

void TOvexDPAuditoriaPatrimonial::DataModuleCreate() {
    SetMsgTreeExibir(true);
    // The audit only reads.
    SetNaoCriarTrans(true);
    npqPowerParam().AddObjeto("dataset", {.DataSet = FConjuntos.front().Dados.get()});
}

void TOvexDPAuditoriaPatrimonial::ResultadoJob() {
    // Without the form, each set with findings is written as its tab would show it.
    if (Grades().empty())
        for (Conjunto& c : FConjuntos) {
            if (c.Dados->IsEmpty()) continue;
            // Held in a member because the grid managers must still exist when the base method
            // runs after the loop.
            auto& g = FGerentesJob.emplace_back(std::make_unique<kestro::TnGerenteDBGrid>(*c.Dados));
            kestro::ConfigurarGridFields(*g);
            CriarAba(kestro::NomeDeCaption(c.Caption), c.Caption).AddGrade(std::string("cxGrid") + c.Nome, *c.Dados, *g);
        }
    TnDMPowerParamConsulta::ResultadoJob();
}

// The name is compared without regard to case. The module keeps ownership of the set returned.
kestro::TnClientDataSet* TOvexDPAuditoriaPatrimonial::DataSet(std::string_view nome) {
    for (Conjunto& c : FConjuntos)
        if (kestro::SameText(c.Nome, nome)) return c.Dados.get();
    return nullptr;
}

std::string TOvexDPAuditoriaPatrimonial::Caption(std::string_view nome) {
    for (const TConjuntoAuditoria& d : ConjuntosAuditoria)
        if (kestro::SameText(d.Nome, nome)) return d.Caption;
    return "";
}

// GerarAuditoria appends, so without this step the rows of two runs would add up.
void TOvexDPAuditoriaPatrimonial::EsvaziarDataSets() {
    // The instance may serve every posting run while the program is open: only this run's
    // findings are kept.
    for (Conjunto& c : FConjuntos) c.Dados->EmptyDataSet();
    FItensAuditoria.clear();
}

// Three findings give four rows, the title and then one for each; no finding gives no row at all.
// Callers rely on this and take an empty set to mean that the check found nothing.
void TOvexDPAuditoriaPatrimonial::GerarAuditoria(pack::IAuditor& auditor, kestro::TnClientDataSet& ds) {
    ds.DisableControls();
    // Turns the controls back on when the method ends, also when a row fails with an exception.
    struct Reativar {
        kestro::TnClientDataSet& D;
        ~Reativar() { D.EnableControls(); }
    } reativar{ds};
    const auto& itens = auditor.Itens();
    if (!itens.empty()) {
        ds.Append();
        ds.FieldByName("FlagTitulo").SetAsInteger(1);
        ds.FieldByName("DescricaoAuditoria").SetAsString(auditor.Titulo());
        ds.Post();
        for (const auto& item : itens) {
            // The shared pointer keeps the finding alive after its auditor is destroyed; the
            // address as key stores the same item once.
            FItensAuditoria[item.get()] = item;
            ds.Append();
            ds.FieldByName("DataModule").SetAsString(item->Cadastro());
            ds.FieldByName("DescricaoAuditoria").SetAsString(item->Descricao());
            ds.FieldByName("FlagTitulo").SetAsInteger(2);
            for (const auto& [campo, valor] : item->Chaves()) ds.FieldByName(campo).SetValue(valor);
            ds.Post();
        }
    }
    ds.First();
}

void TOvexDPAuditoriaPatrimonial::Executar() {
    TnDMPowerParamConsulta::Executar();
    kestro::app::Context& ctx = GetContext();
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    const std::vector<std::string> escolhidas = npqPowerParam().Param("pAuditoria").AsList();
    pack::TnUtilCFGPat& controle = pack::ControlePat(ctx);
    // Set before the loop, because the questions about cost centre and physical location are
    // answered for the current company.
    controle.SetCodigoEmpresa(empresa);
    EsvaziarDataSets();
    GetMsgTree().Clear();
    const auto escolhida = [&escolhidas](int codigo) {
        for (const std::string& e : escolhidas)
            if (kestro::Trim(e) == std::to_string(codigo)) return true;
        return false;
    };
    using F = pack::TOvexFactoryAuditoria;
    for (Conjunto& c : FConjuntos) {
        if (!escolhida(c.Codigo)) continue;
        // A check that was chosen is passed over without a message when the company does not use
        // what it checks.
        if (c.Codigo == 2 && !controle.UtilizaCentroCusto()) continue;
        if (c.Codigo == 3 && !controle.UtilizaLocalFisico()) continue;
        // The last branch takes each code not named above it, so a new set needs a branch of its
        // own.
        std::unique_ptr<pack::IAuditor> auditor =
            c.Codigo == 2   ? F::AuditorValoresAlocadosCentroCusto(ctx, empresa)
            : c.Codigo == 3 ? F::AuditorValoresAlocadosLocalFisico(ctx, empresa)
            : c.Codigo == 5 ? F::AuditorSaldoAnterior(ctx, empresa)
            : c.Codigo == 6 ? F::AuditorContasPorBem(ctx, empresa)
            : c.Codigo == 7 ? F::AuditorDocumentosFiscaisCompra(ctx, empresa)
                            : F::AuditorContasContabeisEncargo(ctx, empresa);
        GerarAuditoria(*auditor, *c.Dados);
        // The title row comes first in the set, so its node exists by the time the findings are
        // hung below it.
        kestro::TnMsgNode* titulo = nullptr;
        for (c.Dados->First(); !c.Dados->Eof(); c.Dados->Next()) {
            const bool ehTitulo = c.Dados->FieldByName("FlagTitulo").AsInteger() == 1;
            const std::string texto = c.Dados->FieldByName("DescricaoAuditoria").AsString();
            if (ehTitulo)
                titulo = MsgTree(kestro::ntMsgAviso, c.Caption + std::string(": ") + texto);
            else
                MsgTree(kestro::ntMsgInconsistencia, texto, titulo);
        }
        // The loop leaves the set at its end; the form should open on the first row.
        c.Dados->First();
    }
    bool achou = false;
    // Sets that were not chosen are empty since the start of the run and cannot influence the
    // answer.
    for (const Conjunto& c : FConjuntos) achou = achou || !c.Dados->IsEmpty();
    if (!achou) MsgTree(kestro::ntMsgConfirmacao, "Nenhum problema encontrado.");
    // The form takes the sets again after every run.
    kestro::TnpqPowerParam& painel = npqPowerParam();
    // Each name is taken out before it is added, since an earlier run may have left it in the
    // panel.
    painel.RemoverObjeto("npqPowerParam");
    painel.AddObjeto("npqPowerParam", {.Painel = &painel});
    for (Conjunto& c : FConjuntos) {
        painel.RemoverObjeto(c.Nome);
        painel.AddObjeto(c.Nome, {.DataSet = c.Dados.get()});
    }
    // Must come last: the form builds its grids from the sets handed over just before.
    painel.ExecutarAction("actConfigurarCxGrid");
}

KESTRO_REGISTER_CLASS(TOvexDPAuditoriaPatrimonial, Process)

} // namespace ovex
