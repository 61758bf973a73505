/*
 * Sends a group of posting entries to its destination: database rows through the repository, or a
 * text file in one of three layouts. CriarDestino picks the destination by type. For a file,
 * ProcessarGrupoLancamentos builds the lines and the name but only prepares the content; Confirmar
 * must follow to complete the file and report it. The Moltra layout also needs
 * ColetarInformacoesAdicionais beforehand, since its answers go into each record.
 */
#include "pack/contabilizacao/DestinoContabilizacao.h"

#include "pack/config/ConfiguracaoPacote.h"
#include "pack/contabilizacao/RepositorioContabilizacao.h"

#include "kestro/app/Context.h"
#include "kestro/core/Arquivo.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/process/MsgTree.h"
#include "kestro/process/ParamPanel.h"
#include "kestro/ui/FormModel.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace pack {

namespace {

// Accounts and codes arrive as doubles; the fixed format writes them without decimals or an
// exponent.
std::string Inteiro(double v) { return fmt::format("{:.0f}", v); }

// Two decimals with the given separator, no thousands separator.
std::string Decimal(double v, char separador) {
    // The format always gives a point, which is then swapped: 1234.5 with ',' becomes "1234,50".
    std::string s = fmt::format("{:.2f}", v);
    if (separador != '.')
        for (char& c : s)
            if (c == '.') c = separador;
    return s;
}

// A text inside a record of another system: a line break, a tab or a separator of the format
// must not start a new record or field there.
std::string Limpo(std::string texto, std::string_view remover, char troca) {
    // Each byte is replaced by one byte, so the length does not change, and UTF-8 letters survive
    // because the characters sought are plain ASCII.
    for (char& c : texto) {
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
        else if (remover.find(c) != std::string_view::npos) c = troca;
    }
    return texto;
}

std::string SemBarras(const std::string& texto) {
    std::string s;
    for (char c : texto)
        if (c != '|') s += c;
    return s;
}

} // namespace

// Remembers the tree in force, and the destructor puts it back. Links can therefore nest if they
// end in reverse order, and the tree must outlive its link.
TControleMensagem::Vinculo::Vinculo(TControleMensagem& controle, kestro::TnMsgTree& tree)
    : FControle(controle), FAnterior(controle.FTree) {
    controle.FTree = &tree;
}

TControleMensagem::Vinculo::~Vinculo() { FControle.FTree = FAnterior; }

void TControleMensagem::AddConfirmacao(std::string texto) {
    // With no tree linked, the confirmation is dropped silently.
    if (FTree) FTree->Add(kestro::ntMsgConfirmacao, std::move(texto));
}

TControleMensagem& ControleMensagem(kestro::app::Context& context) { return context.Singleton<TControleMensagem>(); }

void TOvexDestinoBancoDados::ProcessarGrupoLancamentos(TGrupoLancamento& grupo, const std::string&) {
    if (grupo.Count() == 0) return;
    TOvexRespositorioContabilizacao::GravarGrupoLancamentos(FContext, grupo);
}

TOvexDestinoArquivo::TOvexDestinoArquivo(kestro::app::Context& context) : TOvexDestinoContabilizacao(context) {}

TOvexDestinoArquivo::~TOvexDestinoArquivo() = default;

void TOvexDestinoArquivo::ProcessarGrupoLancamentos(TGrupoLancamento& grupo, const std::string& destino) {
    // An empty group prepares nothing, so on a new destination Confirmar has no file to complete
    // and gives no message.
    if (grupo.Count() == 0) return;
    const std::vector<std::string> linhas = GerarLinhas(grupo);
    const std::string nome = NomeArquivo(grupo, kestro::Trim(destino));
    // A second group processed before Confirmar takes the place of the first one's pending file.
    FPendente = kestro::PrepararConteudoEmArquivo(linhas, nome, ".txt");
}

void TOvexDestinoArquivo::Confirmar() {
    if (!FPendente) return;
    // FArquivo and the message come after this call, so if it raises, no success is reported and
    // the pending file is still held.
    FPendente->Confirmar();
    FArquivo = FPendente->Path();
    FPendente.reset();
    ControleMensagem(FContext).AddConfirmacao("Arquivo gerado com sucesso: " + FArquivo);
}

