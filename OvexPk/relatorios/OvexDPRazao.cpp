/*
 * Builds a ledger report in memory: opening and closing balances, movements and charges, grouped
 * by branch and location under title rows. ValidarDado turns the panel's answers into members and
 * SQL filters, and Executar then runs the queries in one read session. Query rows are first summed
 * into the ordered map FMestres, with optional per-account detail rows hanging from each entry,
 * and GerarTitulos writes the map to the dataset at the end. Balances pass through FCurSaldo on
 * the way, while movements go straight to FMestres. FVantrel swaps the grouping order and drops
 * dates, so it must be set before the first query is read.
 */
#include "relatorios/OvexDPRazao.h"
#include "relatorios/RelatorioPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/Field.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/Transaction.h"
#include "pack/config/ConfiguracaoPacote.h"

#include <fmt/format.h>

namespace ovex {

using kestro::Date;
using kestro::TnFieldType;
using kestro::Value;

// The codes are the origem values that LerSaldos and LerMovimentos receive: 0 for asset values, 1
// for charges. Any other code gives an empty text.
std::string TTipoOrigemHelper::Descricao(int origem) {
    switch (origem) {
    case 0:
        return "Valores Normais";
    case 1:
        return "Encargos";
    default:
        return "";
    }
}

namespace razao {

// The map is built on the first call and shared afterwards. Its keys are text, so iteration runs
// "0", "1", "10", "11" and so on, with "2" after "13"; look entries up by key instead of relying
// on numeric order.
const std::map<std::string, std::string>& LegendasOperacao() {
    static const std::map<std::string, std::string> legendas{
        {"0", "Saldo Anterior"},
        {"1", "Encargos de Saldo Acumulado"},
        {"2", "Encargos do Período"},
        {"3", "Baixa de Encargos por Perda no Período"},
        {"4", "Baixa de Encargos porVenda no Período"},
        {"5", "Baixa de Encargos por Devolução no Período"},
        {"6", "Baixa de Encargos por Transferência no Período"},
        {"7", "Entrada de Encargos  por Transferência no Período"},
        {"8", "Acréscimo no Período"},
        {"9", "Baixa no Período"},
        {"10", "Entrada por Transferência"},
        {"11", "Saída por Transferência"},
        {"12", "Encargo no Período"},
        {"13", "Saldo Atual"}};
    return legendas;
}

// Maps the TIPOENCARGO of a charge row to its report operation. Types 0, 1 and any value not
// listed count as ordinary charges of the period, so a new type lands there until it gets its own
// case.
int GetOperacao(int tipoEncargo) {
    switch (tipoEncargo) {
    case 2:
        return BaixaEncargosPerda;
    case 3:
        return BaixaEncargosVenda;
    case 4:
        return BaixaEncargosTransferencia;
    case 5:
        return EntradaEncargosTransferencia;
    case 6:
        return EncargosSaldoAcumulado;
    case 7:
        return BaixaEncargosDevolucao;
    default:
        return EncargosPeriodo;
    }
}

} // namespace razao

TOvexDPRazao::TOvexDPRazao(kestro::app::Context& context) : TnDMPowerParamGrid(context) {
    kestro::TnClientDataSet& ds = nClientDataSet();
    ds.SetName("cdsRazao");
    // The text sizes here are repeated as cut lengths in Escrever, so change both together.
    // Origem, TipoRegistro and the codes are hidden from the grid but still needed, because the
    // index set in Executar sorts by them.
    ds.CreateDataSet(
        {{.Name = "Data", .Type = TnFieldType::Date, .DisplayLabel = "Data"},
         {.Name = "Origem", .Type = TnFieldType::Integer, .Visible = false},
         {.Name = "DescOrigem", .Type = TnFieldType::Text, .Size = 100, .DisplayLabel = "Origem"},
         {.Name = "Operacao", .Type = TnFieldType::Integer, .DisplayLabel = "Operação"},
         {.Name = "TipoRegistro", .Type = TnFieldType::Integer, .Visible = false},
         {.Name = "CodigoLocal", .Type = TnFieldType::Float, .Visible = false},
         {.Name = "DescrLocal", .Type = TnFieldType::Text, .Size = 200, .Visible = false},
         {.Name = "CodigoEstab", .Type = TnFieldType::Integer, .Visible = false},
         {.Name = "ApelidoEstab", .Type = TnFieldType::Text, .Size = 50, .Visible = false},
         {.Name = "Valor", .Type = TnFieldType::Float, .DisplayLabel = "Valor"},
         {.Name = "ContaCtb", .Type = TnFieldType::Float, .Visible = false},
         {.Name = "DescrConta", .Type = TnFieldType::Text, .Size = 200, .Visible = false}});
    ds.SetLogChanges(false);
}

void TOvexDPRazao::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                    kestro::app::Context&) {
    // Without this module in the set, no action is registered.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPRazao");
    a.Category = "Pat 2.0";
    a.Caption = "Gerar Razão Base";
    a.VerificaSelecao = "CodigoEmpresa";
    a.CriarMenu = false;
    a.SetControlaDireito(false);
}

