/*
 * Lists asset items whose cost-centre or location shares are missing or do not match the item's
 * value, as rows of a grid. ValidarDado turns the parameters into the fields that the queries
 * read, so it has to pass before Executar. Executar empties the grid and hands over to
 * ExecutarAuditoria, which picks the audits by the chosen kind and by what the branch uses. The
 * audits write through Titulo and Achado, which share the FID counter and the null or filled
 * Titulo field that tells a heading from a finding. The grid callbacks and actAbrirCadastro depend
 * on that same field.
 */
#include "OvexPk/antigo/utilitarios/OvexDPAuditoriaPat.h"

#include "pack/config/DMControleEstab.h"

#include "kestro/app/ActAbrirCadastro.h"
#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

namespace ovex {

using kestro::TnFieldType;
using kestro::Value;

namespace {

// Tabela is put into the SQL text, since a table name cannot be a bound parameter; Nome goes into
// headings, messages and the progress text. Both point at string literals, so copies need no
// ownership.
struct Partilha {
    const char* Tabela;
    const char* Nome;
};
// The share tables, chosen by the audit's kind and never taken from outside.
Partilha PartilhaDo(int tipo) {
    // The even kinds 2 and 4 audit cost centres; 3 and 5 fall through to locations. A new kind
    // would also land on locations unless it is added here.
    return tipo == 2 || tipo == 4 ? Partilha{"PATRIMONIOOBJCCUSTO", "Centro de Custo"}
                                  : Partilha{"PATRIMONIOOBJLFISICO", "Local Físico"};
}

// The register is opened and later destroyed under this one instance name; if the two uses
// differed, DataModuleDestroy would not name the instance that a finding opened.
constexpr const char* InstanciaItem = "Auditoria";

} // namespace

// The columns exist from construction on, so the grid settings below can refer to them by name
// before any run.
TOvexDPAuditoriaPat::TOvexDPAuditoriaPat(kestro::app::Context& context) : TnDMPowerParamGrid(context) {
    nClientDataSet().CreateDataSet({
        {.Name = "ID", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "CodigoPat", .Type = TnFieldType::Integer, .DisplayLabel = "Codigo Item"},
        {.Name = "MsgAuditoria", .Type = TnFieldType::Text, .Size = 200, .DisplayLabel = "Descrição Auditoria"},
        {.Name = "Valor1", .Type = TnFieldType::Float, .Visible = false},
        {.Name = "Valor2", .Type = TnFieldType::Float, .Visible = false},
        {.Name = "Titulo", .Type = TnFieldType::Text, .Size = 60, .Visible = false},
        // The item register's key, so a finding opens its item.
        {.Name = "CODIGOEMPRESA", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "CODIGOPATRIMONIOOBJCTB", .Type = TnFieldType::Integer, .Visible = false},
    });
    SetDBGridOrdenar(false); // the findings stay under their titles
    SetAutoSizeField("MsgAuditoria");
    kestro::TnGerenteDBGrid& grade = Gerente();
    // A finding leaves Titulo null and gives an empty text here. Titles are stored with leading
    // blanks, hence the trim.
    grade.SetOnLinhaTitulo([](const kestro::TnLinhaGrade& linha) {
        return linha.Valor("Titulo").IsNull() ? std::string() : kestro::Trim(linha.Valor("Titulo").AsString());
    });
    // A heading has no item key, so it returns an empty target. For a finding, the key names in
    // the string must match the two hidden columns of the dataset.
    grade.SetAbrirCadastroLinha([](const kestro::TnLinhaGrade& linha) -> kestro::TnActAbrirCadastro {
        if (!linha.Valor("Titulo").IsNull()) return {};
        return {"TOvexDMPatrimonioObjCtb", "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB", InstanciaItem};
    });
}

void TOvexDPAuditoriaPat::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                           kestro::app::Context&) {
    // Without the asset module no action is added to the list.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPAuditoriaPat");
    a.Category = "999 Antigo Patrimonial\\05 Utilitários\\109 Auditoria";
    a.Caption = "Auditoria Dados Patrimoniais";
    a.MenuIndex = 3;
    a.VerificaSelecao = PegarVerificaSelecao();
}