// Writes one line per entry, followed by its cost centre lines. Branch 1, 31/01/2024, debit 100,
// credit 200, value 1234.5, history 5 and text Compra give: 1, 31012024, 100, 200, 1234.50, 5,
// "Compra".
std::vector<std::string> TOvexDestinoArquivoDravik::GerarLinhas(TGrupoLancamento& grupo) {
    std::vector<std::string> linhas;
    for (const auto& l : grupo.Lancamentos()) {
        // The complement goes between quotes with its own quotes as they are, which is what the
        // suite's importer reads; a line break becomes a blank, so it never ends the line early.
        const std::string compl_ = Limpo(l->ComplHistCtb(), "", ' ');
        linhas.push_back(fmt::format("{}, {:02}{:02}{:04}, {}, {}, {}, {}, \"{}\"", l->CodigoEstab, l->DataLcto.Day(),
                                     l->DataLcto.Month(), l->DataLcto.Year(), Inteiro(l->ContaCtbDebito),
                                     Inteiro(l->ContaCtbCredito), Decimal(l->Valor, '.'), Inteiro(l->CodigoHistCtb),
                                     compl_));
        // Quotes inside the origin key do become blanks, unlike those of the complement.
        if (IncluirOrigem) linhas.back() += ", \"" + Limpo(l->ChaveOrigem, "\"", ' ') + "\"";
        // These lines carry no key of their own; they belong to the entry by standing right below
        // it. Natureza 1 gives D, -1 gives C, and another value leaves the side blank.
        for (const TLancamentoGerencialBase& g : l->Gerenciais)
            linhas.push_back(fmt::format("XX; {}, {}, {}", g.Natureza == 1 ? "D" : g.Natureza == -1 ? "C" : "",
                                         Inteiro(g.CodigoCentroCusto), Decimal(g.Valor, '.')));
    }
    return linhas;
}

std::string TOvexDestinoArquivoDravik::NomeArquivo(TGrupoLancamento& grupo, const std::string& destino) {
    // Outside the job executor the chosen name is used as it is. In a job, the last entry's
    // company and branch plus the time are added, so runs at different seconds get different
    // files.
    if (!FContext.GetGlobals().EhExecutorJobs() || grupo.Count() == 0) return destino;
    const TLancamentoBase& ultimo = grupo.Lancamento(grupo.Count() - 1);
    const kestro::DateTime agora = FContext.GetClock().Now();
    const std::string iso = agora.FormatIso(); // yyyy-mm-dd hh:nn:ss
    // Cuts the ISO text into day, month, year and time: "2024-01-31 14:05:09" becomes
    // "31012024140509".
    const std::string carimbo = iso.substr(8, 2) + iso.substr(5, 2) + iso.substr(0, 4) + iso.substr(11, 2) +
                                iso.substr(14, 2) + iso.substr(17, 2);
    const std::string sufixo = fmt::format("_{}_{}_{}.txt", ultimo.CodigoEmpresa, ultimo.CodigoEstab, carimbo);
    std::string nome = destino;
    bool trocou = false;
    for (std::size_t pos = 0;;) {
        // Searching a lower-case copy also finds ".TXT"; the replacement is made in the name
        // itself.
        const std::size_t achou = kestro::LowerCase(nome).find(".txt", pos);
        if (achou == std::string::npos) break;
        nome.replace(achou, 4, sufixo);
        // The suffix itself ends in ".txt", so the search must go on after it or the loop would
        // never end.
        pos = achou + sufixo.size();
        trocou = true;
    }
    // A name typed without the extension still gets its unique mark.
    return trocou ? nome : nome + sufixo;
}

std::vector<std::string> TOvexDestinoArquivoVantrel::GerarLinhas(TGrupoLancamento& grupo) {
    std::vector<std::string> linhas;
    for (const auto& l : grupo.Lancamentos()) {
        // A semicolon ends a field in this layout, so one inside the text becomes a comma.
        const std::string texto = Limpo(SemBarras(l->ComplHistCtb()), ";", ',');
        // A line has room for one cost centre, so only the entry's first is written, on both
        // sides.
        const std::string centro = l->Gerenciais.empty() ? "" : Inteiro(l->Gerenciais.front().CodigoCentroCusto);
        // Both sides of an entry that has both accounts, the debit first.
        for (int lado : {1, -1}) {
            const double conta = lado == 1 ? l->ContaCtbDebito : l->ContaCtbCredito;
            // Account 0 means the entry lacks that side, so an entry with one account gives one
            // line.
            if (conta == 0) continue;
            // Fields not filled below stay empty but are still written with their semicolon, which
            // keeps the others in position: the text is always the twentieth.
            std::vector<std::string> campos(20);
            campos[0] = fmt::format("{:04}{:02}{:02}", l->DataLcto.Year(), l->DataLcto.Month(), l->DataLcto.Day());
            // Debit and credit lines of an entry repeat the same key, padded with zeros: 42
            // becomes "000000000042".
            campos[1] = kestro::PreencherEsquerda(Inteiro(l->ChaveLcto), 12, '0');
            campos[2] = Inteiro(conta);
            campos[3] = lado == 1 ? "D" : "C";
            campos[4] = Decimal(l->Valor, ',');
            campos[6] = Inteiro(l->CodigoHistCtb);
            campos[7] = std::to_string(l->CodigoEstab);
            campos[8] = centro;
            campos[19] = texto;
            std::string linha;
            for (const std::string& c : campos) linha += c + ";";
            linhas.push_back(std::move(linha));
        }
    }
    return linhas;
}