// The aliases are the contract with ValidarDado, which reads the answers back by these names.
// Captions, hints and the dictionary of the location filter come from painel, so each variant can
// word its own panel over the same parameters.
void TOvexDPRazao::CriarParametrosRazao(const TPainelRazao& painel) {
    using kestro::TnParamKind;
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption(painel.Caption);
    p.AddParam({.Alias = "pCodigoEmpresa",
                .Caption = painel.CaptionEmpresa,
                .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA",
                .Required = true,
                .Hidden = true,
                .Order = 0});
    p.AddParam({.Alias = "pDataInicial",
                .Caption = "Data Inicial",
                .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA",
                .Required = true,
                .Hint = "Informe a data inicial do filtro",
                .Order = 1});
    p.AddParam({.Alias = "pDataFinal",
                .Caption = "Data Final",
                .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA",
                .Required = true,
                .Hint = painel.HintDataFinal,
                .Order = 2});
    p.AddParam({.Alias = "pCodigoEstab",
                .Kind = TnParamKind::Estab,
                .Dictionary = "CODIGOESTAB",
                .Multiple = true,
                .Order = 3});
    p.AddParam({.Alias = "pParamTabela",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = painel.Dicionario,
                .Multiple = true,
                .Order = 4});
    // The numbers after the equals signs are what ValidarDado parses and passes to LerLivro, so
    // they must stay in step with the book codes.
    p.AddParam({.Alias = "pTipoEncargo",
                .Caption = "Tipo de Encargo",
                .Kind = TnParamKind::Combo,
                .Items = "Fiscal=0;Societario=1;Valor Justo=2;",
                .Default = "0",
                .Required = true,
                .Hint = painel.HintTipoEncargo,
                .Order = 5});
}

// Kept apart from CriarParametrosRazao because not every panel has it: ValidarDado looks for this
// parameter and leaves FDetalharConta as it was when the panel lacks it.
void TOvexDPRazao::CriarRelacionarConta() {
    npqPowerParam().AddParam({.Alias = "pRelacionarConta",
                              .Caption = "Relacionar Conta Contábil",
                              .Kind = kestro::TnParamKind::SimNao,
                              .Dictionary = "DICSIMNAO",
                              .Default = "0",
                              .Required = true,
                              .Order = 6});
}

void TOvexDPRazao::DataModuleCreate() {
    // Reads only: the run opens its own read-only snapshot instead of the framework's transaction.
    SetNaoCriarTrans(true);
    SetDBGridOrdenar(false);
    // When this is true, Executar stops after the balances and skips movements and charges.
    FGerarSomenteSaldos = false;
}

// FTipoConfiguracao has to be tested first. For fair value ValidarDado sets FTipoDepreciacao to
// tdSocietario, so looking at the depreciation type alone would return the Societario book.
pack::Livro TOvexDPRazao::Livro() const {
    if (FTipoConfiguracao == 2) return pack::Livro::Justo;
    return FTipoDepreciacao == TTipoDepreciacao::tdFiscal ? pack::Livro::Fiscal : pack::Livro::Societario;
}