void TOvexDPAuditoriaPat::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Auditoria Dados Patrimoniais");
    // Each entry is text=number, and the number is what ValidarDado stores in FAuditoria and
    // ExecutarAuditoria compares. Renumbering an entry means changing both, and PartilhaDo too.
    p.AddParam({.Alias = "pAuditoria",
                .Caption = "Auditoria",
                .Kind = kestro::TnParamKind::Combo,
                .Items = "Executar Todas=1;Itens sem Centro Custo=2;Itens sem Local Físico=3;"
                         "Valores Conta Contábil X Centro Custo=4;Valores Conta Contábil X Local Físico=5",
                .Default = "1",
                .Required = true,
                .Order = 0});
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = kestro::TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA", .Required = true, .Order = 1});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = kestro::TnParamKind::Estab, .Required = true,
                .Order = 2});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = kestro::TnParamKind::Data,
                .Dictionary = "DICDATA", .Required = true, .Hint = "Informe a data inicial", .Order = 3});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = kestro::TnParamKind::Data,
                .Dictionary = "DICDATA", .Required = true, .Hint = "Informe a data final", .Order = 4});
}

void TOvexDPAuditoriaPat::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true); // it only reads
    AddAction("actAbrirCadastro", "Abrir Cadastro Item", "Abrir o cadastro do item", "Shift+F6",
              [this] { actAbrirCadastro(); });
}

void TOvexDPAuditoriaPat::DataModuleDestroy() {
    // The register a finding opened lives until the audit closes (nothing when none was opened).
    GetContext().DestruirDM("TOvexDMPatrimonioObjCtb", InstanciaItem);
}

void TOvexDPAuditoriaPat::ValidarDado() {
    TnDMPowerParamGrid::ValidarDado();
    // Parses one whole number and, on failure, raises an error tied to the parameter's alias.
    const auto inteiro = [this](const char* alias, const char* texto) {
        const auto v = kestro::ParseInteiroBr(kestro::Trim(Param(alias)));
        if (!v) throw kestro::EnParam(alias, texto);
        return int(*v);
    };
    FCodigoEmpresa = inteiro("pCodigoEmpresa", "Valor inválido para Codigo Empresa.");
    FCodigoEstab = inteiro("pCodigoEstab", "Valor inválido para Codigo Estab.");
    FDataInicial = ParamData("pDataInicial");
    // A default-constructed Date stands for no date, so an unset parameter is refused before the
    // period is compared.
    if (FDataInicial == kestro::Date()) throw kestro::EnParam("pDataInicial", "Valor inválido para Data Inicial.");
    SetDataFinal(ParamData("pDataFinal"));
    if (FDataFinal == kestro::Date()) throw kestro::EnParam("pDataFinal", "Valor inválido para Data Final.");
    // Equal dates pass and give a period of one day.
    if (FDataInicial > FDataFinal)
        throw kestro::EnParam("pDataFinal", "Data Final não pode ser menor que a Data Inicial.");
    SetAuditoria(int(ParamInteiro("pAuditoria")));
    // An audit that runs nothing would read as one that found nothing.
    if (FAuditoria < 1 || FAuditoria > 5) throw kestro::EnParam("pAuditoria", "Escolha a auditoria a executar.");
}

void TOvexDPAuditoriaPat::Executar() {
    TnDMPowerParamGrid::Executar();
    // The audits only append, so the findings of an earlier run would stay in the grid without
    // this.
    nClientDataSet().EmptyDataSet();
    // Removes the progress display on every way out of the method, including an exception from a
    // query.
    struct Fim {
        TOvexDPAuditoriaPat& P;
        ~Fim() { P.ProgressoDestruir(); }
    } fim{*this};
    // The display is set up only when there is a form; the audits test TemProgresso before
    // touching it, so they also run without one.
    if (TemForm()) {
        kestro::TnFraProgresso& progresso = GetProgresso();
        progresso.MostrarMultiplo();
        progresso.ConfigurarProgressoTotal(1);
        progresso.SetTextoTotal("Efetuando Auditoria");
    }
    ExecutarAuditoria();
    // This test works because an audit writes its heading only once it has something to report; a
    // heading on its own would suppress the message.
    if (nClientDataSet().IsEmpty()) MsgTree(kestro::ntMsgConfirmacao, "Nenhuma inconsistência encontrada.");
}

