/*
 * Turns one asset event on a date (a charge, revaluation, sale, loss or written-off charge) into
 * accounting entries and, where the branch uses cost centres, into management lines split among
 * them. Executar copies the parameters into fields, builds the origin key and calls GerarLcto,
 * which picks the accounts from the company's accounting table and inserts each entry with its
 * management lines. The entries are then checked, grouped and saved, or dropped on failure.
 * Lookups are kept in maps by company until Refresh, so an instance can run many events cheaply.
 * Order matters between events: a written-off charge joins the transaction of the sale or loss run
 * before it.
 */
#include "OvexPk/antigo/contabilizacao/OvexDPContabiliza.h"

#include "pack/antigo/ControleContabil.h"
#include "pack/config/DMControleEstab.h"
#include "pack/contabilizacao/RepositorioContabilizacao.h"
#include "pack/contabilizacao/ServicoContabilizacao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

namespace ovex {

using kestro::Date;
using kestro::TnParamKind;
using pack::TnEventoTabelaPat;
using pack::TnRecLctoCtb;
using pack::TnRecLctoGer;

namespace {

// Only the text is upper-cased, so the token must be passed in capitals or it is not found.
bool Tem(const std::string& texto, std::string_view token) {
    return kestro::UpperCase(texto).find(token) != std::string::npos;
}

// Packs account and branch into one number: account 1234 in branch 7 gives 1234007. It is unique
// only while branches stay within 0 to 999; branch 1007 of account 1233 would give the same key.
constexpr std::int64_t ChaveConta(int estab, std::int64_t conta) { return conta * 1000 + estab; }

} // namespace

TOvexDPContabiliza::TOvexDPContabiliza(kestro::app::Context& context) : TnDPContabiliza(context) {}

TOvexDPContabiliza::~TOvexDPContabiliza() = default;

void TOvexDPContabiliza::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                          kestro::app::Context&) {
    // Without the asset module the action is not offered at all.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPContabiliza");
    a.Category = "Processos";
    a.Caption = "Contabilização Individual";
    a.MenuIndex = 10;
    a.VerificaSelecao = "CodigoEmpresa";
    a.CriarMenu = false;
    a.SetControlaDireito(false);
}

// Executar reads these parameters back by alias, so an alias changed here must change there too.
void TOvexDPContabiliza::CriarParametros() {
    TnDPContabiliza::CriarParametros();
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Contabilização Individual");
    p.AddParam({.Alias = "pCodigoPatrimonioObjCtb", .Caption = "Objeto", .Kind = TnParamKind::Float});
    p.AddParam({.Alias = "pContaCtb", .Caption = "Conta Contábil", .Kind = TnParamKind::Float});
    p.AddParam({.Alias = "pDataLctoPat", .Caption = "Data NF", .Kind = TnParamKind::Data, .Dictionary = "DICDATA"});
    p.AddParam({.Alias = "pObserv", .Caption = "Observações NF", .Kind = TnParamKind::Texto});
    p.AddParam({.Alias = "pValor", .Caption = "Valor", .Kind = TnParamKind::Float});
    // Required because Executar reads it as a boolean without first testing for empty, unlike the
    // numeric and date parameters.
    p.AddParam({.Alias = "pContabilizaItem", .Caption = "Contabiliza Por Item", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Required = true});
    p.AddParam({.Alias = "pOndeEstou", .Caption = "Onde Estou", .Kind = TnParamKind::Texto,
                .Hint = "Usar esse parâmetro para saber se esta na Venda/Perda"});
}

// Forgets what was read from the database along with the sale and loss transaction numbers, so
// that a written-off charge cannot join a transaction from before the refresh. The next Executar
// creates a new transaction counter.
void TOvexDPContabiliza::Refresh(std::int64_t) {
    FGerencial.clear();
    FPartilhas.clear();
    FBaixas.clear();
    FEmpresasBaixas.clear();
    FContasEncargo.clear();
    FRateios.clear();
    FDescrContas.clear();
    FItens.clear();
    FTransacaoVenda = FTransacaoPerda = 0;
    FControleTransacao.reset();
}

// The key combines the origin's first letter, the entry date and the item code cut to a whole
// number. An empty origin gives a blank letter instead of reading past the string.
std::string TOvexDPContabiliza::GetChaveOrigem() {
    const char letra = FOrigem.empty() ? ' ' : FOrigem[0];
    return pack::PegarChaveOrigem(letra, FDataLctoPat, std::int64_t(FCodigoObjeto));
}