// Must run before Executar, since the queries depend on the company, period, book and filters
// stored here. An answer that fails to parse raises an exception, which leaves the members after
// that point unchanged.
void TOvexDPRazao::ValidarDado() {
    TnDMPowerParamGrid::ValidarDado();
    const std::optional<std::int64_t> empresa = kestro::ParseInteiroBr(kestro::Trim(Param("pCodigoEmpresa")));
    if (!empresa) throw kestro::Exception("Valor inválido para Codigo da Empresa");
    FCodigoEmpresa = int(*empresa);
    Date inicial, final_;
    LerPeriodoRelatorio(*this, inicial, final_);
    SetDataInicial(inicial);
    SetDataFinal(final_);
    const std::optional<std::int64_t> tipo = kestro::ParseInteiroBr(kestro::Trim(Param("pTipoEncargo")));
    if (!tipo || !pack::LerLivro(*tipo)) throw kestro::Exception("Valor inválido para Tipo de Encargo");
    FTipoDepreciacao = TTipoDepreciacao(*tipo);
    FTipoConfiguracao = 1;
    // Fair value is stored as a pair: the panel's "2" becomes FTipoDepreciacao = tdSocietario with
    // FTipoConfiguracao = 2, while "0" and "1" keep their own type with FTipoConfiguracao = 1.
    // Livro() turns the pair back into one book.
    if (FTipoDepreciacao == TTipoDepreciacao::tdValorJusto) {
        FTipoDepreciacao = TTipoDepreciacao::tdSocietario;
        FTipoConfiguracao = 2;
    }
    // The variants that offer account rows let the panel decide.
    if (npqPowerParam().FindParam("pRelacionarConta"))
        FDetalharConta = kestro::Trim(Param("pRelacionarConta")) == "1";
    SetCodigoEstab(kestro::Trim(Param("pCodigoEstab")));
    SetParamTabela(kestro::Trim(Param("pParamTabela")));
    // The plan's names come from the variant; checked all the same before they reach SQL.
    for (const std::string& nome : {GetTabelaPlano(), GetCampoTipoPlano(), GetCampoDescricaoPlano(),
                                    GetCampoClassificacaoPlano(), GetCodigoLocal()})
        kestro::db::ValidarIdentificador(nome);
    // These filters come after the name check because GetCodigoLocal() is joined into the SQL
    // text. The location filter exists twice, for queries that call the table ENC and for those
    // that call it ALO.
    FiltroCodigoEstab = kestro::db::FilterInterval("CODIGOESTAB", FCodigoEstab);
    FiltroParamTabela = kestro::db::FilterInterval("ENC." + GetCodigoLocal(), FParamTabela);
    FiltroParamTabelaAlias = kestro::db::FilterInterval("ALO." + GetCodigoLocal(), FParamTabela);
}

kestro::db::NamedParams TOvexDPRazao::Parametros() const {
    return {{"E", FCodigoEmpresa}, {"I", FDataInicial}, {"F", FDataFinal}, {"A", FDataInicial.AddDays(-1)}};
}

// In the Vantrel layout the date is left empty. As the date is part of the key in AcharMestre,
// movements of different days then add up in one row per operation instead of one row per day.
Date TOvexDPRazao::DataDaLinha(Date data) const {
    return FVantrel ? Date() : data;
}

std::string TOvexDPRazao::DescricaoLocal(double codigo, const std::string& classificacao,
                                         const std::string& descricao) const {
    return "       " + Value(codigo).AsString() + "   -   " + classificacao + "   -   " + descricao;
}