void TOvexDPAuditoriaPat::ExecutarAuditoria() {
    // Numbering restarts with each run: the first heading gets 1 and its first finding 2.
    FID = 0;
    kestro::TnClientDataSet& ds = nClientDataSet();
    ds.DisableControls();
    // Puts the cursor back on the first row and then re-enables the controls, also when an audit
    // throws; otherwise the grid would stay frozen.
    struct Reativar {
        kestro::TnClientDataSet& D;
        ~Reativar() {
            D.First();
            D.EnableControls();
        }
    } reativar{ds};
    const pack::TnDMControleEstab& estab = pack::ControleEstab(GetContext());
    const bool centros = estab.AsBoolean(FCodigoEmpresa, FCodigoEstab, "UTILCENTROCUSTO");
    const bool locais = estab.AsBoolean(FCodigoEmpresa, FCodigoEstab, "UTILLOCALFISICO");
    // Kind 1 matches each code. With kind 1, cost centres in use and locations not, audits 2 and 4
    // run and 3 and 5 are skipped. The branch setting also wins over an audit chosen by itself.
    const auto escolhida = [this](int codigo) { return FAuditoria == 1 || FAuditoria == codigo; };
    if (escolhida(2) && centros) AuditarCCustoLFisico(2);
    if (escolhida(3) && locais) AuditarCCustoLFisico(3);
    if (escolhida(4) && centros) AuditarValorCtbCCustoLFisico(4);
    if (escolhida(5) && locais) AuditarValorCtbCCustoLFisico(5);
}

void TOvexDPAuditoriaPat::IncProgresso(const std::string& texto) {
    if (!TemProgresso()) return;
    kestro::TnFraProgresso& progresso = GetProgresso();
    // An empty text keeps the current caption and only advances the bar.
    if (!texto.empty()) progresso.SetTextoParcial(texto);
    progresso.IncProgressoParcial();
}

void TOvexDPAuditoriaPat::Titulo(const std::string& texto) {
    kestro::TnClientDataSet& ds = nClientDataSet();
    ds.Append();
    ds.FieldByName("ID").SetAsInteger(++FID);
    // The text is kept as given in Titulo, which marks the row as a heading, and trimmed in the
    // visible column.
    ds.FieldByName("Titulo").SetAsString(texto);
    ds.FieldByName("MsgAuditoria").SetAsString(kestro::Trim(texto));
    ds.Post();
}

void TOvexDPAuditoriaPat::Achado(std::int64_t item, const std::string& texto, const Value& valor1, const Value& valor2) {
    kestro::TnClientDataSet& ds = nClientDataSet();
    ds.Append();
    ds.FieldByName("ID").SetAsInteger(++FID);
    // The item code is written twice: here for display, and below with the company as the key that
    // opens the register. Titulo is left unset on purpose, because null is what makes the row a
    // finding.
    ds.FieldByName("CodigoPat").SetAsInteger(item);
    ds.FieldByName("MsgAuditoria").SetAsString(texto);
    ds.FieldByName("Valor1").SetValue(valor1);
    ds.FieldByName("Valor2").SetValue(valor2);
    ds.FieldByName("CODIGOEMPRESA").SetAsInteger(FCodigoEmpresa);
    ds.FieldByName("CODIGOPATRIMONIOOBJCTB").SetAsInteger(item);
    ds.Post();
}

void TOvexDPAuditoriaPat::AuditarCCustoLFisico(int tipo) {
    const Partilha t = PartilhaDo(tipo);
    if (TemProgresso()) GetProgresso().IncProgressoTotal();
    IncProgresso(t.Nome);
    // Both the item's entry date and the share's date must fall in the period, limits included. An
    // item entered within it whose only share is dated after the final date is therefore still
    // listed.
    const auto ds = GetContext().Db().ExecutarSQL(
        fmt::format("select P.CODIGOPATRIMONIOOBJCTB, P.CONTACTB, P.NUMEROITEM, P.NUMEROADICAO from PATRIMONIOOBJCTB P "
                    "where P.CODIGOEMPRESA = :pCodigoEmpresa and P.CODIGOESTAB = :pCodigoEstab and P.DATALCTOPAT "
                    "between :pDataInicial and :pDataFinal and not exists (select 1 from {} S where S.CODIGOEMPRESA = "
                    "P.CODIGOEMPRESA and S.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and S.DATALCTOPAT between "
                    ":pDataInicial and :pDataFinal) order by P.CODIGOPATRIMONIOOBJCTB",
                    t.Tabela),
        {{"pCodigoEmpresa", FCodigoEmpresa},
         {"pCodigoEstab", FCodigoEstab},
         {"pDataInicial", FDataInicial},
         {"pDataFinal", FDataFinal}});
    // Leaves before the heading, so an audit without findings adds no row.
    if (ds->RecordCount() == 0) return;
    Titulo(std::string("     Itens sem ") + t.Nome);
    for (int r = 0; r < ds->RecordCount(); ++r) {
        const kestro::Values& row = ds->Row(std::size_t(r));
        Achado(row[0].AsInteger(), fmt::format("Item não possui nenhum {} vinculado! Conta: {},  Item/Adição: {}/{}",
                                               t.Nome, row[1].AsInteger(), row[2].AsInteger(), row[3].AsInteger()));
        IncProgresso("");
    }
}

