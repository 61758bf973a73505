/*
 * Keeps generated ledger entries in memory, checks and groups them, and shows them through two
 * read-only datasets. Entries come in through InserirLcto and their cost-centre parts through
 * InserirLctoGer, which finds the entry by its sequence; AgruparLcto then merges equal ones, and
 * the checks judge the whole register or one origin at a time. FGrupo owns the entries, while
 * FPorSeq and FAgrupados only describe it and must change with it. The datasets are filled from
 * FGrupo when they open, and the cost-centre one reads it from the other module.
 */
#include "pack/antigo/LancamentosPat.h"

#include "pack/config/DMControleEstab.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

#include <memory>

namespace pack {

using kestro::TnDataType;
using kestro::Value;

namespace {

// Describes a view of the entries in memory. The opening code does not fill some of these fields,
// such as the Fixo ones, Informar and NumeroDcto.
kestro::TnFormDefinition DefinicaoCtb() {
    return {
        .KeyFields = "ChaveOrigem;SEQ",
        .Caption = "Lançamentos Contábeis",
        .TipoObjeto = 1,
        .AutoInsert = false,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields = {
            {.Name = "CodigoEmpresa", .Type = TnDataType::Integer16, .Caption = "Empresa", .Visible = false},
            {.Name = "ChaveOrigem", .Type = TnDataType::Text, .Size = 30, .Caption = "Chave de Origem"},
            {.Name = "CodigoEstab", .Type = TnDataType::Integer16, .Caption = "Filial"},
            {.Name = "DataLctoCtb", .Type = TnDataType::Date, .Caption = "Data"},
            {.Name = "CodigoOrigLctoCtb", .Type = TnDataType::Text, .Size = 5, .Caption = "Módulo"},
            {.Name = "ContaCtbDeb", .Type = TnDataType::Integer64, .Caption = "Conta Débito"},
            {.Name = "ContaCtbDebFixo", .Type = TnDataType::Integer16, .Visible = false},
            {.Name = "ContaCtbCred", .Type = TnDataType::Integer64, .Caption = "Conta Crédito"},
            {.Name = "ContaCtbCredFixo", .Type = TnDataType::Integer16, .Visible = false},
            {.Name = "CodigoHistCtb", .Type = TnDataType::Integer32, .Caption = "Histórico"},
            {.Name = "CodigoHistCtbFixo", .Type = TnDataType::Integer16, .Visible = false},
            {.Name = "ComplHist", .Type = TnDataType::Text, .Size = 300, .Caption = "Complemento"},
            {.Name = "ValorLctoCtb", .Type = TnDataType::Float, .Caption = "Valor", .DisplayFormat = "#,##0.00"},
            {.Name = "ValorLctoCtbFixo", .Type = TnDataType::Integer16, .Visible = false},
            {.Name = "OrigemDado", .Type = TnDataType::Integer16, .Visible = false},
            {.Name = "Informar", .Type = TnDataType::Integer16, .Visible = false},
            {.Name = "NumeroDcto", .Type = TnDataType::Text, .Size = 20, .Visible = false},
            {.Name = "TransCtb", .Type = TnDataType::Integer64, .Caption = "Transação"},
            {.Name = "CodigoEstabOri", .Type = TnDataType::Integer16, .Visible = false},
            {.Name = "SEQ", .Type = TnDataType::Integer32, .Caption = "Sequência"},
            {.Name = "CodigoTabelaCtb", .Type = TnDataType::Integer32, .Visible = false},
            {.Name = "SeqTabelaCtb", .Type = TnDataType::Integer32, .Visible = false},
        },
    };
}

// One ledger entry can carry several cost centres, on either side, so the sequence alone would not
// identify a row; the key adds the cost centre and the nature.
kestro::TnFormDefinition DefinicaoGer() {
    return {
        .KeyFields = "ChaveOrigem;Seq;CodigoCentroCusto;NaturLctoCtb",
        .Caption = "Lançamentos Gerenciais",
        .TipoObjeto = 1,
        .AutoInsert = false,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields = {
            {.Name = "CodigoEmpresa", .Type = TnDataType::Integer16, .Caption = "Empresa", .Visible = false},
            {.Name = "NaturLctoCtb", .Type = TnDataType::Integer16, .Caption = "Natureza",
             .ComboItems = "Débito=1;Crédito=-1"},
            {.Name = "CodigoCentroCusto", .Type = TnDataType::Integer64, .Caption = "Centro de Custo"},
            {.Name = "ValorLctoGer", .Type = TnDataType::Float, .Caption = "Valor", .DisplayFormat = "#,##0.00"},
            {.Name = "Seq", .Type = TnDataType::Integer32, .Caption = "Sequência"},
            {.Name = "OrigemDado", .Type = TnDataType::Integer16, .Visible = false},
            {.Name = "ChaveOrigem", .Type = TnDataType::Text, .Size = 30, .Caption = "Chave de Origem"},
        },
    };
}

// Entries that are one event posted twice the same way add up.
std::string ChaveAgrupamento(const TLancamentoBase& l) {
    // Value and sequence are left out on purpose: the value is what gets added up, and the
    // sequence differs between the entries to be merged. A difference in origin, transaction or
    // history text keeps two entries apart.
    return fmt::format("{}|{}|{}|{:.0f}|{:.0f}|{:.0f}|{}|{}|{}|{}", l.CodigoEmpresa, l.CodigoEstab, l.DataLcto.Days(),
                       l.ContaCtbDebito, l.ContaCtbCredito, l.CodigoHistCtb, l.ChaveOrigem, l.TransCtb,
                       l.TipoLancamento, l.ComplHistCtbModelo);
}

// The rows are copies of the entries, so a change made on screen would not reach what is posted.
void SomenteLeitura(kestro::TnDMClientDataSet& cadastro) {
    cadastro.HabilitaDesabilitaActions({kestro::TnAcaoCadastro::Inserir, kestro::TnAcaoCadastro::Editar,
                                        kestro::TnAcaoCadastro::Excluir, kestro::TnAcaoCadastro::Gravar},
                                       false);
}

} // namespace

TnDMLctoCtb::TnDMLctoCtb(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefinicaoCtb()), FGrupo([] { return std::make_unique<TLancamentoPat>(); }) {
    SomenteLeitura(*this);
    SetPodeRefresh(false);
}

// The register owns the entry, and the reference is good only until the entry is merged away by
// AgruparLcto or dropped by LimparLcto; use it straight after the call.
TLancamentoPat& TnDMLctoCtb::InserirLcto(const TnRecLctoCtb& rec) {
    auto novo = std::make_unique<TLancamentoPat>();
    TLancamentoPat& l = *novo;
    l.CodigoEmpresa = rec.CodigoEmpresa;
    l.CodigoEstab = rec.CodigoEstab;
    l.DataLcto = rec.DataLctoCtb;
    l.TipoLancamento = "LN";
    l.ContaCtbDebito = rec.ContaCtbDeb;
    l.ContaCtbCredito = rec.ContaCtbCred;
    l.CodigoHistCtb = rec.CodigoHistCtb;
    l.ComplHistCtbModelo = rec.ComplHist;
    // Rounded on the way in, so the checks and the sums work on the cents that will be posted.
    l.Valor = kestro::RoundValor(rec.ValorLctoCtb, 2);
    l.ChaveOrigem = rec.ChaveOrigem;
    l.TransCtb = rec.TransCtb;
    // An entry dated the 17th gets the first day of the same month as its period.
    l.Periodo = kestro::StartOfTheMonth(rec.DataLctoCtb);
    l.Seq = rec.Seq;
    FGrupo.Anexar(std::move(novo));
    // The pointer stays good after the move above, because only ownership changed hands. A
    // repeated sequence replaces the earlier one here, though both entries stay in the group.
    FPorSeq[rec.Seq] = &l;
    return l;
}

// Call it after the ledger entry is inserted and before AgruparLcto, which empties the lookup by
// sequence.
void TnDMLctoCtb::InserirLctoGer(const TnRecLctoGer& rec) {
    auto it = FPorSeq.find(rec.Seq);
    // The origin is compared as well, so a sequence that now belongs to another origin's entry is
    // refused instead of giving it a foreign cost centre.
    if (it == FPorSeq.end() || it->second->ChaveOrigem != rec.ChaveOrigem)
        throw kestro::Exception(fmt::format("Lançamento gerencial sem o seu lançamento contábil (sequência {}).", rec.Seq));
    it->second->SomarGerencial(rec.CodigoCentroCusto, rec.NaturLctoCtb, rec.ValorLctoGer);
}

// FSeq and the cached accounts and histories are kept, so a run can clear the register between
// branches without reading the tables again. FAgrupados must go back to zero with the group, since
// it counts entries at its start.
void TnDMLctoCtb::LimparLcto() {
    FGrupo.Limpar();
    FPorSeq.clear();
    FAgrupados = 0;
}

// The full reset for a new run: the numbering restarts and the cached tables are read again at the
// next check.
void TnDMLctoCtb::Esvaziar() {
    LimparLcto();
    FSeq = 0;
    FPlanos.clear();
    FHistoricos.clear();
    FHistoricosLidos = false;
    if (Active()) nClientDataSet().EmptyDataSet();
}

// Can be called repeatedly as entries arrive. The first FAgrupados entries of the group are known
// to be unique, so only those after them can be merged, either into an old entry or into an
// earlier new one. With 2 grouped and 3 added, one of which matches, 4 remain and FAgrupados
// becomes 4.
void TnDMLctoCtb::AgruparLcto() {
    // Nothing was added since the last grouping, so the lookup by sequence also stays as it is.
    if (FAgrupados >= std::size_t(FGrupo.Count())) return;
    std::vector<std::unique_ptr<TLancamentoBase>> todos = FGrupo.Extrair();
    std::unordered_map<std::string, TLancamentoBase*> indice;
    indice.reserve(todos.size());
    // Merged entries are destroyed when this method ends, and the map would still point to them.
    FPorSeq.clear();
    for (std::size_t i = 0; i < todos.size(); ++i) {
        std::unique_ptr<TLancamentoBase>& l = todos[i];
        if (i < FAgrupados) {
            // Grouped before: already unique, and the index only needs them when something new matches.
            indice.emplace(ChaveAgrupamento(*l), l.get());
            FGrupo.Anexar(std::move(l));
            continue;
        }
        // The index holds the plain pointer, which remains right when ownership moves back into
        // the group.
        auto [it, novo] = indice.emplace(ChaveAgrupamento(*l), l.get());
        if (novo) {
            FGrupo.Anexar(std::move(l));
            continue;
        }
        TLancamentoBase& destino = *it->second;
        // Entries of 10.00 and 5.50 become one of 15.50, which keeps the sequence of the first.
        // The merged entry stays in the local list and is freed with it.
        destino.Valor = kestro::RoundValor(destino.Valor + l->Valor, 2);
        // The cost-centre parts have to follow the value, or they would no longer add up to the
        // entry they explain.
        for (const TLancamentoGerencialBase& g : l->Gerenciais)
            destino.SomarGerencial(g.CodigoCentroCusto, g.Natureza, g.Valor);
    }
    FAgrupados = std::size_t(FGrupo.Count());
}

// An empty list stands for the whole register, not for no entries. A caller that filters a list
// and ends up with nothing must not pass it on expecting a check of nothing.
std::vector<const TLancamentoBase*> TnDMLctoCtb::Todos(const std::vector<const TLancamentoBase*>& lancamentos) const {
    if (!lancamentos.empty()) return lancamentos;
    std::vector<const TLancamentoBase*> todos;
    todos.reserve(std::size_t(FGrupo.Count()));
    for (const auto& l : FGrupo.Lancamentos()) todos.push_back(l.get());
    return todos;
}

// True means the entries balance, the opposite sense of the function it calls.
bool TnDMLctoCtb::ChecarDiferencaLcto(const std::vector<const TLancamentoBase*>& lancamentos) const {
    return !PossuiDiferenca(Todos(lancamentos));
}

// Reads a company's accounts once, at the first question about it, and answers from memory
// afterwards. A company without accounts is remembered too, so it is not queried again. The
// pointer leads into that cache and must not be kept past Esvaziar; nullptr means the account is
// not in the company's plan.
const TnDMLctoCtb::Conta* TnDMLctoCtb::AcharConta(int empresa, std::int64_t conta) {
    auto [plano, novo] = FPlanos.try_emplace(empresa);
    if (novo) {
        auto ds = GetContext().Db().ExecutarSQL(
            "select CONTACTB, TIPOCONTA, CLASSIFCONTA from PLANOESPEC where CODIGOEMPRESA = :E", {{"E", empresa}});
        for (ds->First(); !ds->Eof(); ds->Next())
            plano->second[ds->Field(0).AsInteger()] = {int(ds->Field(1).AsInteger()),
                                                       ds->Field(2).IsNull() ? "" : ds->Field(2).AsString()};
    }
    auto it = plano->second.find(conta);
    return it == plano->second.end() ? nullptr : &it->second;
}

// Stops at the first entry that fails. An entry may have just one side, as long as that account
// exists and is not of type 1.
bool TnDMLctoCtb::ChecarContasContabeis(const std::vector<const TLancamentoBase*>& lancamentos) {
    for (const TLancamentoBase* l : Todos(lancamentos)) {
        // An entry on no account would reach the accounting as a value without a side.
        if (l->ContaCtbDebito == 0 && l->ContaCtbCredito == 0) return false;
        for (double conta : {l->ContaCtbDebito, l->ContaCtbCredito}) {
            // Zero marks the side that is absent; the test above has made sure the other one is
            // filled.
            if (conta == 0) continue;
            const Conta* c = AcharConta(l->CodigoEmpresa, std::int64_t(conta));
            if (!c || c->Tipo == 1) return false;
        }
    }
    return true;
}

// The codes are read once and kept until Esvaziar, without regard to company. An entry with
// history 0 fails unless the table really has a code 0.
bool TnDMLctoCtb::ChecarHistoricoCtb(const std::vector<const TLancamentoBase*>& lancamentos) {
    if (!FHistoricosLidos) {
        auto ds = GetContext().Db().ExecutarSQL("select CODIGOHISTCTB from HISTORICOCTB");
        for (ds->First(); !ds->Eof(); ds->Next()) FHistoricos[ds->Field(0).AsInteger()] = true;
        FHistoricosLidos = true;
    }
    for (const TLancamentoBase* l : Todos(lancamentos))
        if (!FHistoricos.count(std::int64_t(l->CodigoHistCtb))) return false;
    return true;
}

// Reports at most one message per origin, through the callback, and returns false if there was
// one. It goes on after a failure, so the caller learns of the other failed origins too.
bool TnDMLctoCtb::ChecarPorOrigem(
    const std::function<void(const std::string& chave, const std::string& mensagem)>& erro) {
    std::vector<std::string> ordem;
    std::unordered_map<std::string, std::vector<const TLancamentoBase*>> origens;
    for (const auto& l : FGrupo.Lancamentos()) {
        auto [it, novo] = origens.try_emplace(l->ChaveOrigem);
        // The map has no useful order, so this list keeps the origins as they first appeared and
        // the messages come out in that order.
        if (novo) ordem.push_back(l->ChaveOrigem);
        it->second.push_back(l.get());
    }
    bool ok = true;
    for (const std::string& chave : ordem) {
        // Holds at least one entry, since an origin is listed only when an entry names it; the
        // checks therefore never fall back to the whole register.
        const std::vector<const TLancamentoBase*>& lancamentos = origens[chave];
        // The first failing check decides the message: an origin that is out of balance and also
        // lacks its history reports only the difference.
        const char* falha = !ChecarDiferencaLcto(lancamentos)     ? kErroDiferencaLcto
                            : !ChecarContasContabeis(lancamentos) ? kErroContasLcto
                            : !ChecarHistoricoCtb(lancamentos)    ? kErroHistoricoLcto
                                                                  : nullptr;
        if (!falha) continue;
        ok = false;
        erro(chave, falha);
    }
    return ok;
}

// An account that is not in the plan and one without a classification both give an empty text, so
// this cannot tell whether an account exists.
std::string TnDMLctoCtb::ClassifConta(int empresa, std::int64_t conta) {
    const Conta* c = AcharConta(empresa, conta);
    return c ? c->Classif : "";
}

TnDMControleEstab& TnDMLctoCtb::GetControleEstabProp() { return ControleEstab(GetContext()); }

// Takes a picture of the register at the moment of opening: entries inserted or grouped later show
// only after the dataset is opened again.
void TnDMLctoCtb::nClientDataSetAfterOpen(kestro::TnClientDataSet& ds) {
    ds.DisableControls();
    for (const auto& p : FGrupo.Lancamentos()) {
        const TLancamentoBase& l = *p;
        const auto* pat = dynamic_cast<const TLancamentoPat*>(&l);
        ds.Append();
        ds.FieldByName("CodigoEmpresa").SetValue(l.CodigoEmpresa);
        ds.FieldByName("ChaveOrigem").SetValue(l.ChaveOrigem);
        ds.FieldByName("CodigoEstab").SetValue(l.CodigoEstab);
        ds.FieldByName("DataLctoCtb").SetValue(l.DataLcto);
        ds.FieldByName("CodigoOrigLctoCtb").SetValue("IM");
        ds.FieldByName("ContaCtbDeb").SetValue(Value(std::int64_t(l.ContaCtbDebito)));
        ds.FieldByName("ContaCtbCred").SetValue(Value(std::int64_t(l.ContaCtbCredito)));
        ds.FieldByName("CodigoHistCtb").SetValue(Value(std::int64_t(l.CodigoHistCtb)));
        ds.FieldByName("ComplHist").SetValue(l.ComplHistCtb());
        ds.FieldByName("ValorLctoCtb").SetValue(l.Valor);
        ds.FieldByName("OrigemDado").SetValue(1);
        ds.FieldByName("TransCtb").SetValue(Value(l.TransCtb));
        // Entries of another type have no Seq, so their own key takes its place. After grouping
        // the numbers may have gaps, left by the merged entries.
        ds.FieldByName("SEQ").SetValue(pat ? pat->Seq : int(l.ChaveLcto));
        ds.Post();
    }
    ds.First();
    ds.EnableControls();
}

TnDMLctoGer::TnDMLctoGer(kestro::app::Context& context) : TnDMClientDataSet(context, DefinicaoGer()) {
    SomenteLeitura(*this);
    SetPodeRefresh(false);
}

// Shows one row per cost-centre part, so entries without any do not appear.
void TnDMLctoGer::nClientDataSetAfterOpen(kestro::TnClientDataSet& ds) {
    const std::string nome = GetCadastroContabil();
    // Looks the ledger register up without creating it. With no name, no such module or one of
    // another type, the dataset simply opens empty.
    auto* ctb = nome.empty() ? nullptr : dynamic_cast<TnDMLctoCtb*>(GetContext().FindGlobalDataModule(nome));
    if (!ctb) return;
    ds.DisableControls();
    for (const auto& p : ctb->Grupo().Lancamentos()) {
        const auto* pat = dynamic_cast<const TLancamentoPat*>(p.get());
        for (const TLancamentoGerencialBase& g : p->Gerenciais) {
            ds.Append();
            ds.FieldByName("CodigoEmpresa").SetValue(p->CodigoEmpresa);
            ds.FieldByName("NaturLctoCtb").SetValue(g.Natureza);
            ds.FieldByName("CodigoCentroCusto").SetValue(Value(std::int64_t(g.CodigoCentroCusto)));
            ds.FieldByName("ValorLctoGer").SetValue(g.Valor);
            // The same number the ledger view shows, so a cost-centre row can be matched to its
            // entry by origin and sequence.
            ds.FieldByName("Seq").SetValue(pat ? pat->Seq : int(p->ChaveLcto));
            ds.FieldByName("OrigemDado").SetValue(1);
            ds.FieldByName("ChaveOrigem").SetValue(p->ChaveOrigem);
            ds.Post();
        }
    }
    ds.First();
    ds.EnableControls();
}

} // namespace pack