void TOvexDPRazao::Executar() {
    TnDMPowerParamGrid::Executar();
    kestro::TnClientDataSet& ds = cdsRazao();
    // The dataset and both maps are emptied first, because the amounts are added with += and a
    // second run would otherwise pile onto the first.
    ds.EmptyDataSet();
    FMestres.clear();
    FCurSaldo.clear();
    FVantrel = pack::EhVantrel(GetContext());
    // The field order must match the key order in AcharMestre. GerarTitulos places titles by
    // walking the map, and the index then sorts the written rows, so a difference between the two
    // would separate titles from their groups.
    ds.SetIndexFieldNames(FVantrel ? "CodigoLocal;CodigoEstab;Origem;Operacao;Data;TipoRegistro"
                                   : "CodigoEstab;CodigoLocal;Origem;Operacao;Data;TipoRegistro");
    ds.FieldByName("Data").SetVisible(!FVantrel);
    ds.DisableControls();
    // The cleanup sits in a destructor so that the grid is enabled again and the progress window
    // closed even when a query throws. It is declared before the read guard, so the guard is
    // released first.
    struct Fim {
        TOvexDPRazao& P;
        ~Fim() {
            P.ProgressoDestruir();
            P.cdsRazao().EnableControls();
        }
    } fim{*this};
    if (TemForm()) GetProgresso().MostrarTexto("Carregando Movimento...");
    const kestro::db::LeituraGuard leitura(GetContext().Db());
    GerarSaldos();
    if (!FGerarSomenteSaldos) {
        GerarValoresNormais();
        GerarEncargos();
    }
    // Has to come last: titles and rows are written from FMestres, which is complete only after
    // every query has been read.
    GerarTitulos();
    ds.First();
    // The count includes title, subtitle and detail rows, not just the summed ones.
    MsgTree(kestro::ntMsgInformacao, fmt::format("Linhas do razão: {}", ds.RecordCount()));
}

// --- reading the queries

namespace {

// Only the values the statement names: the shared list serves every query.
kestro::db::NamedParams Usados(const std::string& sql, const kestro::db::NamedParams& todos) {
    kestro::db::NamedParams usados;
    const std::string texto = kestro::UpperCase(sql);
    for (const auto& p : todos) {
        const std::string nome = ":" + kestro::UpperCase(p.Name);
        for (std::size_t at = texto.find(nome); at != std::string::npos; at = texto.find(nome, at + 1)) {
            const std::size_t fim = at + nome.size();
            if (fim == texto.size() || !(std::isalnum((unsigned char)texto[fim]) || texto[fim] == '_')) {
                usados.push_back(p);
                break;
            }
        }
    }
    return usados;
}

} // namespace

void TOvexDPRazao::LerSaldos(const std::string& sql, int origem, int operacao) {
    auto ds = GetContext().Db().ExecutarSQL(sql, Usados(sql, Parametros()));
    for (ds->First(); !ds->Eof(); ds->Next())
        InserirRegistroSaldo(*ds, origem, operacao);
}

// The query must return CODIGOLOCAL, CODIGOESTAB, CLASSIFICACAO, DESCRICAO, DATA and VALOR, plus
// CONTACTB when account rows are wanted. A negative operacao means the operation differs by row
// and is taken from TIPOENCARGO, as GerarEncargos does with -1.
void TOvexDPRazao::LerMovimentos(const std::string& sql, int origem, int operacao) {
    auto ds = GetContext().Db().ExecutarSQL(sql, Usados(sql, Parametros()));
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const int op =
            operacao >= 0 ? operacao : razao::GetOperacao(int(ds->FieldByName("TIPOENCARGO").AsInteger()));
        InserirRegistroRazao(*ds, origem, op);
    }
}

// All four queries must be read before InserirSaldos, because each fills a different amount of the
// same FCurSaldo entry. The closing balance comes from its own query and is not worked out from
// the opening balance and the movements.
void TOvexDPRazao::GerarSaldos() {
    LerSaldos(GetSQLSaldoAnterior(), 0, razao::SaldoAnterior);
    LerSaldos(GetSQLSaldoAtual(), 0, razao::SaldoAtual);
    LerSaldos(GetSQLSaldoAnteriorEnc(), 1, razao::SaldoAnterior);
    LerSaldos(GetSQLSaldoAtualEnc(), 1, razao::SaldoAtual);
    InserirSaldos();
    FCurSaldo.clear();
}

void TOvexDPRazao::GerarValoresNormais() {
    GerarAcrescimos();
    GerarBaixa();
    GerarTransfSaidas();
    GerarTransfEntradas();
}