TFrmDadosMoltra::TFrmDadosMoltra() : FormModel("Informações Adicionais para Arquivo Moltra") {
    // The limits of 2 here and on the document type match the two-character columns GerarLinhas
    // gives them.
    FPainel.AddParam({.Alias = "CodigoEmpresaMoltra", .Caption = "Código Empresa Moltra", .Kind = kestro::TnParamKind::Texto,
                      .Hint = "Informe o código da Empresa no sistema Moltra", .MaxLength = 2});
    FPainel.AddParam({.Alias = "TipoDocumento", .Caption = "Tipo do Documento", .Kind = kestro::TnParamKind::Texto,
                      .Hint = "Informe o tipo do documento para o sistema Moltra", .MaxLength = 2});
    FPainel.AddParam({.Alias = "NumeroDocumento", .Caption = "Número do Documento", .Kind = kestro::TnParamKind::Inteiro,
                      .Dictionary = "DICINTEGER", .Hint = "Informe o número do documento para o sistema Moltra"});
    FPainel.Concluir();
    // Controls are made from the panel's items, so a parameter added above appears on the form
    // without further code.
    for (kestro::TnpqParamItem* item : FPainel.Items())
        Add({.FKind = kestro::ui::ControlKind::Parameter, .FName = item->Alias(), .FCaption = item->Caption()});
}

bool TOvexDestinoArquivoMoltra::ColetarInformacoesAdicionais() {
    // Cleared first, so a cancelled dialog or a run without a user interface does not reuse
    // earlier answers.
    CodigoEmpresaMoltra.clear();
    TipoDocumento.clear();
    NumeroDocumento = 0;
    kestro::ui::UserInterface* ui = FContext.UI();
    if (!ui) return false;
    TFrmDadosMoltra form;
    // A cancelled dialog is no failure: the file is written with empty values.
    if (!ui->ShowModal(form)) return false;
    CodigoEmpresaMoltra = form.Painel().Param("CodigoEmpresaMoltra").AsString();
    TipoDocumento = form.Painel().Param("TipoDocumento").AsString();
    NumeroDocumento = form.Painel().Param("NumeroDocumento").AsInteger();
    return true;
}