// Behaves differently by mode. An individual run stops here with an exception; otherwise the error
// is recorded under the origin key and control comes back, so the caller must return by itself.
// FFalhou is what later tells Executar to discard the event's entries.
void TOvexDPContabiliza::Falhar(const std::string& mensagem) {
    FFalhou = true;
    if (FIndividual) throw kestro::Exception("Contabilização Cancelada! " + mensagem);
    RegistrarErro(FChaveOrigem, mensagem);
}

// Runs one event by one of three routes: individual, where a problem throws; generation without
// saving, where entries stay in the register unchecked; and generation with saving, where a
// problem is recorded and the run can go on to the next event.
void TOvexDPContabiliza::Executar() {
    TnDPContabiliza::Executar();
    kestro::TnpqPowerParam& p = npqPowerParam();
    // An empty parameter becomes 0, and the rest of the class takes an item code of 0 to mean that
    // no single item is being posted.
    FCodigoObjeto = p.Param("pCodigoPatrimonioObjCtb").IsEmpty() ? 0 : p.Param("pCodigoPatrimonioObjCtb").AsFloat();
    FContaCtb = p.Param("pContaCtb").IsEmpty() ? 0 : p.Param("pContaCtb").AsFloat();
    FDataLctoPat = p.Param("pDataLctoPat").IsEmpty() ? Date() : p.Param("pDataLctoPat").AsDate();
    FValor = p.Param("pValor").IsEmpty() ? 0 : p.Param("pValor").AsFloat();
    FContabItem = p.Param("pContabilizaItem").AsBoolean();
    FOndeEstou = kestro::Trim(p.Param("pOndeEstou").AsString());
    // Must follow the item and date assignments, since the key is built from them, and precede
    // GerarLcto, which copies it into each entry.
    FChaveOrigem = GetChaveOrigem();
    // One counter for the instance's life: the events of a month of many items take their
    // numbers from blocks, not one question to the database each.
    if (!FControleTransacao) FControleTransacao = std::make_unique<pack::TnControleTransacao>(GetContext());
    // The instance serves many events, so a failure of the previous one must not discard this one.
    FFalhou = false;
    pack::TnDMLctoCtb& registro = GetDMLcto();
    // This class numbers the transactions itself through ProximaTransacao, so the register's own
    // control is switched off while the event runs.
    registro.SetCtrlTransacaoManual(true);
    // The destructor restores the register's control on every way out, including the early returns
    // and the exceptions thrown below.
    struct Fim {
        pack::TnDMLctoCtb& R;
        ~Fim() { R.SetCtrlTransacaoManual(false); }
    } fim{registro};

    if (FIndividual) {
        LimparLcto();
        GerarLcto();
        // The three checks run on the entries as generated, before grouping; the first that fails
        // throws, so nothing has been saved by then.
        if (!ChecarDiferencaLcto())
            throw kestro::Exception("Contabilização Cancelada! Existem diferenças nos lançamentos contábeis.");
        if (!ChecarContasContabeis())
            throw kestro::Exception(
                "Contabilização Cancelada! Lançamentos com contas contábeis de tipo inválido ou contas inexistentes.");
        if (!ChecarHistoricoCtb())
            throw kestro::Exception("Contabilização Cancelada! Lançamentos com históricos contábeis inexistentes.");
        AgruparLcto();
        if (FGravarLctoCtb) {
            GravarLctoDB();
            DescarregarLctoDB();
        }
        return;
    }
    if (!FGravarLctoCtb) {
        GerarLcto(); // the entries stay in the register for the run
        return;
    }
    LimparLcto();
    GerarLcto();
    // Picks at most one message. When GerarLcto has already failed its error is recorded, so the
    // checks are skipped and the event isn't reported twice; otherwise the first failing check
    // decides and the later ones don't run.
    const char* falha = FFalhou                  ? nullptr
                        : !ChecarDiferencaLcto()   ? pack::kErroDiferencaLcto
                        : !ChecarContasContabeis() ? pack::kErroContasLcto
                        : !ChecarHistoricoCtb()    ? pack::kErroHistoricoLcto
                                                   : nullptr;
    if (falha) RegistrarErro(FChaveOrigem, falha);
    // A failure while splitting by cost centre comes after the accounting entry was inserted, so
    // the register is cleared to keep that half-built event from being saved.
    if (FFalhou || falha) {
        LimparLcto();
        return;
    }
    AgruparLcto();
    GravarLctoDB();
}

// Takes the number from the shared counter, which must be told the company each time because one
// instance may go through several. Before Executar has created the counter, the database is asked
// directly.
std::int64_t TOvexDPContabiliza::ProximaTransacao() {
    if (!FControleTransacao) return pack::PegarProximaTransacao(GetContext(), FCodigoEmpresa, -1, -1);
    FControleTransacao->SetCodigoEmpresa(FCodigoEmpresa);
    return FControleTransacao->PegarProximaTransacao();
}

