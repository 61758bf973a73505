#include "contabilizacao/OvexDPAuditoriaPatrimonial.h"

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

namespace {

struct Definicao {
    const char* Nome;
    const char* Caption;
    int Codigo;
};
const Definicao Conjuntos[] = {
    {"cdsCentroCusto", "Alocação Por Centro de Custo", 2},
    {"cdsLocalFisico", "Alocação Por Local Físico", 3},
    {"cdsSaldoAnterior", "Saldos Anteriores", 5},
    {"cdsContasBem", "Contas Contábeis Débito Encargo no Bem", 6},
    {"cdsDocFiscalCompra", "Documentos Fiscais Compra", 7},
    {"cdsContasCtbEncargo", "Contas Contábeis dos Lançamentos", 8},
};

} // namespace

TOvexDPAuditoriaPatrimonial::TOvexDPAuditoriaPatrimonial(kestro::app::Context& context) : TnDMPowerParamGrid(context) {
    for (const Definicao& d : Conjuntos) {
        auto ds = std::make_unique<kestro::TnClientDataSet>(d.Nome);
        kestro::TnFieldDefs campos{{.Name = "DataModule", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Cadastro"}};
        if (d.Codigo == 8) {
            campos.push_back({.Name = "CodigoEmpresa", .Type = TnFieldType::Integer});
            campos.push_back({.Name = "ContaCtb", .Type = TnFieldType::Integer});
        } else {
            campos.push_back({.Name = "CodigoBem", .Type = TnFieldType::Integer});
        }
        campos.push_back({.Name = "DescricaoAuditoria", .Type = TnFieldType::Text, .Size = 400,
                          .DisplayLabel = "Descrição da Auditoria"});
        campos.push_back({.Name = "FlagTitulo", .Type = TnFieldType::Integer});
        ds->CreateDataSet(campos);
        FConjuntos.push_back({d.Nome, d.Caption, d.Codigo, std::move(ds)});
    }
    // What the window shows: every set's findings under its title row, each with the key of what it
    // names, so "Abrir" finds the asset or the rule table.
    nClientDataSet().CreateDataSet(
        {{.Name = "DataModule", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Cadastro"},
         {.Name = "DescricaoAuditoria", .Type = TnFieldType::Text, .Size = 400, .DisplayLabel = "Descrição da Auditoria"},
         {.Name = "Auditoria", .Type = TnFieldType::Integer, .Visible = false},
         {.Name = "CodigoBem", .Type = TnFieldType::Integer, .Visible = false},
         {.Name = "CodigoEmpresa", .Type = TnFieldType::Integer, .Visible = false},
         {.Name = "ContaCtb", .Type = TnFieldType::Integer, .Visible = false},
         {.Name = "FlagTitulo", .Type = TnFieldType::Integer, .Visible = false}});
    SetDBGridOrdenar(false); // the findings stay under their titles
    kestro::TnGerenteDBGrid& grade = Gerente();
    grade.SetOnLinhaTitulo([](const kestro::TnLinhaGrade& linha) {
        return linha.Valor("FlagTitulo").AsInteger(0) == 1 ? linha.Valor("DescricaoAuditoria").AsString() : "";
    });
    grade.SetAbrirCadastroLinha([](const kestro::TnLinhaGrade& linha) -> kestro::TnActAbrirCadastro {
        if (linha.Valor("FlagTitulo").AsInteger(0) != 2) return {};
        if (linha.Valor("Auditoria").AsInteger(0) == 8) return {"TOvexDMPATTABELACTB", "CodigoEmpresa;ContaCtb"};
        return {"TOvexDMPATBEM", "CodigoBem"};
    });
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
    AddAction("actAbrir", "Abrir", "Abrir cadastro relacionado", "Ctrl+Enter", [this] { Abrir(); });
}

void TOvexDPAuditoriaPatrimonial::Abrir() {
    kestro::TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || ds.IsEmpty()) return;
    if (ds.FieldByName("FlagTitulo").IsNull() || ds.FieldByName("FlagTitulo").AsInteger() != 2) {
        if (kestro::ui::UserInterface* ui = GetContext().UI())
            ui->nMessageDlg("Escolha um dos problemas listados abaixo do título para abrir o cadastro relacionado.",
                            kestro::ui::TipoDlg::Informacao, {kestro::ui::Botao::OK});
        return;
    }
    Gerente().AbrirLinhaAtual(GetContext());
}

kestro::TnClientDataSet* TOvexDPAuditoriaPatrimonial::DataSet(std::string_view nome) {
    for (Conjunto& c : FConjuntos)
        if (kestro::SameText(c.Nome, nome)) return c.Dados.get();
    return nullptr;
}

std::string TOvexDPAuditoriaPatrimonial::Caption(std::string_view nome) {
    for (const Definicao& d : Conjuntos)
        if (kestro::SameText(d.Nome, nome)) return d.Caption;
    return "";
}

void TOvexDPAuditoriaPatrimonial::EsvaziarDataSets() {
    // The instance may serve every posting run while the program is open: only this run's
    // findings are kept.
    for (Conjunto& c : FConjuntos) c.Dados->EmptyDataSet();
    FItensAuditoria.clear();
}

void TOvexDPAuditoriaPatrimonial::GerarAuditoria(pack::IAuditor& auditor, kestro::TnClientDataSet& ds) {
    ds.DisableControls();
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
    TnDMPowerParamGrid::Executar();
    kestro::app::Context& ctx = GetContext();
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    const std::vector<std::string> escolhidas = npqPowerParam().Param("pAuditoria").AsList();
    pack::TnUtilCFGPat& controle = pack::ControlePat(ctx);
    controle.SetCodigoEmpresa(empresa);
    EsvaziarDataSets();
    nClientDataSet().EmptyDataSet();
    GetMsgTree().Clear();
    const auto escolhida = [&escolhidas](int codigo) {
        for (const std::string& e : escolhidas)
            if (kestro::Trim(e) == std::to_string(codigo)) return true;
        return false;
    };
    using F = pack::TOvexFactoryAuditoria;
    for (Conjunto& c : FConjuntos) {
        if (!escolhida(c.Codigo)) continue;
        if (c.Codigo == 2 && !controle.UtilizaCentroCusto()) continue;
        if (c.Codigo == 3 && !controle.UtilizaLocalFisico()) continue;
        std::unique_ptr<pack::IAuditor> auditor =
            c.Codigo == 2   ? F::AuditorValoresAlocadosCentroCusto(ctx, empresa)
            : c.Codigo == 3 ? F::AuditorValoresAlocadosLocalFisico(ctx, empresa)
            : c.Codigo == 5 ? F::AuditorSaldoAnterior(ctx, empresa)
            : c.Codigo == 6 ? F::AuditorContasPorBem(ctx, empresa)
            : c.Codigo == 7 ? F::AuditorDocumentosFiscaisCompra(ctx, empresa)
                            : F::AuditorContasContabeisEncargo(ctx, empresa);
        GerarAuditoria(*auditor, *c.Dados);
        kestro::TnMsgNode* titulo = nullptr;
        kestro::TnClientDataSet& todos = nClientDataSet();
        for (c.Dados->First(); !c.Dados->Eof(); c.Dados->Next()) {
            const bool ehTitulo = c.Dados->FieldByName("FlagTitulo").AsInteger() == 1;
            std::string texto = c.Dados->FieldByName("DescricaoAuditoria").AsString();
            if (ehTitulo) {
                texto = c.Caption + std::string(": ") + texto;
                titulo = MsgTree(kestro::ntMsgAviso, texto);
            } else
                MsgTree(kestro::ntMsgInconsistencia, texto, titulo);
            todos.Append();
            todos.FieldByName("Auditoria").SetAsInteger(c.Codigo);
            todos.FieldByName("FlagTitulo").SetValue(c.Dados->FieldByName("FlagTitulo").Value());
            todos.FieldByName("DataModule").SetAsString(c.Dados->FieldByName("DataModule").AsString());
            todos.FieldByName("DescricaoAuditoria").SetAsString(texto);
            for (const char* chave : {"CodigoBem", "CodigoEmpresa", "ContaCtb"})
                if (const kestro::TnField* f = c.Dados->FindField(chave)) todos.FieldByName(chave).SetValue(f->Value());
            todos.Post();
        }
        c.Dados->First();
    }
    nClientDataSet().First();
    if (nClientDataSet().IsEmpty()) MsgTree(kestro::ntMsgConfirmacao, "Nenhum problema encontrado.");
}

KESTRO_REGISTER_CLASS(TOvexDPAuditoriaPatrimonial, Process)

} // namespace ovex