void TOvexDPAuditoriaPat::AuditarValorCtbCCustoLFisico(int tipo) {
    const Partilha t = PartilhaDo(tipo);
    if (TemProgresso()) GetProgresso().IncProgressoTotal();
    IncProgresso(t.Nome);
    // An item written off in full has no value left to share; its shares are history.
    const auto ds = GetContext().Db().ExecutarSQL(
        fmt::format("select P.CODIGOPATRIMONIOOBJCTB, P.CONTACTB, P.NUMEROITEM, P.NUMEROADICAO, P.VALORPATRIMONIO, "
                    "(select sum(S.VALORPATRIMONIO) from {0} S where S.CODIGOEMPRESA = P.CODIGOEMPRESA and "
                    "S.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and S.DATALCTOPAT = (select max(M.DATALCTOPAT) "
                    "from {0} M where M.CODIGOEMPRESA = P.CODIGOEMPRESA and M.CODIGOPATRIMONIOOBJCTB = "
                    "P.CODIGOPATRIMONIOOBJCTB)) VALORPATRIMONIOC, (select sum(B.VALORBAIXA) from PATRIMONIOOBJBAIXA B "
                    "where B.CODIGOEMPRESA = P.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB) "
                    "VALORBAIXA from PATRIMONIOOBJCTB P where P.CODIGOEMPRESA = :pCodigoEmpresa and P.CODIGOESTAB = "
                    ":pCodigoEstab and coalesce(P.BAIXADO, '0') <> '1' order by P.CODIGOPATRIMONIOOBJCTB",
                    t.Tabela),
        {{"pCodigoEmpresa", FCodigoEmpresa}, {"pCodigoEstab", FCodigoEstab}});
    bool titulo = false;
    for (int r = 0; r < ds->RecordCount(); ++r) {
        const kestro::Values& row = ds->Row(std::size_t(r));
        // A sum over no rows is null, not zero, so shares that add up to zero still go on to the
        // comparison.
        if (row[5].IsNull()) continue; // without shares: the other audit's finding
        // Compared in cents: the value left after the write-offs against the latest distribution.
        const std::int64_t liquido = kestro::EmCentavos(row[4].AsFloat()) - kestro::EmCentavos(row[6].AsFloat(0));
        const std::int64_t partilhas = kestro::EmCentavos(row[5].AsFloat());
        if (liquido == partilhas) continue;
        // The rows read are candidates, not findings, so the heading waits for the first
        // difference.
        if (!titulo) {
            Titulo(std::string("     Valores Conta Contábil X ") + t.Nome + " diferentes");
            titulo = true;
        }
        // Converted back from the compared cents, so the message shows the figures that differed:
        // 800.00 and 799.99.
        const double v1 = double(liquido) / 100.0, v2 = double(partilhas) / 100.0;
        Achado(row[0].AsInteger(),
               fmt::format("Item possui diferenças entre o valor de Conta Contábil ({}) e {} ({})! Conta: {},  "
                           "Item/Adição: {}/{}",
                           kestro::FormatarValorBr(v1, 2), t.Nome, kestro::FormatarValorBr(v2, 2), row[1].AsInteger(),
                           row[2].AsInteger(), row[3].AsInteger()),
               Value(v1), Value(v2));
        IncProgresso("");
    }
}

void TOvexDPAuditoriaPat::actAbrirCadastro() {
    kestro::TnClientDataSet& ds = nClientDataSet();
    // The action can be fired with no rows or on a heading, where there is no item to open. Active
    // is tested first, before the rows and fields are read.
    if (!ds.Active() || ds.IsEmpty() || !ds.FieldByName("Titulo").IsNull()) return;
    Gerente().AbrirLinhaAtual(GetContext());
}

KESTRO_REGISTER_CLASS(TOvexDPAuditoriaPat, Process)

} // namespace ovex