// Tells whether the branch posts by cost centre on the entry's date. The setting and its start
// date are read once for each company and branch; an entry dated on the start day itself already
// qualifies.
bool TOvexDPContabiliza::GerencialDevido() {
    auto [it, novo] = FGerencial.try_emplace({FCodigoEmpresa, FCodigoEstab});
    if (novo) {
        pack::TnDMControleEstab& estab = GetControleEstab();
        it->second = {estab.AsBoolean(FCodigoEmpresa, FCodigoEstab, "UtilCentroCusto"),
                      estab.AsDateTime(FCodigoEmpresa, FCodigoEstab, "InicioUtilCentroCusto")};
    }
    return it->second.first && !(FDataLctoPat < it->second.second);
}

// Fills what the entries of every event share: key, branch, date, origin, value and transaction.
// Each call takes its own Seq, so the two halves of a charge differ in Seq but carry the same
// transaction. Accounts and history are left to Linha.
TnRecLctoCtb TOvexDPContabiliza::Padrao(std::int64_t transacao) {
    TnRecLctoCtb rec;
    rec.CodigoEmpresa = FCodigoEmpresa;
    rec.ChaveOrigem = FChaveOrigem;
    rec.Seq = GetSeq();
    rec.CodigoEstab = FCodigoEstab;
    rec.DataLctoCtb = FDataLctoPat;
    rec.CodigoOrigLctoCtb = GetCodigoOrigem();
    rec.ValorLctoCtb = FValor;
    rec.OrigemDado = 1;
    rec.TransCtb = transacao;
    return rec;
}

// Takes history code and complement from the table line of the event, while the accounts come from
// the caller, since one side is often the item's own account. FTabela must be set; GerarLcto
// returns before reaching here when it is null.
void TOvexDPContabiliza::Linha(TnRecLctoCtb& rec, int evento, double debito, double credito) {
    const pack::TnLinhaTabelaPat& linha = FTabela->Linha(TnEventoTabelaPat(evento));
    rec.ContaCtbDeb = debito;
    rec.ContaCtbCred = credito;
    rec.CodigoHistCtb = linha.Historico;
    rec.ComplHist = linha.Complemento;
    // Has to come after the complement is copied, as the tokens are replaced in place in the
    // record.
    AtualizarComplHist(rec);
}

// The management lines copy the key and Seq of the accounting entry, so the record must be
// complete before it gets here.
void TOvexDPContabiliza::Inserir(const TnRecLctoCtb& rec, bool gerencial) {
    InserirLcto(rec);
    if (gerencial) GerarLctoGer(rec);
}

// Finds the table for the account and branch, then builds the entries by origin letter. Management
// posting is decided once, so both halves of a charge get the same answer.
void TOvexDPContabiliza::GerarLcto() {
    TnDPContabiliza::GerarLcto();
    FTabela = GetDMControleContabil().ProcurarTabelaCtb(FCodigoEmpresa, std::int64_t(FContaCtb), FCodigoEstab);
    const char letra = FOrigem.empty() ? ' ' : FOrigem[0];
    // Tested before the table, so a missing table is an error only for the five origins posted
    // here. An empty origin, or one longer than a single letter, generates nothing more.
    if (std::string_view("ERVPB").find(letra) == std::string_view::npos || FOrigem.size() != 1) return;
    if (!FTabela) {
        // Posting without it would leave the period with a hole nobody sees.
        Falhar(fmt::format("Tabela contábil não cadastrada para a conta {:.0f} na filial {}.", FContaCtb,
                           FCodigoEstab));
        return;
    }
    const bool gerencial = GerencialDevido();
    switch (letra) {
    case 'E': {
        // A charge becomes two one-sided entries under one transaction number. For a value of 100,
        // the first has 100 with a debit account and credit 0, the second 100 with debit 0 and a
        // credit account; GerarLctoGer relies on that zero to tell them apart.
        const std::int64_t transacao = ProximaTransacao();
        TnRecLctoCtb debito = Padrao(transacao);
        GerarLctoEncargo(1, debito);
        Inserir(debito, gerencial);
        TnRecLctoCtb credito = Padrao(transacao);
        GerarLctoEncargo(-1, credito);
        Inserir(credito, gerencial);
        break;
    }
    case 'R': {
        TnRecLctoCtb rec = Padrao(ProximaTransacao());
        GerarLctoReavaliacao(rec);
        Inserir(rec, gerencial);
        break;
    }
    case 'V': {
        // Kept in the field so that the written-off charge of the same sale can join it. The next
        // sale overwrites it, so that charge must run first.
        FTransacaoVenda = ProximaTransacao();
        TnRecLctoCtb rec = Padrao(FTransacaoVenda);
        GerarLctoVenda(rec);
        Inserir(rec, gerencial);
        break;
    }
    case 'P': {
        FTransacaoPerda = ProximaTransacao();
        TnRecLctoCtb rec = Padrao(FTransacaoPerda);
        GerarLctoPerda(rec);
        Inserir(rec, gerencial);
        break;
    }
    case 'B': {
        // Joins its sale's or loss's transaction; alone, it gets one of its own, never none.
        const std::int64_t transacao = FOndeEstou == "V" && FTransacaoVenda   ? FTransacaoVenda
                                       : FOndeEstou == "P" && FTransacaoPerda ? FTransacaoPerda
                                                                              : ProximaTransacao();
        TnRecLctoCtb rec = Padrao(transacao);
        GerarLctoBaixaEncargo(rec);
        Inserir(rec, gerencial);
        break;
    }
    }
}