// Writes one fixed-width record for each side that has an account. The company code, document type
// and document number come from the members filled by ColetarInformacoesAdicionais and are the
// same in the whole file.
std::vector<std::string> TOvexDestinoArquivoMoltra::GerarLinhas(TGrupoLancamento& grupo) {
    std::map<std::pair<int, std::int64_t>, std::string> classificacoes;
    const auto classif = [&](int empresa, double conta) {
        // The answer is kept per company and account, blank ones included, so an account repeated
        // in the group is read from the chart once.
        auto [it, novo] = classificacoes.try_emplace({empresa, std::int64_t(conta)});
        if (novo) {
            const kestro::Value v = FContext.Db().PegarValorCampo("PLANOESPEC", "CLASSIFCONTA",
                                                                  "CODIGOEMPRESA = :E and CONTACTB = :C",
                                                                  {{"E", empresa}, {"C", std::int64_t(conta)}});
            // An account missing from the chart leaves its classification blank.
            const std::int64_t digitos = v.IsNull() ? 0 : kestro::LimparStrToInteger(v.AsString(), 0);
            // Passing through a number drops leading zeros, and a result of 0 is written as blank.
            it->second = digitos ? std::to_string(digitos) : "";
        }
        return it->second;
    };
    std::vector<std::string> linhas;
    int contador = 1;
    for (const auto& l : grupo.Lancamentos()) {
        const std::string texto = Limpo(SemBarras(l->ComplHistCtb()), "\"", '\'');
        // The credit goes first here, the reverse of the Vantrel layout.
        for (int lado : {-1, 1}) {
            const double conta = lado == 1 ? l->ContaCtbDebito : l->ContaCtbCredito;
            if (conta == 0) continue;
            // Only the debit side carries the cost centre; the credit side, or an entry without
            // one, gets "000".
            const std::string centro =
                lado == 1 && !l->Gerenciais.empty() ? Inteiro(l->Gerenciais.front().CodigoCentroCusto) : "";
            // The value goes in cents without a separator: 1234.56 becomes 123456, then
            // "000000000123456" in its column.
            const long long centavos = kestro::EmCentavos(l->Valor);
            // The columns before the text add up to 70, the text takes 300 and the two quotes
            // complete the 372. A changed width moves every column after it.
            std::string r = "\"";
            r += kestro::PreencherDireita(CodigoEmpresaMoltra, 2, ' ');
            r += "923";
            r += fmt::format("{:04}{:02}", l->DataLcto.Year(), l->DataLcto.Month());
            r += kestro::PreencherEsquerda(std::to_string(contador), 5, '0');
            r += kestro::PreencherEsquerda(std::to_string(l->CodigoEstab), 3, '0');
            r += kestro::PreencherDireita(classif(l->CodigoEmpresa, conta), 10, ' ');
            r += kestro::PreencherEsquerda(centro, 3, '0');
            r += kestro::PreencherDireita(TipoDocumento, 2, ' ');
            r += kestro::PreencherEsquerda(std::to_string(NumeroDocumento), 9, '0');
            r += fmt::format("{:02}{:02}{:04}", l->DataLcto.Day(), l->DataLcto.Month(), l->DataLcto.Year());
            r += kestro::PreencherEsquerda(Inteiro(l->CodigoHistCtb), 3, '0');
            r += lado == 1 ? "D" : "C";
            r += kestro::PreencherEsquerda(std::to_string(centavos), 15, '0');
            r += kestro::PreencherDireita(texto, 300, ' ');
            r += "\"";
            // Fixed widths are bytes to the external system: the record goes in its single-byte page,
            // one byte per character, so an accented text keeps the record at 372 bytes.
            linhas.push_back(kestro::Utf8ParaWindows1252(r));
            // Counts records, not entries, and a skipped side uses no number: a first entry with
            // both accounts takes 00001 and 00002.
            ++contador;
        }
    }
    return linhas;
}

void ValidarArquivoContabilizacao(const std::string& alias, const std::string& texto) {
    namespace fs = std::filesystem;
    // Trimmed as ProcessarGrupoLancamentos does, so the name checked is the one used.
    const std::string nome = kestro::Trim(texto);
    if (nome.empty()) throw kestro::EnParam(alias, "Informe o nome do arquivo onde será gerado os lançamentos.");
    fs::path pasta = fs::path(nome).parent_path();
    // A bare file name has no parent path and refers to the current folder.
    if (pasta.empty()) pasta = ".";
    std::error_code erro;
    // With an error code the test answers false instead of raising, so a folder that cannot be
    // examined gets this message too.
    if (!fs::is_directory(pasta, erro))
        throw kestro::EnParam(alias, "A pasta do arquivo não existe: " + pasta.string() + ".");
    // Tested on the folder because creating a file needs write permission there; the user hears of
    // it on the parameter, before any entry is processed.
    if (::access(pasta.c_str(), W_OK) != 0)
        throw kestro::EnParam(alias, "Sem permissão para gravar na pasta do arquivo: " + pasta.string() + ".");
    if (fs::is_directory(fs::path(nome), erro))
        throw kestro::EnParam(alias, "Informe o nome do arquivo, não uma pasta: " + nome + ".");
}

std::unique_ptr<TOvexDestinoContabilizacao> TOvexFactoryDestinoContabilizacao::CriarDestino(kestro::app::Context& context,
                                                                                             int tipo) {
    if (tipo == 1) {
        // Type 1 stands for two layouts, and the package configuration decides which one is
        // written.
        if (EhVantrel(context)) return std::make_unique<TOvexDestinoArquivoVantrel>(context);
        return std::make_unique<TOvexDestinoArquivoDravik>(context);
    }
    if (tipo == 2) return std::make_unique<TOvexDestinoArquivoMoltra>(context);
    // A type nobody chose must never reach the real accounting.
    if (tipo != 0) throw kestro::Exception(fmt::format("Tipo de contabilização inválido: {}.", tipo));
    return std::make_unique<TOvexDestinoBancoDados>(context);
}

} // namespace pack
