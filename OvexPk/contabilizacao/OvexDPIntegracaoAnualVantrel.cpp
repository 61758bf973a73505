/*
 * Builds one delimited text file from postings generated in memory. The process checks its
 * parameters, then walks the months and, inside each month, the active branches, giving the
 * generator a branch and a month end before each pass. The first record asked for in a pass makes
 * the generator build and sum its whole list; later ones step through that list until it runs out.
 * Company, account lists, directory and file name have to be set before the first pass. The file
 * is begun once before the loops and finished once after them, so all passes share it.
 */
#include "contabilizacao/OvexDPIntegracaoAnualVantrel.h"

#include "pack/config/ConfiguracaoPacote.h"
#include "pack/config/UtilCFGPat.h"
#include "pack/contabilizacao/GrupoLancamento.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Inclusao.h"
#include "kestro/process/ListaEstabAtiva.h"

#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <system_error>
#include <unistd.h>

namespace ovex {

using kestro::TnParamKind;
using kestro::Value;

// DoNeedData fills the columns by the names given here, so a name changed in one place must change
// in the other.
TOvexGeneratorFileIntegracaoVantrel::TOvexGeneratorFileIntegracaoVantrel(kestro::app::Context& context)
    : FContext(context) {
    using kestro::TnTipoCampoArquivo;
    Record().AddCampo({.Nome = "Estabelecimento", .Tipo = TnTipoCampoArquivo::Numerico, .Tamanho = 8});
    Record().AddCampo({.Nome = "ContaContabil", .Tipo = TnTipoCampoArquivo::Numerico, .Tamanho = 8});
    Record().AddCampo({.Nome = "CentroCusto", .Tipo = TnTipoCampoArquivo::Numerico, .Tamanho = 8});
    // Carries the month end the process sets: a line for February 2024 is dated 20240229.
    Record().AddCampo({.Nome = "Data", .Tipo = TnTipoCampoArquivo::Data, .Tamanho = 8, .FormatoData = "YYYYMMDD"});
    Record().AddCampo({.Nome = "Valor", .Tipo = TnTipoCampoArquivo::Moeda, .Tamanho = 11, .Decimais = 2,
                       .Preenchimento = '0', .SeparadorDecimal = ','});
    SetDelimitador(";");
}

// Empties the list as well as the flag, because GerarLancamentosPeriodo appends to it: rows of the
// previous branch would otherwise be written again. FLancamento still points into the old list
// until the next DoNextRecord sets it.
void TOvexGeneratorFileIntegracaoVantrel::SetCodigoEstab(int estab) {
    FCodigoEstab = estab;
    FConstruidos = false;
    FLancamentos.clear();
}

// Expects the last day of a month: the same date goes to the posting service as the period and to
// the file as the date of each line.
void TOvexGeneratorFileIntegracaoVantrel::SetPeriodo(kestro::Date fimMes) {
    FPeriodo = fimMes;
    FConstruidos = false;
    FLancamentos.clear();
}

bool TOvexGeneratorFileIntegracaoVantrel::GetContabilizaItem() {
    // The setting is read once per company, not once per branch and month. FOldEmpresa starts at
    // -1, so the first call reads it even for company 0.
    if (FCodigoEmpresa != FOldEmpresa) {
        pack::TnUtilCFGPat& cfg = pack::ControlePat(FContext);
        // The configuration object has to be on this company before ContabilizaPorItem is asked.
        cfg.SetCodigoEmpresa(FCodigoEmpresa);
        FContabilizaItem = cfg.ContabilizaPorItem();
        FOldEmpresa = FCodigoEmpresa;
    }
    return FContabilizaItem;
}

// Fills FLancamentos for the current company, branch and month: two calls collect fiscal and
// corporate entries in one group, then the loop sums them. It relies on the setters having emptied
// the list.
void TOvexGeneratorFileIntegracaoVantrel::GerarLancamentosPeriodo() {
    if (FProgresso) FProgresso->SetTextoParcial("Gerando Lançamentos Contábeis...");
    if (!FContabilizacao) FContabilizacao = pack::TOvexFactoryContabilizacao::NovoServicoContabilizacao(FContext);
    pack::TGrupoLancamento grupo = pack::TGrupoLancamento::ParaOvexLancamento();
    const bool porItem = GetContabilizaItem();
    FContabilizacao->GerarLancamentosComFiltro(grupo, FCodigoEmpresa, FCodigoEstab, FPeriodo, "LF", FContasFiscais,
                                               FContasSocietarias, pack::TTipoTabelaContabil::tlcFiscal, {"VlrEnc"},
                                               porItem, FProgresso, true, true);
    // The corporate call swaps the two account lists and takes two value fields where the fiscal
    // call takes one. Both add to the same group, so the fiscal rows come first if the group keeps
    // the order of the calls.
    FContabilizacao->GerarLancamentosComFiltro(grupo, FCodigoEmpresa, FCodigoEstab, FPeriodo, "LS",
                                               FContasSocietarias, FContasFiscais,
                                               pack::TTipoTabelaContabil::tlcSocietario, {"VlrEncSoc", "VlrEncJus"},
                                               porItem, FProgresso, true, true);
    // Summed per branch, debit account and cost centre, in the order each first appears; the fiscal
    // and the corporate books never go into one figure.
    std::map<std::string, std::size_t> porChave;
    for (const auto& lancamento : grupo.Lancamentos()) {
        const pack::TLancamentoBase& l = *lancamento;
        // An entry without cost centre goes under centre 0; with several, its whole value goes
        // under the first.
        const double centro = l.Gerenciais.empty() ? 0.0 : l.Gerenciais.front().CodigoCentroCusto;
        // The entry type is part of the key but not of the line. With branch 1, account 11681 and
        // centre 5, fiscal entries of 100.10 and 50.05 make one line of 150.15, and a corporate
        // entry of 80.00 makes a second line with the same branch, account and centre.
        const std::string chave = fmt::format("{};{};{};{}", l.CodigoEstab, l.ContaCtbDebito, centro, l.TipoLancamento);
        // The map holds positions in the vector, not pointers, since push_back may move the
        // elements. The size taken here is the index the new record gets just below.
        auto [it, novo] = porChave.try_emplace(chave, FLancamentos.size());
        if (novo)
            FLancamentos.push_back({l.CodigoEstab, l.ContaCtbDebito, centro, FPeriodo, 0.0});
        TLancamentoAnual& registro = FLancamentos[it->second];
        // Rounding at each addition keeps binary residue from piling up: 0.1 + 0.2 is stored as
        // 0.30, not 0.30000000000000004.
        registro.Valor = kestro::RoundValor(registro.Valor + l.Valor, 2);
    }
}

// Moves to the next record, building the list on the first call after a branch or month change.
// That call starts at index 0; each later one adds 1.
void TOvexGeneratorFileIntegracaoVantrel::DoNextRecord() {
    if (FProgresso) FProgresso->IncProgressoParcial();
    if (!FConstruidos) {
        GerarLancamentosPeriodo();
        FConstruidos = true;
        FIndiceLancamento = 0;
    } else {
        ++FIndiceLancamento;
    }
    // Past the end, or with an empty list, the pointer is null, which DoNeedData answers with
    // false. The pointer stays good while stepping because the list no longer grows once built.
    FLancamento = FIndiceLancamento < FLancamentos.size() ? &FLancamentos[FIndiceLancamento] : nullptr;
}

bool TOvexGeneratorFileIntegracaoVantrel::DoNeedData(kestro::TnRegistroArquivo& record) {
    if (!FLancamento) return false;
    if (FProgresso) FProgresso->SetTextoParcial("Processando Lançamentos...");
    record.SetValue("Estabelecimento", Value(FLancamento->Estabelecimento));
    record.SetValue("ContaContabil", Value(FLancamento->ContaContabil));
    record.SetValue("CentroCusto", Value(FLancamento->CentroCusto));
    record.SetValue("Data", Value(FLancamento->Data));
    record.SetValue("Valor", Value(FLancamento->Valor));
    return true;
}

TOvexDPIntegracaoAnualVantrel::TOvexDPIntegracaoAnualVantrel(kestro::app::Context& context)
    : TnDMPowerParam(context) {}
TOvexDPIntegracaoAnualVantrel::~TOvexDPIntegracaoAnualVantrel() = default;

void TOvexDPIntegracaoAnualVantrel::GerarPrincAction(kestro::app::ActionList& list,
                                                     const kestro::app::ModuleSet& modules,
                                                     kestro::app::Context& context) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    // The database test comes first, so the installation is only asked about when there is a
    // database.
    if (!context.Database() || !pack::EhVantrel(context)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPIntegracaoAnualVantrel");
    a.Category = "01 Movimentos\\25 Contabilização";
    a.Caption = "Integração Anual Vantrel";
    a.MenuIndex = 10;
    a.MenuSeparador = true;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPIntegracaoAnualVantrel::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Integração Anual - Vantrel");
    p.AddParam({.Alias = "pDataInicial", .Caption = "Período Inicial", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true, .Order = 0});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Período Final", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true, .Order = 1});
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CODIGOEMPRESA",
                .Required = true, .Order = 2});
    // Branches and both account lists are optional: ValidarDado lets an empty one through.
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Estabelecimento", .Kind = TnParamKind::Estab,
                .Dictionary = "CODIGOESTAB", .Multiple = true, .Order = 3});
    p.AddParam({.Alias = "pContasSocietarias", .Caption = "Contas Societárias", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTB", .Default = "11681;11690;11771;11835", .Multiple = true, .Order = 4});
    p.AddParam({.Alias = "pContasFiscais", .Caption = "Contas Fiscais", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTB", .Multiple = true, .Order = 5});
    p.AddParam({.Alias = "pCaminhoArquivo", .Caption = "Caminho para o Arquivo", .Kind = TnParamKind::Diretorio,
                .Dictionary = "DicDiretorio", .Required = true, .Order = 6});
}

void TOvexDPIntegracaoAnualVantrel::DataModuleCreate() {
    SetNaoCriarTrans(true); // nothing is written to the database
    SetMsgTreeExibir(true);
    // Executar uses the generator without a null test, so it has to exist from here on.
    FGenerator = std::make_unique<TOvexGeneratorFileIntegracaoVantrel>(GetContext());
}

// Only the end year counts: 11/2023 to 02/2024 gives IntegracaoContabilAnual2024.txt, the same
// name as any other range ending in 2024.
std::string TOvexDPIntegracaoAnualVantrel::NomeArquivo() {
    return fmt::format("IntegracaoContabilAnual{:04}.txt", ParamData("pDataFinal").Year());
}

void TOvexDPIntegracaoAnualVantrel::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    if (ParamData("pDataFinal") < ParamData("pDataInicial"))
        throw kestro::EnParam("pDataFinal", "O período final não pode ser anterior ao período inicial!");
    for (const char* alias : {"pContasSocietarias", "pContasFiscais", "pCodigoEstab"}) {
        const std::string texto = kestro::Trim(Param(alias));
        if (texto.empty()) continue;
        try {
            // Called only for the exception it raises on a malformed list; the result for the
            // value 0 is ignored. The handler ties the error to the parameter and shows the text
            // typed.
            kestro::db::CheckInInclusion(Value(0LL), texto);
        } catch (const kestro::Exception& e) {
            throw kestro::EnParam(alias, e.Message() + ": " + texto);
        }
    }
    const std::string dir = kestro::Trim(Param("pCaminhoArquivo"));
    // With the error code passed in, a path that cannot be examined counts as no directory instead
    // of raising a filesystem exception.
    std::error_code erro;
    if (!std::filesystem::is_directory(dir, erro))
        throw kestro::EnParam("pCaminhoArquivo", "O diretório informado não existe: " + dir);
    if (::access(dir.c_str(), W_OK) != 0)
        throw kestro::EnParam("pCaminhoArquivo", "Não é possível gravar no diretório informado: " + dir);
}

// Hands the generator all its settings on each run, which also covers the fresh generator left by
// a failed one. A processing error ends as a message in the tree; only an abort goes on to the
// caller.
void TOvexDPIntegracaoAnualVantrel::Executar() {
    TnDMPowerParam::Executar();
    kestro::TnFraProgresso& progresso = GetProgresso();
    FGenerator->SetProgresso(&progresso);
    FGenerator->SetDiretorio(kestro::Trim(Param("pCaminhoArquivo")));
    FGenerator->SetNomeArquivo(NomeArquivo());
    FGenerator->SetCodigoEmpresa(int(ParamInteiro("pCodigoEmpresa")));
    FGenerator->SetContasFiscais(kestro::Trim(Param("pContasFiscais")));
    FGenerator->SetContasSocietarias(kestro::Trim(Param("pContasSocietarias")));
    progresso.MostrarMultiplo();
    // Takes the progress display down on each way out, exceptions included.
    struct Fim {
        TOvexDPIntegracaoAnualVantrel& P;
        ~Fim() { P.ProgressoDestruir(); }
    } fim{*this};
    try {
        ProcessarArquivo();
    } catch (const kestro::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The unfinished file goes with its generator: nothing truncated looks like a finished one.
        FGenerator = std::make_unique<TOvexGeneratorFileIntegracaoVantrel>(GetContext());
        MsgTree(kestro::ntMsgErro, std::string("Erro ao processar o arquivo: ") + e.what());
    }
}

void TOvexDPIntegracaoAnualVantrel::ProcessarArquivo() {
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.SetEhCircular(true);
    const kestro::Date inicio = kestro::StartOfTheMonth(ParamData("pDataInicial"));
    const kestro::Date fim = kestro::EndOfTheMonth(ParamData("pDataFinal"));
    const auto estabs = kestro::CriarListaEstabAtiva(GetContext().Db(), ParamInteiro("pCodigoEmpresa"),
                                                     kestro::Trim(Param("pCodigoEstab")), inicio, fim);
    int meses = 0;
    // Stepping from the first day of a month makes the count exact: 01/2024 to 03/2024 runs from
    // January 1 to March 31, gives 3 months and stops at April 1. With two branches the total is 6
    // steps.
    for (kestro::Date m = inicio; m <= fim; m = kestro::IncMonth(m, 1)) ++meses;
    // The floor of 1 keeps the total above zero when no branch is active; the file is then begun
    // and finished without any pass.
    progresso.ConfigurarProgressoTotal(std::int64_t(meses) * std::max(1, estabs->RecordCount()));
    FGenerator->IniciarArquivo();
    for (kestro::Date mes = inicio; mes <= fim; mes = kestro::IncMonth(mes, 1)) {
        for (estabs->First(); !estabs->Eof(); estabs->Next()) {
            progresso.SetTextoTotal(fmt::format("Processando mês {}, estabelecimento {} ...", mes.Month(),
                                                kestro::Trim(estabs->FieldByName("APELIDOESTAB").AsString())));
            progresso.IncProgressoTotal();
            // Branch and month both go in before the pass, as either setter makes the generator
            // build its list anew.
            FGenerator->SetCodigoEstab(int(estabs->FieldByName("CODIGOESTAB").AsInteger()));
            FGenerator->SetPeriodo(kestro::EndOfTheMonth(mes));
            FGenerator->ProcessarArquivo();
        }
    }
    // Reached only when all passes succeeded; an exception in the loops leaves the file
    // unfinished.
    FGenerator->FinalizarArquivo();
    MsgTree(kestro::ntMsgConfirmacao, "Arquivo gerado com sucesso: " + FGenerator->CaminhoArquivo());
}

KESTRO_REGISTER_CLASS(TOvexDPIntegracaoAnualVantrel, Process)

} // namespace ovex