// Returns the charge account set on the item itself, or 0 when it has none. The first call for a
// company loads the non-zero accounts of all its items, so a change made in the database
// afterwards shows only after Refresh.
std::int64_t TOvexDPContabiliza::ContaEncargoItem() {
    auto [it, novo] = FContasEncargo.try_emplace(FCodigoEmpresa);
    if (novo) {
        auto ds = GetContext().Db().ExecutarSQL("select CODIGOPATRIMONIOOBJCTB, CONTACTBENCARGO from PATRIMONIOOBJCTB "
                                                "where CODIGOEMPRESA = :E and CONTACTBENCARGO <> 0",
                                                {{"E", FCodigoEmpresa}});
        for (ds->First(); !ds->Eof(); ds->Next()) it->second[ds->Field(0).AsInteger()] = ds->Field(1).AsInteger();
    }
    auto conta = it->second.find(std::int64_t(FCodigoObjeto));
    return conta == it->second.end() ? 0 : conta->second;
}

// The debit goes to the item's own account only when posting per item, with an item given and an
// account set on it; in the other cases the table's account is used. With 500 in the table and 620
// on the item, posting per item debits 620 and posting by account debits 500. The credit side
// comes from the table in both.
void TOvexDPContabiliza::GerarLctoEncargo(int natureza, TnRecLctoCtb& rec) {
    if (natureza == 1) {
        double conta = double(FTabela->Linha(TnEventoTabelaPat::DebEnc).Conta);
        if (FContabItem && FCodigoObjeto > 0)
            if (const std::int64_t propria = ContaEncargoItem(); propria != 0) conta = double(propria);
        Linha(rec, int(TnEventoTabelaPat::DebEnc), conta, 0);
    } else
        Linha(rec, int(TnEventoTabelaPat::CredEnc), 0, double(FTabela->Linha(TnEventoTabelaPat::CredEnc).Conta));
}

// The asset account takes the debit, since its value goes up; sale and loss below put it on the
// credit side.
void TOvexDPContabiliza::GerarLctoReavaliacao(TnRecLctoCtb& rec) {
    Linha(rec, int(TnEventoTabelaPat::ReavCusto), FContaCtb, double(FTabela->Linha(TnEventoTabelaPat::ReavCusto).Conta));
}

void TOvexDPContabiliza::GerarLctoVenda(TnRecLctoCtb& rec) {
    Linha(rec, int(TnEventoTabelaPat::VendaCusto), double(FTabela->Linha(TnEventoTabelaPat::VendaCusto).Conta),
          FContaCtb);
}

void TOvexDPContabiliza::GerarLctoPerda(TnRecLctoCtb& rec) {
    Linha(rec, int(TnEventoTabelaPat::PerdaCusto), double(FTabela->Linha(TnEventoTabelaPat::PerdaCusto).Conta),
          FContaCtb);
}

// Debits the very account that charges are credited to, which takes the item's accumulated charge
// back out of it. That is why the debit comes from the CredEnc line while the history comes from
// BaixaEnc.
void TOvexDPContabiliza::GerarLctoBaixaEncargo(TnRecLctoCtb& rec) {
    Linha(rec, int(TnEventoTabelaPat::BaixaEnc), double(FTabela->Linha(TnEventoTabelaPat::CredEnc).Conta),
          double(FTabela->Linha(TnEventoTabelaPat::BaixaEnc).Conta));
}