void TOvexDPRazao::GerarAcrescimos() {
    LerMovimentos(GetSQLAcrescimos(), 0, razao::Acrescimo);
}
void TOvexDPRazao::GerarBaixa() {
    LerMovimentos(GetSQLBaixas(), 0, razao::Baixa);
}
void TOvexDPRazao::GerarTransfSaidas() {
    LerMovimentos(GetSQLTransfSaidas(), 0, razao::SaidaTransferencia);
}
void TOvexDPRazao::GerarTransfEntradas() {
    LerMovimentos(GetSQLEntradaTransf(), 0, razao::EntradaTransferencia);
}
void TOvexDPRazao::GerarEncargos() {
    LerMovimentos(GetSQLEncargos(), 1, -1);
}

// --- balances and rows

void TOvexDPRazao::InserirRegistroSaldo(const kestro::db::SQLDataSet& h, int origem, int operacao) {
    const double local = h.FieldByName("CODIGOLOCAL").AsFloat();
    const int estab = int(h.FieldByName("CODIGOESTAB").AsInteger());
    const double conta = h.FieldByName("CONTACTB").AsFloat();
    // One entry per location, branch and account. If the same key brings 1000 from the opening
    // values query and 200 from the opening charges query, the single entry ends with
    // ValorAnteriorNormal 1000 and ValorAnteriorEncargo 200. The texts are looked up just once,
    // when the entry is created.
    auto [it, novo] = FCurSaldo.try_emplace(ChaveSaldo{local, estab, conta});
    Saldo& s = it->second;
    if (novo) {
        s.DescrLocal = DescricaoLocal(local, h.FieldByName("CLASSIFICACAO").AsString(),
                                      h.FieldByName("DESCRICAO").AsString());
        s.ApelidoEstab = GetApelidoEstab(estab);
        s.DescrConta = GetDescricaoConta(std::int64_t(conta));
    }
    const double valor = h.FieldByName("VALOR").AsFloat();
    if (origem == 0)
        (operacao == razao::SaldoAnterior ? s.ValorAnteriorNormal : s.ValorAtualNormal) += valor;
    else
        (operacao == razao::SaldoAnterior ? s.ValorAnteriorEncargo : s.ValorAtualEncargo) += valor;
}

// Finds or creates the summed row for a group. A new one starts at zero with no account, since it
// covers all the accounts of the group; the caller must add its amount to the returned row. Branch
// and location are both held as double so that either order fits the same key type.
TOvexDPRazao::Mestre& TOvexDPRazao::AcharMestre(const Linha& l) {
    const ChaveMestre chave =
        FVantrel ? ChaveMestre{l.CodigoLocal, double(l.CodigoEstab), l.Origem, l.Operacao, l.Data.Days()}
                 : ChaveMestre{double(l.CodigoEstab), l.CodigoLocal, l.Origem, l.Operacao, l.Data.Days()};
    auto [it, novo] = FMestres.try_emplace(chave);
    if (novo) {
        it->second.Dados = l;
        it->second.Dados.Valor = 0;
        it->second.Dados.Tipo = razao::Mestre;
        it->second.Dados.ContaCtb = 0;
        it->second.Dados.DescrConta.clear();
        it->second.Dados.DescOrigem = TTipoOrigemHelper::Descricao(l.Origem);
    }
    return it->second;
}

