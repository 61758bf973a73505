// How the ledger's result is shown: the grid's painting of titles, balances and account rows, and
// the printed layout over the same rows.
#include "relatorios/OvexDPRazao.h"
#include "relatorios/RelatorioPat.h"

#include "kestro/core/Numbers.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/report/FormatoRelatorio.h"
#include "kestro/report/Relatorio.h"

namespace ovex {

namespace {

// Shared by the grid and the printed layout, so a change here alters both.
constexpr const char* CinzaTitulo = "#E2E2E2";
constexpr const char* VerdeSubtitulo = "#008000";
constexpr const char* CinzaDetalhe = "#808080";

// Used by the grid and the print alike, so an account reads the same in both: account 1201
// described as Veículos gives "Conta Contábil: 1201 - Veículos".
std::string TextoConta(const kestro::Value& conta, const kestro::Value& descricao) {
    return "Conta Contábil: " + conta.AsString() + " - " + descricao.AsString();
}

// Balances and titles are bold; titles on grey, subtitles green; an account row is grey and shows
// only its account and its value.
void DoDrawDataCell(const kestro::TnLinhaGrade& linha, const kestro::TnColunaGrid& coluna,
                    kestro::TnEstiloCelula& e) {
    const int operacao = int(linha.Valor("Operacao").AsInteger());
    const int tipo = int(linha.Valor("TipoRegistro").AsInteger());
    // Decided by the operation alone at first: codes 0 and 13 are bold. The record kind then
    // overrides it below, off for account rows and on for titles.
    e.Negrito = operacao == razao::SaldoAnterior || operacao == razao::SaldoAtual;
    if (tipo == razao::Detalhe) {
        e.Negrito = false;
        e.CorFonte = CinzaDetalhe;
        if (kestro::SameText(coluna.Campo, "Operacao")) {
            e.Texto = TextoConta(linha.Valor("ContaCtb"), linha.Valor("DescrConta"));
            e.Alinhamento = kestro::TnEstiloCelula::Alinhar::Esquerda;
        } else if (kestro::SameText(coluna.Campo, "Valor")) {
            e.Texto = kestro::FormatarValorBr(linha.Valor("Valor").AsFloat(), 2);
            e.Alinhamento = kestro::TnEstiloCelula::Alinhar::Direita;
        } else {
            // The other columns are blanked on purpose.
            e.Texto = std::string();
        }
        // Leaving here keeps the legend lookup below from replacing the account text in the
        // Operacao column.
        return;
    }
    if (tipo == razao::Titulo || tipo == razao::SubTitulo) {
        e.Negrito = true;
        e.CorFundo = CinzaTitulo;
        if (tipo == razao::SubTitulo) e.CorFonte = VerdeSubtitulo;
    }
    // The legends are keyed by the code as text, so operation 9 is looked up as "9". A null
    // operation or a code outside the list leaves the cell's text untouched.
    if (kestro::SameText(coluna.Campo, "Operacao") && !linha.Valor("Operacao").IsNull()) {
        const auto& legendas = razao::LegendasOperacao();
        if (auto it = legendas.find(linha.Valor("Operacao").AsString()); it != legendas.end()) {
            e.Texto = it->second;
            e.Alinhamento = kestro::TnEstiloCelula::Alinhar::Esquerda;
        }
    }
}

} // namespace

void TOvexDPRazao::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParamGrid::DepoisConfigurar(form);
    Gerente().SetOnDrawDataCell(DoDrawDataCell);
}

std::vector<kestro::TnRelatorioInfo> TOvexDPRazao::PegarRelatorios() {
    return {{NomeRelatorioRazao(), TituloRelatorioRazao()}};
}