// Reads number, addition and description once for each item. When there is no item, or no row for
// it, the empty entry stays in the map and is returned, so the query isn't repeated.
const TOvexDPContabiliza::DadosItem& TOvexDPContabiliza::Item() {
    auto [it, novo] = FItens.try_emplace({FCodigoEmpresa, std::int64_t(FCodigoObjeto)});
    if (novo && FCodigoObjeto > 0) {
        auto ds = GetContext().Db().ExecutarSQL(
            "select P.NUMEROITEM, P.NUMEROADICAO, O.DESCRPATRIMONIO from PATRIMONIOOBJCTB P join PATRIMONIOOBJ O on "
            "O.CODIGOEMPRESA = P.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = P.CODIGOPATRIMONIOOBJ where "
            "P.CODIGOEMPRESA = :E and P.CODIGOPATRIMONIOOBJCTB = :I",
            {{"E", FCodigoEmpresa}, {"I", std::int64_t(FCodigoObjeto)}});
        if (ds->IsEmpty()) return it->second;
        ds->First();
        const kestro::Values v{ds->Field(0), ds->Field(1), ds->Field(2)};
        it->second = {v[0].IsNull() ? 0 : v[0].AsInteger(), v[1].IsNull() ? 0 : int(v[1].AsInteger()),
                      v[2].IsNull() ? "" : v[2].AsString()};
    }
    return it->second;
}

// An account without a description gives an empty text, which is remembered like any other.
std::string TOvexDPContabiliza::DescrConta(std::int64_t conta) {
    auto [it, novo] = FDescrContas.try_emplace({FCodigoEmpresa, conta});
    if (novo) {
        const kestro::Value v = GetContext().Db().PegarValorCampo(
            "PLANOESPEC", "DESCRCONTA", "CODIGOEMPRESA = :E and CONTACTB = :C", {{"E", FCodigoEmpresa}, {"C", conta}});
        it->second = v.IsNull() ? "" : v.AsString();
    }
    return it->second;
}

// Empty when posting by account or when the item has no write-off on the entry date.
std::string TOvexDPContabiliza::SumariaBaixa() {
    const BaixaDatada* b = FCodigoObjeto > 0 ? BaixaDoDia() : nullptr;
    return b ? b->Sumaria : "";
}

// Replaces the tokens of the history complement. Those needing a database read are looked for
// first, so a text without them costs no query; number and addition become empty text when there
// is no item, rather than a misleading 0.
void TOvexDPContabiliza::AtualizarComplHist(TnRecLctoCtb& rec) {
    std::string& t = rec.ComplHist;
    if (t.find('[') == std::string::npos) return;
    t = pack::SubstituirToken(t, "[DATA]", FDataLctoPat.FormatBr());
    t = pack::SubstituirToken(t, "[COMPET]", FDataLctoPat.FormatMesAno());
    if (Tem(t, "[DESCRBEM]")) t = pack::SubstituirToken(t, "[DESCRBEM]", Item().Descricao);
    if (Tem(t, "[DESCRCONTACTB]")) t = pack::SubstituirToken(t, "[DESCRCONTACTB]", DescrConta(std::int64_t(FContaCtb)));
    // The editor offers these too: a token picked there never reaches the accounting as written.
    if (Tem(t, "[NUMEROBEM]")) t = pack::SubstituirToken(t, "[NUMEROBEM]", FCodigoObjeto > 0 ? std::to_string(Item().Numero) : "");
    if (Tem(t, "[ADICAOBEM]")) t = pack::SubstituirToken(t, "[ADICAOBEM]", FCodigoObjeto > 0 ? std::to_string(Item().Adicao) : "");
    if (Tem(t, "[DESCRSUMARIA]")) t = pack::SubstituirToken(t, "[DESCRSUMARIA]", SumariaBaixa());
}

// Finds the side of the entry that cost centres apply to: the debit for revaluations and
// written-off charges, the credit for sales and losses, and whichever side is filled for a charge.
// That account's classification then decides whether management lines are due at all.
void TOvexDPContabiliza::GerarLctoGer(const TnRecLctoCtb& rec) {
    const char letra = FOrigem[0];
    int natureza = 1;
    double conta = rec.ContaCtbDeb;
    if (letra == 'E') {
        if (rec.ContaCtbDeb == 0) {
            natureza = -1;
            conta = rec.ContaCtbCred;
        }
    } else if (letra == 'V' || letra == 'P') {
        natureza = -1;
        conta = rec.ContaCtbCred;
    }
    pack::TnDMLctoCtb& registro = GetDMLcto();
    if (!registro.GetControleEstabProp().LancaGerencial(registro.ClassifConta(FCodigoEmpresa, std::int64_t(conta))))
        return;
    TnRecLctoGer ger;
    ger.CodigoEmpresa = rec.CodigoEmpresa;
    ger.ChaveOrigem = rec.ChaveOrigem;
    ger.Seq = rec.Seq;
    ger.OrigemDado = 1;
    ger.NaturLctoCtb = natureza;
    switch (letra) {
    case 'E': GerarLctoGerEncargo(natureza, ger); break;
    case 'R': GerarLctoGerReavaliacao(ger); break;
    case 'V': GerarLctoGerVenda(ger); break;
    case 'P': GerarLctoGerPerda(ger); break;
    case 'B': GerarLctoGerBaixaEncargo(ger); break;
    }
}