void TOvexDPRazao::InserirSaldos() {
    // Each entry yields four parts, and each part creates its summed row even when the amount is
    // zero, so a group with any balance entry shows opening and closing rows for both values and
    // charges.
    for (const auto& [chave, s] : FCurSaldo) {
        const auto& [local, estab, conta] = chave;
        const struct {
            int Origem, Operacao;
            double Valor;
        } partes[] = {{0, razao::SaldoAnterior, s.ValorAnteriorNormal},
                      {0, razao::SaldoAtual, s.ValorAtualNormal},
                      {1, razao::SaldoAnterior, s.ValorAnteriorEncargo},
                      {1, razao::SaldoAtual, s.ValorAtualEncargo}};
        for (const auto& p : partes) {
            Linha l;
            l.CodigoLocal = local;
            l.CodigoEstab = estab;
            l.Origem = p.Origem;
            l.Operacao = p.Operacao;
            // The opening balance is dated the day before the period and the closing one its last
            // day.
            l.Data = DataDaLinha(p.Operacao == razao::SaldoAnterior ? FDataInicial.AddDays(-1) : FDataFinal);
            l.DescrLocal = s.DescrLocal;
            l.ApelidoEstab = s.ApelidoEstab;
            Mestre& m = AcharMestre(l);
            m.Dados.Valor += p.Valor;
            // Balance detail rows appear only for amounts that round to more than zero at two
            // decimals. With accounts of 100.00 and 0.004, the summed row gets 100.004 but only
            // the first account gets a row.
            if (FDetalharConta && kestro::RoundValor(p.Valor, 2) > 0) {
                Linha d = m.Dados;
                d.Tipo = razao::Detalhe;
                d.Valor = p.Valor;
                d.ContaCtb = conta;
                d.DescrConta = s.DescrConta;
                d.DescOrigem = GetContext().GetGlobals().EhCloud() ? BuscaDadosContaCTB(std::int64_t(conta))
                                                                   : TTipoOrigemHelper::Descricao(p.Origem);
                m.Detalhes.push_back(std::move(d));
            }
        }
    }
}

void TOvexDPRazao::InserirRegistroRazao(const kestro::db::SQLDataSet& h, int origem, int operacao) {
    Linha l;
    l.CodigoLocal = h.FieldByName("CODIGOLOCAL").AsFloat();
    l.CodigoEstab = int(h.FieldByName("CODIGOESTAB").AsInteger());
    l.Origem = origem;
    l.Operacao = operacao;
    l.Data = DataDaLinha(h.FieldByName("DATA").AsDate());
    l.DescrLocal = DescricaoLocal(l.CodigoLocal, h.FieldByName("CLASSIFICACAO").AsString(),
                                  h.FieldByName("DESCRICAO").AsString());
    l.ApelidoEstab = GetApelidoEstab(l.CodigoEstab);
    const double valor = h.FieldByName("VALOR").AsFloat();
    Mestre& m = AcharMestre(l);
    m.Dados.Valor += valor;
    if (!FDetalharConta) return;
    // Every movement gets its account's row, whatever its amount; detail rows are never merged.
    Linha d = m.Dados;
    // The copy carries the running total of the group, so the amount is replaced along with the
    // type and the account.
    d.Tipo = razao::Detalhe;
    d.Valor = valor;
    d.ContaCtb = h.FieldByName("CONTACTB").AsFloat();
    d.DescrConta = GetDescricaoConta(std::int64_t(d.ContaCtb));
    d.DescOrigem = GetContext().GetGlobals().EhCloud() ? BuscaDadosContaCTB(std::int64_t(d.ContaCtb))
                                                       : TTipoOrigemHelper::Descricao(origem);
    m.Detalhes.push_back(std::move(d));
}

// Titles leave Operacao, Data and Valor unset, and account fields are filled for detail rows
// alone. Texts are cut to the field sizes declared in the constructor.
void TOvexDPRazao::Escrever(const Linha& l) {
    kestro::TnClientDataSet& ds = cdsRazao();
    ds.Append();
    const bool titulo = l.Tipo == razao::Titulo || l.Tipo == razao::SubTitulo;
    ds.FieldByName("CodigoLocal").SetAsFloat(l.CodigoLocal);
    ds.FieldByName("CodigoEstab").SetAsInteger(l.CodigoEstab);
    ds.FieldByName("Origem").SetAsInteger(l.Origem);
    ds.FieldByName("DescOrigem").SetAsString(kestro::CortarUtf8(l.DescOrigem, 100));
    ds.FieldByName("TipoRegistro").SetAsInteger(l.Tipo);
    ds.FieldByName("DescrLocal").SetAsString(kestro::CortarUtf8(l.DescrLocal, 200));
    ds.FieldByName("ApelidoEstab").SetAsString(kestro::CortarUtf8(l.ApelidoEstab, 50));
    if (!titulo) {
        ds.FieldByName("Operacao").SetAsInteger(l.Operacao);
        ds.FieldByName("Data").SetAsDate(l.Data);
        ds.FieldByName("Valor").SetAsFloat(l.Valor);
    }
    if (l.Tipo == razao::Detalhe) {
        ds.FieldByName("ContaCtb").SetAsFloat(l.ContaCtb);
        ds.FieldByName("DescrConta").SetAsString(kestro::CortarUtf8(l.DescrConta, 200));
    }
    ds.Post();
}