std::unique_ptr<kestro::TnRelatorio> TOvexDPRazao::CriarRelatorio(std::string_view nome) {
    // The name is matched without regard to letter case; any other name yields null, which the
    // caller must expect.
    if (!kestro::SameText(nome, NomeRelatorioRazao())) return nullptr;
    const char* encargos[] = {"Fiscal", "Societário", "Valor Justo"};
    // Configuration 2 wins over the chosen kind and always prints "Valor Justo". Otherwise the
    // enum value is the index, so tdSocietario (1) prints "Societário"; the array must keep the
    // order of TTipoDepreciacao.
    const int livro = FTipoConfiguracao == 2 ? 2 : int(FTipoDepreciacao);
    auto r = NovoRelatorioPat(*this, NomeRelatorioRazao(), TituloRelatorioRazao(), FDataInicial, FDataFinal,
                              std::string("Encargo: ") + encargos[livro],
                              {{"Filiais", FCodigoEstab}, {"Códigos", FParamTabela}});
    kestro::TnBandaRelatorio& b = r->AddBanda(cdsRazao());
    // Captures nothing and is copied into each callback below. The callbacks are stored in the
    // report and outlive this function, so capturing it by reference would leave them dangling.
    auto tipo = [](const kestro::TnClientDataSet& ds) {
        return int(ds.FieldByName("TipoRegistro").AsInteger());
    };
    using kestro::TnColunaRelatorio;
    // With this flag set the print has three columns instead of four, the date being left out.
    if (!FVantrel)
        b.Colunas.push_back(TnColunaRelatorio{
            .Campo = "Data",
            .Titulo = "Data",
            .Largura = 10,
            .Formato = "dd/mm/yyyy",
            .Texto = [tipo](const kestro::TnClientDataSet& ds) {
                return tipo(ds) == razao::Detalhe
                           ? std::string()
                           : kestro::FormatarValorRelatorio(ds.FieldByName("Data").Value(), "dd/mm/yyyy");
            }});
    b.Colunas.push_back(TnColunaRelatorio{.Campo = "DescOrigem",
                                          .Titulo = "Origem",
                                          .Largura = 16,
                                          .Texto = [tipo](const kestro::TnClientDataSet& ds) {
                                              // An account row leaves the origin empty, as it does
                                              // the date, so that only its account and value
                                              // print.
                                              return tipo(ds) == razao::Detalhe
                                                         ? std::string()
                                                         : ds.FieldByName("DescOrigem").AsString();
                                          }});
    b.Colunas.push_back(TnColunaRelatorio{
        .Campo = "Operacao",
        .Titulo = "Operação",
        .Largura = 44,
        .Alinhamento = kestro::TnAlinhamento::Esquerda,
        .Texto = [tipo](const kestro::TnClientDataSet& ds) {
            // The account takes the place of the operation's legend, so this test has to come
            // before the lookup.
            if (tipo(ds) == razao::Detalhe)
                return TextoConta(ds.FieldByName("ContaCtb").Value(), ds.FieldByName("DescrConta").Value());
            const auto& legendas = razao::LegendasOperacao();
            auto it = legendas.find(ds.FieldByName("Operacao").AsString());
            // A code without a legend is printed as it is stored, so the row still shows which
            // operation it holds.
            return it == legendas.end() ? ds.FieldByName("Operacao").AsString() : it->second;
        }});
    b.Colunas.push_back(
        TnColunaRelatorio{.Campo = "Valor", .Titulo = "Valor", .Largura = 14, .Formato = "#,##0.00"});
    // Chooses the style of a whole row by its record kind, following the same rules as the grid's
    // painting.
    b.Estilo = [tipo](const kestro::TnClientDataSet& ds) {
        kestro::TnEstiloLinhaRelatorio e;
        const int t = tipo(ds);
        const int operacao = int(ds.FieldByName("Operacao").AsInteger());
        if (t == razao::Titulo || t == razao::SubTitulo) {
            e.Negrito = true;
            e.CorFundo = CinzaTitulo;
            if (t == razao::SubTitulo) e.CorFonte = VerdeSubtitulo;
            e.Mesclar = 99;
            // A title's text comes from DescOrigem, not from the operation. It is trimmed, so the
            // indent comes from Recuo alone: 8 for a subtitle, 0 for a title.
            e.Texto = kestro::Trim(ds.FieldByName("DescOrigem").AsString());
            e.Recuo = t == razao::SubTitulo ? 8 : 0;
        } else if (t == razao::Detalhe) {
            e.CorFonte = CinzaDetalhe;
        } else {
            // Reached by master and total rows: an opening balance (0) or closing balance (13) is
            // bold, while a write-off (9) stays plain.
            e.Negrito = operacao == razao::SaldoAnterior || operacao == razao::SaldoAtual;
        }
        return e;
    };
    return r;
}

} // namespace ovex