// Finds the charges by cost centre from the first of the month to the entry date, or null when
// there are none. The map key holds both days and the posting mode, because the inner map is keyed
// by item in one mode and by ChaveConta in the other.
const TOvexDPContabiliza::Rateio* TOvexDPContabiliza::RateioEncargo() {
    const Date inicio = kestro::StartOfTheMonth(FDataLctoPat);
    // The month's cost-centre charges of the company read at once, for every item or account of it.
    auto [it, novo] = FRateios.try_emplace({FCodigoEmpresa, FContabItem ? 1 : 0, inicio.Days(), FDataLctoPat.Days()});
    if (novo) {
        kestro::db::Database& db = GetContext().Db();
        const kestro::db::NamedParams params{{"E", FCodigoEmpresa}, {"I", inicio}, {"F", FDataLctoPat}};
        if (FContabItem) {
            auto ds = db.ExecutarSQL("select CODIGOPATRIMONIOOBJCTB, CODIGOCENTROCUSTO, VALORENCARGO from "
                                     "PATRIMONIOENCCCUSTO where CODIGOEMPRESA = :E and DATAINICIAL between :I and :F "
                                     "order by CODIGOPATRIMONIOOBJCTB, DATAINICIAL",
                                     params);
            for (ds->First(); !ds->Eof(); ds->Next())
                it->second[ds->Field(0).AsInteger()].emplace_back(ds->Field(1).AsInteger(), ds->Field(2).AsFloat());
        } else {
            // When posting by account the charges are summed by branch, account and cost centre.
            // Only charges whose account is still the item's current one are counted.
            auto ds = db.ExecutarSQL(
                "select P.CODIGOESTAB, C.CONTACTB, C.CODIGOCENTROCUSTO, sum(C.VALORENCARGO) from PATRIMONIOENCCCUSTO C "
                "join PATRIMONIOOBJCTB P on P.CODIGOEMPRESA = C.CODIGOEMPRESA and P.CODIGOPATRIMONIOOBJCTB = "
                "C.CODIGOPATRIMONIOOBJCTB where C.CODIGOEMPRESA = :E and C.DATAINICIAL between :I and :F and "
                "C.CONTACTB = P.CONTACTB group by P.CODIGOESTAB, C.CONTACTB, C.CODIGOCENTROCUSTO",
                params);
            for (ds->First(); !ds->Eof(); ds->Next())
                it->second[ChaveConta(int(ds->Field(0).AsInteger()), ds->Field(1).AsInteger())].emplace_back(
                    ds->Field(2).AsInteger(), ds->Field(3).AsFloat());
        }
    }
    // Must be built the same way the rows above were filed, or the lookup finds nothing.
    const std::int64_t chave =
        FContabItem ? std::int64_t(FCodigoObjeto) : ChaveConta(FCodigoEstab, std::int64_t(FContaCtb));
    auto r = it->second.find(chave);
    return r == it->second.end() ? nullptr : &r->second;
}

// Uses the stored charge of each cost centre as it is, without splitting FValor. It runs once for
// the debit and once for the credit, with the same amounts and opposite nature.
void TOvexDPContabiliza::GerarLctoGerEncargo(int natureza, TnRecLctoGer& rec) {
    const Rateio* rateio = RateioEncargo();
    if (!rateio) return;
    for (const auto& [centro, valor] : *rateio) {
        rec.CodigoCentroCusto = double(centro);
        rec.NaturLctoCtb = natureza;
        rec.ValorLctoGer = valor;
        InserirLctoGer(rec);
    }
}