// The title carries the branch and location codes of the row that follows it, which keeps it
// inside that group under the index. Origem 0 is the lowest origin used, so it does not sort
// behind the charges. The layout decides whether the branch or the location is the outer title.
void TOvexDPRazao::InserirTitulo(int tipo, const Linha& atual) {
    Linha t;
    t.CodigoLocal = atual.CodigoLocal;
    t.CodigoEstab = atual.CodigoEstab;
    t.Origem = 0;
    t.Tipo = tipo;
    const std::string filial = std::to_string(atual.CodigoEstab) + " - " + atual.ApelidoEstab;
    if (FVantrel)
        t.DescOrigem = tipo == razao::Titulo ? atual.DescrLocal : "          " + filial;
    else
        t.DescOrigem = tipo == razao::Titulo ? "       " + filial : "   " + atual.DescrLocal;
    t.DescrLocal = t.DescOrigem;
    Escrever(t);
}

// Walks the map in key order and writes a title whenever the group changes. Keys (1,10), (1,20),
// (2,20) give title 1, subtitle 10, subtitle 20, title 2, subtitle 20: a new outer group repeats
// the subtitle even if the inner code is the same.
void TOvexDPRazao::GerarTitulos() {
    bool primeiro = true;
    double anteriorPrimeiro = 0, anteriorSegundo = 0;
    for (const auto& [chave, m] : FMestres) {
        const double k1 = std::get<0>(chave), k2 = std::get<1>(chave);
        // The first row needs its own flag, because a first code of 0 would equal the starting
        // value and get no title.
        if (primeiro || k1 != anteriorPrimeiro) {
            InserirTitulo(razao::Titulo, m.Dados);
            InserirTitulo(razao::SubTitulo, m.Dados);
        } else if (k2 != anteriorSegundo) {
            InserirTitulo(razao::SubTitulo, m.Dados);
        }
        primeiro = false;
        anteriorPrimeiro = k1;
        anteriorSegundo = k2;
        Escrever(m.Dados);
        for (const Linha& d : m.Detalhes)
            Escrever(d);
    }
}

// --- texts of branches and accounts

std::string TOvexDPRazao::GetApelidoEstab(int estab) {
    return FApelidos.Apelido(GetContext(), FCodigoEmpresa, estab);
}

// Each account is queried once and its text kept, since many movements share the same account.
std::string TOvexDPRazao::GetDescricaoConta(std::int64_t conta) {
    auto [it, novo] = FDescricoesConta.try_emplace(conta);
    if (novo)
        it->second = GetContext()
                         .Db()
                         .PegarValorCampo("PLANOESPEC", "DESCRCONTA", "CODIGOEMPRESA = :E and CONTACTB = :C",
                                          {{"E", FCodigoEmpresa}, {"C", static_cast<long long>(conta)}})
                         .AsString();
    return it->second;
}

std::string TOvexDPRazao::BuscaDadosContaCTB(std::int64_t conta) {
    const kestro::Values v = GetContext().Db().PegarValoresCampo(
        "PLANOESPEC", "CLASSIFCONTA, DESCRCONTA", "CODIGOEMPRESA = :E and CONTACTB = :C",
        {{"E", FCodigoEmpresa}, {"C", static_cast<long long>(conta)}});
    // The size checks cover a lookup that returns fewer values than asked. With none, account 1234
    // still gives its number followed by two empty parts between the dashes.
    const std::string classif = v.size() > 0 ? v[0].AsString() : "";
    const std::string descr = v.size() > 1 ? v[1].AsString() : "";
    return "Conta Contábil: " + std::to_string(conta) + " - " + classif + " - " + descr;
}

KESTRO_REGISTER_CLASS(TOvexDPRazao, Process)

} // namespace ovex