// Returns the item's cost-centre shares, either of the exact day or, with anterior, of the latest
// day strictly before it. With shares on days 5, 12 and 20, asking for day 20 gives those of 20,
// or those of 12 with anterior.
TOvexDPContabiliza::Rateio TOvexDPContabiliza::Partilha(Date data, bool anterior, bool somenteReavaliacao) {
    if (somenteReavaliacao) {
        // A revaluation's item is posted once: its shares are read for it alone.
        auto ds = GetContext().Db().ExecutarSQL(
            "select C.CODIGOCENTROCUSTO, C.VALORPATRIMONIO from PATRIMONIOOBJCCUSTO C join PATRIMONIOOBJCTB P on "
            "P.CODIGOEMPRESA = C.CODIGOEMPRESA and P.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTB join "
            "PATRIMONIOOBJ O on O.CODIGOEMPRESA = P.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = P.CODIGOPATRIMONIOOBJ "
            "and O.TIPOPATRIMONIO = 2 where C.CODIGOEMPRESA = :E and C.CODIGOPATRIMONIOOBJCTB = :I and "
            "C.DATALCTOPAT = :D order by C.DATAHORAUSUARIO, C.CODIGOCENTROCUSTO",
            {{"E", FCodigoEmpresa}, {"I", std::int64_t(FCodigoObjeto)}, {"D", data}});
        Rateio partes;
        for (ds->First(); !ds->Eof(); ds->Next()) partes.emplace_back(ds->Field(0).AsInteger(), ds->Field(1).AsFloat());
        return partes;
    }
    // Fills FPartilhas, so it must run before the search. Only items having a write-off are loaded
    // there, which is why revaluations use their own query above.
    CarregarBaixas();
    static const std::vector<ParteDatada> nenhuma;
    auto it = FPartilhas.find({FCodigoEmpresa, std::int64_t(FCodigoObjeto)});
    const std::vector<ParteDatada>& linhas = it == FPartilhas.end() ? nenhuma : it->second;
    Date dia = data;
    if (anterior) {
        bool achou = false;
        // The rows are sorted by date, so the last one that passes the test holds the closest
        // earlier day. Reading them in another order would pick a wrong day.
        for (const ParteDatada& p : linhas)
            if (p.Data < data) {
                dia = p.Data;
                achou = true;
            }
        // No earlier day means no shares, which callers take as nothing to split.
        if (!achou) return {};
    }
    Rateio partes;
    for (const ParteDatada& p : linhas)
        if (p.Data == dia) partes.emplace_back(p.Centro, p.Valor);
    return partes;
}

void TOvexDPContabiliza::CarregarBaixas() {
    // The insertion succeeds only the first time a company is seen, so later calls return at once
    // until Refresh empties the set.
    if (!FEmpresasBaixas.insert(FCodigoEmpresa).second) return;
    // The company's write-offs and the shares of the items written off, each read at once: the
    // sales and losses of a month, and their written-off charges, find theirs here.
    kestro::db::Database& db = GetContext().Db();
    auto baixas = db.ExecutarSQL("select CODIGOPATRIMONIOOBJCTB, DATABAIXA, VALORPATRIMONIO, SUMARIABAIXA from "
                                 "PATRIMONIOOBJBAIXA where CODIGOEMPRESA = :E order by CODIGOPATRIMONIOOBJCTB, SEQ",
                                 {{"E", FCodigoEmpresa}});
    for (baixas->First(); !baixas->Eof(); baixas->Next())
        FBaixas[{FCodigoEmpresa, baixas->Field(0).AsInteger()}].push_back(
            {baixas->Field(1).AsDate(), baixas->Field(2).AsFloat(),
             baixas->Field(3).IsNull() ? "" : baixas->Field(3).AsString()});
    auto partes = db.ExecutarSQL(
        "select C.CODIGOPATRIMONIOOBJCTB, C.DATALCTOPAT, C.CODIGOCENTROCUSTO, C.VALORPATRIMONIO from "
        "PATRIMONIOOBJCCUSTO C where C.CODIGOEMPRESA = :E and exists (select 1 from PATRIMONIOOBJBAIXA B where "
        "B.CODIGOEMPRESA = C.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTB) order by "
        "C.CODIGOPATRIMONIOOBJCTB, C.DATALCTOPAT, C.DATAHORAUSUARIO, C.CODIGOCENTROCUSTO",
        {{"E", FCodigoEmpresa}});
    for (partes->First(); !partes->Eof(); partes->Next())
        FPartilhas[{FCodigoEmpresa, partes->Field(0).AsInteger()}].push_back(
            {partes->Field(1).AsDate(), partes->Field(2).AsInteger(), partes->Field(3).AsFloat()});
}

// Finds the item's write-off on the entry date, or null. Of several on one day the largest value
// wins; on a tie the strict comparison keeps the first, which is the lowest SEQ.
const TOvexDPContabiliza::BaixaDatada* TOvexDPContabiliza::BaixaDoDia() {
    CarregarBaixas();
    auto it = FBaixas.find({FCodigoEmpresa, std::int64_t(FCodigoObjeto)});
    if (it == FBaixas.end()) return nullptr;
    const BaixaDatada* achada = nullptr;
    for (const BaixaDatada& b : it->second)
        if (b.Data == FDataLctoPat && (!achada || achada->ValorPatrimonio < b.ValorPatrimonio)) achada = &b;
    return achada;
}

// Splits FValor among the cost centres in proportion to share over divisor. With 100.00, three
// shares of 1 and a divisor of 3, the first two get 33.33 and the last 33.34. The divisor comes
// from the caller and need not equal the sum of the shares; the last one absorbs that difference
// too.
void TOvexDPContabiliza::Ratear(TnRecLctoGer& rec, const Rateio& partes, double divisor) {
    if (partes.empty()) return;
    // Stops before dividing by zero. Empty shares have already returned above, so having nothing
    // to split is no failure, while having shares and no value to divide by is.
    if (kestro::RoundValor(divisor, 2) <= 0) {
        Falhar(fmt::format("Rateio por centro de custo sem valor para dividir (item {:.0f}, {}).", FCodigoObjeto,
                           FDataLctoPat.FormatBr()));
        return;
    }
    // Each share's part in cents, and what rounding leaves to the last: the lines add up to the entry.
    const double total = kestro::RoundValor(FValor, 2);
    double distribuido = 0;
    for (std::size_t i = 0; i < partes.size(); ++i) {
        const bool ultima = i + 1 == partes.size();
        const double parte = ultima ? kestro::RoundValor(total - distribuido, 2)
                                    : kestro::RoundValor(total * partes[i].second / divisor, 2);
        distribuido = kestro::RoundValor(distribuido + parte, 2);
        // A part that rounds to zero gets no line; it was already counted in distribuido, so the
        // parts after it are not affected.
        if (parte <= 0) continue;
        rec.CodigoCentroCusto = double(partes[i].first);
        rec.ValorLctoGer = parte;
        InserirLctoGer(rec);
    }
}

// The divisor is the item's recorded asset value. A null value becomes 0, which Ratear reports as
// a failure instead of dividing.
void TOvexDPContabiliza::GerarLctoGerReavaliacao(TnRecLctoGer& rec) {
    const Rateio partes = Partilha(FDataLctoPat, false, true);
    if (partes.empty()) return;
    const kestro::Value valor = GetContext().Db().PegarValorCampo(
        "PATRIMONIOOBJCTB", "VALORPATRIMONIO", "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I",
        {{"E", FCodigoEmpresa}, {"I", std::int64_t(FCodigoObjeto)}});
    rec.NaturLctoCtb = 1;
    Ratear(rec, partes, valor.IsNull() ? 0 : valor.AsFloat());
}

// Compares the shares of the sale's day with those held before it. When that day has shares the
// sale was partial, and each cost centre loses the amount its share dropped, without using FValor:
// from 60 and 40 to 45 and 40, the first gets a line of 15 and the second none.
void TOvexDPContabiliza::GerarLctoGerVenda(TnRecLctoGer& rec) {
    rec.NaturLctoCtb = -1;
    const Rateio atuais = Partilha(FDataLctoPat, false, false);
    const Rateio anteriores = Partilha(FDataLctoPat, true, false);
    if (atuais.empty()) {
        // The item left whole (its shares went nowhere on that day): the value leaves each cost
        // centre in the share it held.
        double soma = 0;
        for (const auto& [centro, valor] : anteriores) soma += valor;
        // The sum of the shares is the divisor, so they split the whole value. With no earlier
        // shares either, Ratear returns before testing the zero sum and nothing is posted.
        Ratear(rec, anteriores, soma);
        return;
    }
    std::map<std::int64_t, double> antes(anteriores.begin(), anteriores.end());
    for (const auto& [centro, valor] : atuais) {
        auto it = antes.find(centro);
        // A cost centre that had no share before the sale has nothing to give up.
        if (it == antes.end()) continue;
        const double parte = kestro::RoundValor(it->second - valor, 2);
        if (parte <= 0) continue;
        rec.CodigoCentroCusto = double(centro);
        rec.ValorLctoGer = parte;
        InserirLctoGer(rec);
    }
}

// Splits the written-off charge by the shares held before the day, with the write-off's asset
// value as divisor. For a charge of 30, shares of 60 and 40 and a write-off of 100, the lines are
// 18 and 12. Shares without a write-off on that day pass 0, which Ratear turns into a failure.
void TOvexDPContabiliza::GerarLctoGerBaixaEncargo(TnRecLctoGer& rec) {
    const Rateio partes = Partilha(FDataLctoPat, true, false);
    if (partes.empty()) return;
    const BaixaDatada* baixa = BaixaDoDia();
    rec.NaturLctoCtb = 1;
    Ratear(rec, partes, baixa ? baixa->ValorPatrimonio : 0);
}

KESTRO_REGISTER_CLASS(TOvexDPContabiliza, Process)

} // namespace ovex
