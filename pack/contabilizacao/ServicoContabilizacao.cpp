/*
 * Turns one month of a branch's asset movements and charges into accounting entries gathered in a
 * group, following the posting lines each company sets up per asset account. Both public
 * generators end in Gerar, which loads the rules, sets aside tables with a broken line, has
 * LerFatos collect the month's facts, and evaluates each line's formula on the values of each
 * fact. Results that share a key are added into one entry. Generation only reads the database.
 * Rules, chart of accounts and histories are cached for one company at a time, and Gerar keeps
 * pointers into that cache while it runs.
 */
#include "pack/contabilizacao/ServicoContabilizacao.h"

#include "pack/config/ConfiguracaoPacote.h"
#include "pack/config/DMControleEstab.h"
#include "pack/config/UtilCFGPat.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Inclusao.h"
#include "kestro/process/Progresso.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace pack {

using kestro::Date;
using E = TEventoRegra;

namespace {


// Returns a fragment with its parenthesis still open: the caller must add its own "or ...
// DATAFINAL >= date" and close it. An end date up to 1900-01-01 counts as no end date, just like
// null.
std::string CondAberta(const std::string& alias) {
    return "(" + alias + ".DATAFINAL is null or " + alias + ".DATAFINAL <= '1900-01-01'";
}

// The letter goes into the origin key and into the transaction key. Both sides of a transfer share
// 'T' and both sides of a merge share 'A', so an exit and an entry with the same table, day and
// asset key fall into one transaction.
char Letra(E evento) {
    switch (evento) {
    case E::Aquisicao: return 'B';
    case E::Documento: return 'G';
    case E::Encargo: return 'E';
    case E::Venda: return 'V';
    case E::Perda: return 'P';
    case E::Devolucao: return 'R';
    case E::TransfSaida:
    case E::TransfEntrada: return 'T';
    case E::AglutinacaoBaixa:
    case E::AglutinacaoEntrada: return 'A';
    case E::Credito: return 'D';
    }
    return 'X';
}

// The book of a charge row: fiscal, corporate or fair value.
TLivroRegra LivroEncargo(int tipoDepreciacao, int tipoConfiguracao) {
    // Depreciation type 1 decides alone, whatever the configuration: (1, 2) is fiscal, (2, 2) fair
    // value, (2, 1) corporate.
    if (tipoDepreciacao == 1) return TLivroRegra::Fiscal;
    return tipoConfiguracao == 2 ? TLivroRegra::Justo : TLivroRegra::Societario;
}

// A null or unreadable value becomes the default Date instead of an exception.
Date DataDe(const kestro::Value& v) {
    Date d;
    if (v.IsNull() || !v.TryAsDate(d)) return Date();
    return d;
}

} // namespace

// Joins PAT, eight date digits, the letter and the asset padded to ten digits: letter 'E' and
// asset 123 end in E0000000123. Entries not kept per asset pass 0 and end in ten zeros. A code
// longer than ten digits is not cut, so the key would grow.
std::string PegarChaveOrigem(char letra, Date data, std::int64_t codigoBem) {
    return fmt::format("PAT{:04}{:02}{:02}{}{:010}", data.Year(), data.Month(), data.Day(), letra, codigoBem);
}

// A posting line as read from PATTABELACTBLCTO, with its rule already compiled. Formula, Evento
// and Livro can be relied on only while Problema is empty, because loading stops at the first
// fault it finds in a line.
struct TOvexServicoContabilizacao::Linha {
    int Seq = 0;
    // 0 applies to every branch of the company.
    int Estab = 0;
    std::string Tipo;
    // 1 posts a debit, -1 a credit; loading lets no other value in.
    int Natureza = 1;
    std::int64_t Conta = 0;
    int Historico = 0;
    std::string Complemento;
    int Lote = 0;
    std::string Regra;
    TFormulaRegra Formula;
    E Evento = E::Encargo;
    TLivroRegra Livro = TLivroRegra::Neutro; // of the first priced variable (per-item account)
    std::string Problema;                     // why the line cannot post; empty when it can
};

// The posting lines of one asset account, in sequence order. Gerar holds pointers to the table and
// its lines, so neither may be reloaded or resized during a run.
struct TOvexServicoContabilizacao::Tabela {
    std::int64_t Conta = 0;
    std::string DescrConta;
    std::vector<Linha> Linhas;
};

// One event of an asset on a given account, cost centre and location, with the amounts the rule
// formulas can use.
struct TOvexServicoContabilizacao::Fato {
    E Evento = E::Encargo;
    Date Data;
    std::int64_t Bem = 0, Conta = 0, CentroCusto = 0, Local = 0;
    // Pairs of rule variable index and amount. The list is sparse, as an event fills only a few of
    // the variables.
    std::vector<std::pair<int, double>> Valores;
    std::int64_t Numero = 0;
    int Adicao = 0;
    std::string Descricao, Sumaria;

    // Adds to the variable's amount, or creates it: 10 and then 5 on index 3 leave the single pair
    // (3, 15). A negative index is ignored, so an amount without a rule variable does not reach
    // the formulas.
    void Somar(int indice, double valor) {
        if (indice < 0) return;
        for (auto& [i, v] : Valores)
            if (i == indice) {
                v += valor;
                return;
            }
        Valores.emplace_back(indice, valor);
    }
    // Sort order of the facts, date first and then account. It returns references to the members,
    // so the result must not outlive the fact.
    auto Ordem() const { return std::tie(Data, Conta, Evento, Bem, CentroCusto, Local); }
};

// TipoDacon 0 leaves the tax credits out, 2 posts them asset by asset, and other values post them
// grouped.
struct TOvexServicoContabilizacao::Config {
    bool Gerencial = false;
    Date InicioCentroCusto;
    int TipoDacon = 2;
};

TOvexServicoContabilizacao::TOvexServicoContabilizacao(kestro::app::Context& context)
    : FContext(context), FValidador(TFactoryValidador::NovoValidadorRegraCTBPat(context)) {}

// Defined here because the nested types held by the members are complete only in this file.
TOvexServicoContabilizacao::~TOvexServicoContabilizacao() = default;

// Loads everything Gerar needs to post for a company and checks each line on the way. A faulty
// line is kept with its reason instead of stopping the load, so the healthy tables can still post.
void TOvexServicoContabilizacao::CarregarRegras(int empresa) {
    if (FEmpresaRegras == empresa) return; // rules do not change during a run
    FTabelas.clear();
    FPlano.clear();
    FHistoricos.clear();
    kestro::db::Database& db = FContext.Db();
    auto plano = db.ExecutarSQL("select CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA from PLANOESPEC "
                                "where CODIGOEMPRESA = :E",
                                {{"E", empresa}});
    for (plano->First(); !plano->Eof(); plano->Next())
        FPlano[plano->FieldByName("CONTACTB").AsInteger()] = {int(plano->FieldByName("TIPOCONTA").AsInteger()),
                                                              plano->FieldByName("CLASSIFCONTA").AsString(),
                                                              plano->FieldByName("DESCRCONTA").AsString()};
    // Histories are not filtered by company; one list serves them all.
    auto hist = db.ExecutarSQL("select CODIGOHISTCTB from HISTORICOCTB");
    for (hist->First(); !hist->Eof(); hist->Next()) FHistoricos[hist->FieldByName("CODIGOHISTCTB").AsInteger()] = true;

    auto tabs = db.ExecutarSQL("select CONTACTB from PATTABELACTB where CODIGOEMPRESA = :E", {{"E", empresa}});
    // Tables are registered before their lines, so a table without lines still exists in the map
    // and ProblemasTabelas can report it.
    for (tabs->First(); !tabs->Eof(); tabs->Next()) {
        const std::int64_t conta = tabs->FieldByName("CONTACTB").AsInteger();
        Tabela& t = FTabelas[conta];
        t.Conta = conta;
        if (auto it = FPlano.find(conta); it != FPlano.end()) t.DescrConta = it->second.Descr;
    }
    // The order by SEQ matters later: the first broken line Gerar meets is the one with the lowest
    // sequence, and that is the one it reports.
    auto linhas = db.ExecutarSQL(
        "select CONTACTB, SEQ, CODIGOESTAB, TIPOLANCAMENTO, NATUREZA, CONTACTBLCTO, CODIGOHISTCTB, COMPLHISTCTB, "
        "LOTE, REGRAVALORLCTOCTB from PATTABELACTBLCTO where CODIGOEMPRESA = :E order by CONTACTB, SEQ, TIPOLANCAMENTO",
        {{"E", empresa}});
    const TnDMRegraBaseCalculo& regras = FValidador->Regras();
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        Linha l;
        l.Seq = int(linhas->FieldByName("SEQ").AsInteger());
        l.Estab = int(linhas->FieldByName("CODIGOESTAB").AsInteger(0));
        // Normalised because Gerar compares it exactly with "LN", "LF" and "LS".
        l.Tipo = kestro::UpperCase(kestro::Trim(linhas->FieldByName("TIPOLANCAMENTO").AsString()));
        // Any negative number is a credit; zero and positive numbers are debits.
        l.Natureza = int(linhas->FieldByName("NATUREZA").AsInteger()) < 0 ? -1 : 1;
        l.Conta = linhas->FieldByName("CONTACTBLCTO").AsInteger();
        l.Historico = int(linhas->FieldByName("CODIGOHISTCTB").AsInteger());
        l.Complemento = linhas->FieldByName("COMPLHISTCTB").AsString();
        l.Lote = int(linhas->FieldByName("LOTE").AsInteger(0));
        l.Regra = linhas->FieldByName("REGRAVALORLCTOCTB").AsString();
        const std::string seq = fmt::format("Sequência {:03}: ", l.Seq);
        auto conta = FPlano.find(l.Conta);
        // Account type 1 is a heading account, which takes no entries. The checks run in the order
        // account, history, rule, and only the first failure is kept.
        if (conta == FPlano.end() || conta->second.Tipo == 1)
            l.Problema = seq + fmt::format("conta contábil {} inexistente ou sintética.", l.Conta);
        else if (!FHistoricos.count(l.Historico))
            l.Problema = seq + fmt::format("histórico {} inexistente.", l.Historico);
        else {
            try {
                // Validation, compilation and the search for the event report a bad rule with
                // ERegraInvalida, which becomes the line's problem. Exceptions of other types
                // leave the method.
                FValidador->ValidarFormula(l.Regra, l.Tipo);
                l.Formula = regras.Compilar(l.Regra);
                l.Evento = FValidador->EventoDaRegra(l.Formula);
                // The first variable tied to a book decides the book of the line; a formula of
                // neutral variables stays Neutro, which Gerar later treats as fiscal.
                for (int i : l.Formula.Variaveis)
                    if (regras.Variaveis()[i].Livro != TLivroRegra::Neutro) {
                        l.Livro = regras.Variaveis()[i].Livro;
                        break;
                    }
            } catch (const ERegraInvalida& e) {
                l.Problema = seq + e.what();
            }
        }
        FTabelas[linhas->FieldByName("CONTACTB").AsInteger()].Linhas.push_back(std::move(l));
    }
    FEmpresaRegras = empresa;
}

std::vector<TOvexServicoContabilizacao::ProblemaTabela> TOvexServicoContabilizacao::ProblemasTabelas(int empresa) {
    // Forces a fresh read, so the report reflects changes made to the tables since the last load.
    FEmpresaRegras = -1;
    CarregarRegras(empresa);
    std::vector<ProblemaTabela> lista;
    for (const auto& [conta, t] : FTabelas) {
        // Sequence 0 marks a problem of the table as a whole and not of one line.
        if (t.Linhas.empty()) lista.push_back({conta, 0, "tabela contábil sem lançamentos."});
        for (const Linha& l : t.Linhas)
            if (!l.Problema.empty()) lista.push_back({conta, l.Seq, l.Problema});
    }
    return lista;
}

TOvexServicoContabilizacao::Config TOvexServicoContabilizacao::LerConfig(int empresa) {
    TnUtilCFGPat cfg(FContext);
    cfg.SetCodigoEmpresa(empresa);
    Config c;
    // Cost-centre entries need both settings; either one alone leaves them off.
    c.Gerencial = cfg.UtilizaCentroCusto() && cfg.UtilizaRateioGerencial();
    c.InicioCentroCusto = cfg.InicioUtilCentroCusto();
    c.TipoDacon = cfg.TipoContabilizacaoDacon();
    return c;
}

// Collects the month's events in two stages. Acquisitions, credits, write-offs, transfers and
// merges come first, each as a fact of its own; the charge rows come last, because they look for
// the movement they belong to. All queries filter by the branch, so a transfer between branches
// yields only this branch's side.
std::vector<TOvexServicoContabilizacao::Fato> TOvexServicoContabilizacao::LerFatos(int empresa, int estab,
                                                                                  Date inicio, Date fim) {
    kestro::db::Database& db = FContext.Db();
    const TnDMRegraBaseCalculo& regras = FValidador->Regras();
    const auto idx = [&regras](const std::string& nome) { return regras.IndiceVariavel(nome); };
    const kestro::db::NamedParams p = {{"E", empresa}, {"B", estab}, {"I", inicio}, {"F", fim}};
    std::vector<Fato> fatos;

    // Fills the columns common to the queries. Every query passed here must return these names,
    // including the aliases CC and LF.
    const auto dadosBem = [](Fato& f, const kestro::db::SQLDataSet& ds) {
        f.Bem = ds.FieldByName("CODIGOBEM").AsInteger();
        f.Conta = ds.FieldByName("CONTACTB").AsInteger();
        f.CentroCusto = ds.FieldByName("CC").AsInteger(0);
        f.Local = ds.FieldByName("LF").AsInteger(0);
        f.Numero = ds.FieldByName("NUMEROBEM").AsInteger();
        f.Adicao = int(ds.FieldByName("ADICAO").AsInteger());
        f.Descricao = ds.FieldByName("DESCRISAO").AsString();
    };
    // The corporate (1) and fair (2) values of the asset's configurations in force at the date, in
    // one read: the latest start of each kind, 0 for a kind with none.
    struct ValoresCfg {
        double Societario = 0;
        double Justo = 0;
    };
    const auto valoresCfg = [&db](std::int64_t bem, Date data) {
        // The first row of each kind is the one in force, thanks to the descending start date.
        // Fiscal configurations (depreciation type 1) are left out.
        auto ds = db.ExecutarSQL("select C.TIPOCONFIGURACAO, C.VALORSOCIETARIO from PATCFGBEM C where C.CODIGOBEM = :BEM "
                                 "and C.TIPODEPRECIACAO <> 1 and C.TIPOCONFIGURACAO in (1, 2) and C.DATAINICIAL <= :D and " +
                                     CondAberta("C") + " or C.DATAFINAL >= :D2) order by C.DATAINICIAL desc",
                                 {{"BEM", bem}, {"D", data}, {"D2", data}});
        ValoresCfg v;
        bool societario = false, justo = false;
        // Stops as soon as both kinds are found; older rows of a kind already read are skipped.
        for (ds->First(); !ds->Eof() && !(societario && justo); ds->Next()) {
            const bool tipoSocietario = ds->Field(0).AsInteger() == 1;
            bool& lido = tipoSocietario ? societario : justo;
            if (lido) continue;
            lido = true;
            (tipoSocietario ? v.Societario : v.Justo) = ds->Field(1).AsFloat();
        }
        return v;
    };
    // Asks the system catalogue once per table name and remembers the answer for the life of the
    // service, so optional tables can be tested without a query each time.
    const auto TabelaExiste = [this, &db](const char* tabela) {
        auto [it, novo] = FTabelasExistem.try_emplace(tabela, false);
        if (novo)
            it->second = db.PegarTemRegistro("RDB$RELATIONS", "RDB$RELATION_NAME", "RDB$RELATION_NAME = :T",
                                             {{"T", tabela}});
        return it->second;
    };
    // Share of a total in proportion to valor over base, rounded to cents: 1000 shared with 300 of
    // 900 gives 333.33.
    const auto parte = [](double total, double valor, double base) {
        return kestro::RoundValor(kestro::Dividir(total * valor, base), 2);
    };
    // PVALOR is the value of the whole asset, while A.VALOR is that of one allocation; their ratio
    // apportions amounts recorded per asset.
    const char* colunasBem = "A.CODIGOBEM, A.CONTACTB, coalesce(A.CODIGOCENTROCUSTO, 0) CC, "
                             "coalesce(A.CODIGOLOCALFISICO, 0) LF, P.NUMEROBEM, P.ADICAO, P.DESCRISAO, P.VALOR PVALOR";

    // Acquisitions not opened by a movement nor made by a merge.
    auto aq = db.ExecutarSQL(
        std::string("select ") + colunasBem +
            ", A.DATAINICIAL, A.VALOR from PATBEMCONTACONTABIL A join PATBEM P on P.CODIGOBEM = A.CODIGOBEM "
            "where A.CODIGOEMPRESA = :E and A.CODIGOESTAB = :B and A.DATAINICIAL between :I and :F "
            "and A.DATAINICIAL = P.DATAAQUISICAO and coalesce(A.CODIGOORIGEM, 0) = 0 and not exists "
            "(select 1 from PATAGLUTINACAO G where G.CODIGOBEMAGLUTINADO = A.CODIGOBEM)",
        p);
    for (aq->First(); !aq->Eof(); aq->Next()) {
        Fato f;
        f.Evento = E::Aquisicao;
        dadosBem(f, *aq);
        f.Data = DataDe(aq->FieldByName("DATAINICIAL"));
        const double valor = aq->FieldByName("VALOR").AsFloat();
        const double pvalor = aq->FieldByName("PVALOR").AsFloat();
        f.Somar(idx("VLRBEM"), kestro::RoundValor(valor, 2));
        const ValoresCfg cfg = valoresCfg(f.Bem, f.Data);
        // The configuration holds the corporate value of the whole asset, so the allocation takes
        // its part: 1200 with an allocation of 250 in an asset of 1000 gives 300.
        f.Somar(idx("VLRSOCBEM"), parte(cfg.Societario, valor, pvalor));
        f.Somar(idx("VLRJUSBEM"), parte(cfg.Justo, valor, pvalor));
        // The purchase documents' accounting value, apportioned over the assets that share them.
        auto docs = db.ExecutarSQL(
            "select D.VALORCONTABIL, (select sum(P2.VALOR) from PATBEMDOCUMENTOFISCAL X join PATBEM P2 on "
            "P2.CODIGOBEM = X.CODIGOBEM where X.CODIGODOCUMENTOFISCAL = D.CODIGODOCUMENTOFISCAL and "
            "X.TIPODOCUMENTO = 0) S from PATBEMDOCUMENTOFISCAL BD join LCTODOCUMENTOFISCAL D on "
            "D.CODIGODOCUMENTOFISCAL = BD.CODIGODOCUMENTOFISCAL where BD.CODIGOBEM = :BEM and BD.TIPODOCUMENTO = 0",
            {{"BEM", f.Bem}});
        double contabil = 0;
        // S is the total value of all assets on the document. A document of 5000 covering assets
        // worth 4000 gives an allocation of 1000 the amount of 1250.
        for (docs->First(); !docs->Eof(); docs->Next())
            contabil += parte(docs->FieldByName("VALORCONTABIL").AsFloat(), valor, docs->FieldByName("S").AsFloat());
        // An asset without purchase documents uses its own allocation value, so the variable is
        // not left at zero.
        f.Somar(idx("VLRCONTBEM"), docs->IsEmpty() ? kestro::RoundValor(valor, 2) : contabil);
        if (TabelaExiste("DOCUMENTOVALORADICIONAL")) {
            // The documents' additional values, apportioned the same way, one variable per kind.
            auto adicionais = db.ExecutarSQL(
                "select DV.CODIGOVALORADICIONAL, DV.VALOR, (select sum(P2.VALOR) from PATBEMDOCUMENTOFISCAL X join "
                "PATBEM P2 on P2.CODIGOBEM = X.CODIGOBEM where X.CODIGODOCUMENTOFISCAL = BD.CODIGODOCUMENTOFISCAL and "
                "X.TIPODOCUMENTO = 0) S from PATBEMDOCUMENTOFISCAL BD join DOCUMENTOVALORADICIONAL DV on "
                "DV.CODIGODOCUMENTOFISCAL = BD.CODIGODOCUMENTOFISCAL where BD.CODIGOBEM = :BEM and BD.TIPODOCUMENTO = 0",
                {{"BEM", f.Bem}});
            for (adicionais->First(); !adicionais->Eof(); adicionais->Next())
                f.Somar(idx("DOCADIC" + std::to_string(adicionais->FieldByName("CODIGOVALORADICIONAL").AsInteger())),
                        parte(adicionais->FieldByName("VALOR").AsFloat(), valor, adicionais->FieldByName("S").AsFloat()));
        }
        fatos.push_back(std::move(f));
    }

    // PIS/COFINS credits of the month, on the asset's allocation in the branch in force then.
    if (LerConfig(empresa).TipoDacon != 0 && TabelaExiste("PATCREDITODACON")) {
        // The subselect picks one allocation, the highest key among those of the branch that
        // overlap the month, so an asset with several allocations does not repeat its credit. The
        // text after CondAberta closes both its parenthesis and the subselect.
        auto cr = db.ExecutarSQL(
            std::string("select ") + colunasBem +
                ", C.PARCELA, C.QUOTAMENSAL, C.VALORPIS, C.VALORCOFINS, F.BASECALCULO from PATCREDITODACON C "
                "join PATBEM P on P.CODIGOBEM = C.CODIGOBEM join PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = "
                "(select max(X.CODIGOBEMCONTACONTABIL) from PATBEMCONTACONTABIL X where X.CODIGOBEM = C.CODIGOBEM and "
                "X.CODIGOESTAB = :B and X.DATAINICIAL <= :F and " + CondAberta("X") + " or X.DATAFINAL >= :I)) "
                "left join PATCFGDACON F on F.CODIGOBEM = C.CODIGOBEM where P.CODIGOEMPRESA = :E and "
                "C.CODIGOESTAB = :B and C.PERIODO between :I and :F",
            p);
        for (cr->First(); !cr->Eof(); cr->Next()) {
            Fato f;
            f.Evento = E::Credito;
            dadosBem(f, *cr);
            // Credits are dated on the last day of the month, whatever day their period carries.
            f.Data = fim;
            f.Somar(idx("VLRQUOTA"), kestro::RoundValor(cr->FieldByName("QUOTAMENSAL").AsFloat(), 2));
            f.Somar(idx("VLRCREDPIS"), kestro::RoundValor(cr->FieldByName("VALORPIS").AsFloat(), 2));
            f.Somar(idx("VLRCREDCOFINS"), kestro::RoundValor(cr->FieldByName("VALORCOFINS").AsFloat(), 2));
            // The base is credited once, with the first instalment.
            if (cr->FieldByName("PARCELA").AsInteger() == 1)
                f.Somar(idx("VLRBASECALCULO"), kestro::RoundValor(cr->FieldByName("BASECALCULO").AsFloat(0), 2));
            fatos.push_back(std::move(f));
        }
    }

    // Write-offs: sale, loss, return, on the written-off allocation.
    auto bx = db.ExecutarSQL(
        std::string("select ") + colunasBem +
            ", BX.DATABAIXA, BX.TIPOBAIXA, BX.VALOR, BX.SUMARIABAIXA from PATBAIXABEMCONTACONTABIL BX "
            "join PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = BX.CODIGOBEMCONTACONTABIL "
            "join PATBEM P on P.CODIGOBEM = A.CODIGOBEM where A.CODIGOEMPRESA = :E and A.CODIGOESTAB = :B "
            "and BX.DATABAIXA between :I and :F",
        p);
    for (bx->First(); !bx->Eof(); bx->Next()) {
        Fato f;
        const int tipo = int(bx->FieldByName("TIPOBAIXA").AsInteger());
        // Type 3 is a sale and 2 a loss; every other type is taken as a return.
        f.Evento = tipo == 3 ? E::Venda : tipo == 2 ? E::Perda : E::Devolucao;
        // The stem also builds the names for the other books: VLRVENDA, VLRVENDASOC and
        // VLRVENDAJUS.
        const std::string nome = tipo == 3 ? "VLRVENDA" : tipo == 2 ? "VLRPERDA" : "VLRDEVOL";
        dadosBem(f, *bx);
        f.Data = DataDe(bx->FieldByName("DATABAIXA"));
        // Write-offs alone fill this text; for other events [DESCRSUMARIA] is replaced by nothing.
        f.Sumaria = bx->FieldByName("SUMARIABAIXA").AsString();
        const double valor = bx->FieldByName("VALOR").AsFloat();
        const double pvalor = bx->FieldByName("PVALOR").AsFloat();
        f.Somar(idx(nome), kestro::RoundValor(valor, 2));
        const ValoresCfg cfg = valoresCfg(f.Bem, f.Data);
        f.Somar(idx(nome + "SOC"), parte(cfg.Societario, valor, pvalor));
        f.Somar(idx(nome + "JUS"), parte(cfg.Justo, valor, pvalor));
        fatos.push_back(std::move(f));
    }

    // Transfers: out of the origin allocation, into the destination allocation.
    for (bool saida : {true, false}) {
        // The exit is found by the allocation's own key, the entry by the allocation that names it
        // as its origin. Both sides read the amount from the transfer row.
        const std::string join =
            saida ? "join PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL "
                  : "join PATBEMCONTACONTABIL A on A.CODIGOORIGEM = T.CODIGOBEMCONTACONTABIL ";
        auto tr = db.ExecutarSQL(std::string("select ") + colunasBem +
                                     ", T.DATATRANSF, T.VALOR from PATTRANSFBEMCONTACONTABIL T " + join +
                                     "join PATBEM P on P.CODIGOBEM = A.CODIGOBEM where T.CODIGOEMPRESA = :E and "
                                     "A.CODIGOESTAB = :B and T.DATATRANSF between :I and :F",
                                 p);
        const std::string nome = saida ? "VLRSAITRANSF" : "VLRENTTRANSF";
        for (tr->First(); !tr->Eof(); tr->Next()) {
            Fato f;
            f.Evento = saida ? E::TransfSaida : E::TransfEntrada;
            dadosBem(f, *tr);
            f.Data = DataDe(tr->FieldByName("DATATRANSF"));
            const double valor = tr->FieldByName("VALOR").AsFloat();
            const double pvalor = tr->FieldByName("PVALOR").AsFloat();
            f.Somar(idx(nome), kestro::RoundValor(valor, 2));
            const ValoresCfg cfg = valoresCfg(f.Bem, f.Data);
            f.Somar(idx(nome + "SOC"), parte(cfg.Societario, valor, pvalor));
            f.Somar(idx(nome + "JUS"), parte(cfg.Justo, valor, pvalor));
            fatos.push_back(std::move(f));
        }
    }

    // Merges: the allocations of a merged asset open on the date leave; those of the asset it
    // became, opened on that date, enter (once each, however many assets went into it).
    auto ag = db.ExecutarSQL(std::string("select ") + colunasBem +
                                 ", G.DATAAGLUTINACAO, A.VALOR from PATAGLUTINACAO G join PATBEMCONTACONTABIL A on "
                                 "A.CODIGOBEM = G.CODIGOBEM join PATBEM P on P.CODIGOBEM = A.CODIGOBEM where "
                                 "A.CODIGOEMPRESA = :E and A.CODIGOESTAB = :B and G.DATAAGLUTINACAO between :I and :F "
                                 "and A.DATAINICIAL <= G.DATAAGLUTINACAO and " +
                                 CondAberta("A") + " or A.DATAFINAL >= G.DATAAGLUTINACAO)",
                             p);
    for (ag->First(); !ag->Eof(); ag->Next()) {
        Fato f;
        f.Evento = E::AglutinacaoBaixa;
        dadosBem(f, *ag);
        f.Data = DataDe(ag->FieldByName("DATAAGLUTINACAO"));
        // The full value of the allocation leaves; a merge is not apportioned and feeds no
        // corporate or fair value variable.
        f.Somar(idx("VLRAGLUTINACAOBAIXA"), kestro::RoundValor(ag->FieldByName("VALOR").AsFloat(), 2));
        fatos.push_back(std::move(f));
    }
    auto ae = db.ExecutarSQL(std::string("select ") + colunasBem +
                                 ", A.DATAINICIAL, A.VALOR from PATBEMCONTACONTABIL A join PATBEM P on "
                                 "P.CODIGOBEM = A.CODIGOBEM where A.CODIGOEMPRESA = :E and A.CODIGOESTAB = :B and "
                                 "A.DATAINICIAL between :I and :F and exists (select 1 from PATAGLUTINACAO G where "
                                 "G.CODIGOBEMAGLUTINADO = A.CODIGOBEM and G.DATAAGLUTINACAO = A.DATAINICIAL)",
                             p);
    for (ae->First(); !ae->Eof(); ae->Next()) {
        Fato f;
        f.Evento = E::AglutinacaoEntrada;
        dadosBem(f, *ae);
        f.Data = DataDe(ae->FieldByName("DATAINICIAL"));
        f.Somar(idx("VLRAGLUTINACAO"), kestro::RoundValor(ae->FieldByName("VALOR").AsFloat(), 2));
        fatos.push_back(std::move(f));
    }

    // Charge rows of the month, per allocation key, kind, book and date. The month's charge is a
    // fact of its own; a movement's charge joins the movement of the same key, kind and date, or
    // becomes a fact of its own so that no charge is dropped.
    struct ChaveMov {
        std::int64_t Bem, Conta, CC, LF;
        E Evento;
        std::int32_t Dia;
        // Strict ordering over all six fields, which std::map needs. Leaving a field out would
        // make distinct movements share one key.
        bool operator<(const ChaveMov& o) const {
            return std::tie(Bem, Conta, CC, LF, Evento, Dia) < std::tie(o.Bem, o.Conta, o.CC, o.LF, o.Evento, o.Dia);
        }
    };
    // Holds positions and not pointers, because fatos keeps growing below and may move its
    // elements.
    std::map<ChaveMov, std::size_t> movimentos;
    for (std::size_t i = 0; i < fatos.size(); ++i) {
        const Fato& f = fatos[i];
        // emplace keeps the first fact of a key. With two sales of the same allocation key on one
        // day, the charge joins the first and is not counted twice.
        movimentos.emplace(ChaveMov{f.Bem, f.Conta, f.CentroCusto, f.Local, f.Evento, f.Data.Days()}, i);
    }
    // Already summed per group by the database. The 3 and 4 in the group by are the positions of
    // CC and LF in the select list and must follow any change to it.
    auto enc = db.ExecutarSQL(
        "select E.CODIGOBEM, E.CONTACTB, coalesce(E.CODIGOCENTROCUSTO, 0) CC, coalesce(E.CODIGOLOCALFISICO, 0) LF, "
        "E.TIPOENCARGO, E.TIPODEPRECIACAO, E.TIPOCONFIGURACAO, E.DATAFINAL, sum(E.VALOR) VALOR, P.NUMEROBEM, "
        "P.ADICAO, P.DESCRISAO from PATENCCONTACONTABIL E join PATBEM P on P.CODIGOBEM = E.CODIGOBEM "
        "where E.CODIGOEMPRESA = :E and E.CODIGOESTAB = :B and E.DATAFINAL between :I and :F "
        "and E.TIPOENCARGO in (1, 2, 3, 4, 5, 7) "
        "group by E.CODIGOBEM, E.CONTACTB, 3, 4, E.TIPOENCARGO, E.TIPODEPRECIACAO, E.TIPOCONFIGURACAO, "
        "E.DATAFINAL, P.NUMEROBEM, P.ADICAO, P.DESCRISAO",
        p);
    // Fiscal variables have no suffix, so one stem gives VLRENC, VLRENCSOC and VLRENCJUS.
    const auto sufixo = [](TLivroRegra l) {
        return l == TLivroRegra::Fiscal ? "" : l == TLivroRegra::Societario ? "SOC" : "JUS";
    };
    std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>, std::size_t> encargosMes;
    for (enc->First(); !enc->Eof(); enc->Next()) {
        const int tipo = int(enc->FieldByName("TIPOENCARGO").AsInteger());
        // A missing configuration type is read as 1, hence corporate unless the depreciation type
        // is fiscal.
        const TLivroRegra livro = LivroEncargo(int(enc->FieldByName("TIPODEPRECIACAO").AsInteger()),
                                               int(enc->FieldByName("TIPOCONFIGURACAO").AsInteger(1)));
        const double valor = kestro::RoundValor(enc->FieldByName("VALOR").AsFloat(), 2);
        const std::int64_t bem = enc->FieldByName("CODIGOBEM").AsInteger(), conta = enc->FieldByName("CONTACTB").AsInteger(),
                           cc = enc->FieldByName("CC").AsInteger(0), lf = enc->FieldByName("LF").AsInteger(0);
        if (tipo == 1) {
            // fatos.size() is the position the new fact is about to take, so the push_back must
            // follow before anything else is added. The books of one allocation key meet in the
            // same fact, each in its own variable.
            auto [it, novo] = encargosMes.try_emplace({bem, conta, cc, lf}, fatos.size());
            if (novo) {
                Fato f;
                f.Evento = E::Encargo;
                dadosBem(f, *enc);
                // The month's charge is dated on the last day, even if its row ended earlier.
                f.Data = fim;
                fatos.push_back(std::move(f));
            }
            fatos[it->second].Somar(idx(std::string("VLRENC") + sufixo(livro)), valor);
            continue;
        }
        // Type 5 is the final fallback here. That is right only because the query lets through 1,
        // 2, 3, 4, 5 and 7; a type added there needs its own case here and in the names below.
        const E evento = tipo == 3 ? E::Venda : tipo == 2 ? E::Perda : tipo == 7 ? E::Devolucao
                       : tipo == 4 ? E::TransfSaida : E::TransfEntrada;
        const std::string nome = tipo == 3 ? "VLRENCVENDA" : tipo == 2 ? "VLRENCPERDA" : tipo == 7 ? "VLRENCDEVOL"
                               : tipo == 4 ? "VLRSAITRANSFENC" : "VLRENTTRANSFENC";
        const Date data = DataDe(enc->FieldByName("DATAFINAL"));
        // Finds the movement with the same key and day, or reserves the next position for a fact
        // that carries only the charge.
        auto [it, novo] = movimentos.try_emplace(ChaveMov{bem, conta, cc, lf, evento, data.Days()}, fatos.size());
        if (novo) {
            Fato f;
            f.Evento = evento;
            dadosBem(f, *enc);
            f.Data = data;
            fatos.push_back(std::move(f));
        }
        fatos[it->second].Somar(idx(nome + sufixo(livro)), valor);
    }
    // Must stay after the charges: both maps hold positions in fatos, and sorting earlier would
    // make them point at other facts.
    std::sort(fatos.begin(), fatos.end(), [](const Fato& a, const Fato& b) { return a.Ordem() < b.Ordem(); });
    return fatos;
}

// Extra conditions of a filtered run. Gerar receives a null pointer for an ordinary run, and every
// use must test for it.
struct TOvexServicoContabilizacao::Filtro {
    std::string TipoLancamento;
    std::string ContasIncluir, ContasExcluir;
    std::set<std::string> Variaveis; // upper case
    bool SomenteDebitos = false;
    bool ForcarGerencial = false;

    // A list of accounts to include decides alone and the exclusions are then ignored. With both
    // lists empty every account passes.
    bool Conta(std::int64_t conta) const {
        const kestro::Value v(static_cast<long long>(conta));
        if (!ContasIncluir.empty()) return kestro::db::CheckInInclusion(v, ContasIncluir);
        return ContasExcluir.empty() || !kestro::db::CheckInInclusion(v, ContasExcluir);
    }
};

// Accepts codes separated by semicolons, in any case and with blanks around them: " lf ;XX;LS"
// selects LF and LS. Unknown codes are skipped without notice, and if none remains Gerar returns
// at once.
void TOvexServicoContabilizacao::GerarLancamentos(TGrupoLancamento& grupo, int empresa, int estab, Date mes,
                                                 std::string_view tiposLancamento, bool contabilizaItem,
                                                 kestro::TnFraProgresso* progresso) {
    std::set<std::string> livros;
    for (const std::string& t : kestro::Split(tiposLancamento, ';')) {
        const std::string codigo = kestro::UpperCase(kestro::Trim(t));
        if (codigo == "LN" || codigo == "LF" || codigo == "LS") livros.insert(codigo);
    }
    Gerar(grupo, empresa, estab, mes, livros, contabilizaItem, progresso, nullptr);
}

// Generates for a single book, limited to the chosen rules and accounts. An empty list of
// variables matches no line and so produces nothing.
void TOvexServicoContabilizacao::GerarLancamentosComFiltro(
    TGrupoLancamento& grupo, int empresa, int estab, Date mes, std::string_view tipoLancamento,
    std::string_view contasIncluir, std::string_view contasExcluir, TTipoTabelaContabil tipoTabela,
    const std::vector<std::string>& variaveis, bool contabilizaItem, kestro::TnFraProgresso* progresso,
    bool somenteDebitos, bool forcarGerencial) {
    Filtro filtro;
    filtro.TipoLancamento = kestro::Trim(tipoLancamento);
    filtro.ContasIncluir = kestro::Trim(contasIncluir);
    filtro.ContasExcluir = kestro::Trim(contasExcluir);
    // Same trimming and upper case as the line's rule gets in Gerar, since the two texts are
    // compared whole.
    for (const std::string& v : variaveis) filtro.Variaveis.insert(kestro::UpperCase(kestro::Trim(v)));
    filtro.SomenteDebitos = somenteDebitos;
    filtro.ForcarGerencial = forcarGerencial;
    // A selection that does not read is refused before anything is generated.
    for (const std::string* lista : {&filtro.ContasIncluir, &filtro.ContasExcluir})
        if (!lista->empty()) kestro::db::CheckInInclusion(kestro::Value(0LL), *lista);
    // Any table type other than fiscal uses the corporate lines, LS.
    Gerar(grupo, empresa, estab, mes, {tipoTabela == TTipoTabelaContabil::tlcFiscal ? "LF" : "LS"}, contabilizaItem,
          progresso, &filtro);
}

// Runs in three steps: decide which tables can post, gather the facts, then go fact by fact
// through the lines of its account. Entries are added to whatever the group already holds, so
// several calls can fill the same group.
void TOvexServicoContabilizacao::Gerar(TGrupoLancamento& grupo, int empresa, int estab, Date mes,
                                      const std::set<std::string>& livros, bool contabilizaItem,
                                      kestro::TnFraProgresso* progresso, const Filtro* filtro) {
    if (empresa == 0) throw kestro::Exception("Empresa não informada para gerar os lançamentos.");
    if (livros.empty()) return;
    const Date inicio = kestro::StartOfTheMonth(mes), fim = kestro::EndOfTheMonth(mes);
    CarregarRegras(empresa);
    const Config cfg = LerConfig(empresa);

    // Lines that apply to this branch and these books; a table with one broken applying line
    // posts nothing at all, so every event posted stays balanced.
    struct Uso {
        const Tabela* T;
        std::vector<const Linha*> Linhas;
    };
    std::map<std::int64_t, Uso> usaveis;
    std::map<std::int64_t, const Linha*> quebradas; // the first broken line of each such table
    FNaoContabilizadas.clear();
    for (const auto& [conta, t] : FTabelas) {
        Uso u{&t, {}};
        const Linha* quebrada = nullptr;
        for (const Linha& l : t.Linhas) {
            if (!livros.count(l.Tipo) || (l.Estab != 0 && l.Estab != estab)) continue;
            // The whole rule text must be in the list; a formula that combines a listed variable
            // with something else does not match. Tested before the problem check, so a broken
            // line outside the selection does not block its table.
            if (filtro && !filtro->Variaveis.count(kestro::UpperCase(kestro::Trim(l.Regra)))) continue;
            if (!l.Problema.empty() && !quebrada) quebrada = &l;
            u.Linhas.push_back(&l);
        }
        if (quebrada) quebradas.emplace(conta, quebrada);
        else if (!u.Linhas.empty()) usaveis.emplace(conta, std::move(u));
    }
    // With no line to post or report, the costly reading of the facts is skipped.
    if (usaveis.empty() && quebradas.empty()) return;

    std::vector<Fato> fatos = LerFatos(empresa, estab, inicio, fim);

    // Per item, a charge's debit goes to the charge account of the asset's configuration of the book.
    std::map<std::pair<std::int64_t, TLivroRegra>, std::int64_t> contasEncargo;
    if (contabilizaItem) {
        auto ds = FContext.Db().ExecutarSQL(
            "select C.CODIGOBEM, C.TIPODEPRECIACAO, C.TIPOCONFIGURACAO, C.CONTACTBENCARGO from PATCFGBEM C "
            "where C.CODIGOEMPRESA = :E and C.CONTACTBENCARGO is not null and C.CONTACTBENCARGO <> 0 and "
            "C.DATAINICIAL <= :F and " + CondAberta("C") + " or C.DATAFINAL >= :I) order by C.DATAINICIAL",
            {{"E", empresa}, {"F", fim}, {"I", inicio}});
        // Rows come by ascending start date, so a later configuration overwrites an earlier one of
        // the same asset and book.
        for (ds->First(); !ds->Eof(); ds->Next())
            contasEncargo[{ds->FieldByName("CODIGOBEM").AsInteger(),
                           LivroEncargo(int(ds->FieldByName("TIPODEPRECIACAO").AsInteger()),
                                        int(ds->FieldByName("TIPOCONFIGURACAO").AsInteger(1)))}] =
                ds->FieldByName("CONTACTBENCARGO").AsInteger();
    }

    const TnDMControleEstab& controleEstab = ControleEstab(FContext);
    // One slot per rule variable, reused for all facts. Each fact fills its own slots and clears
    // them afterwards, so the vector is all zeros between facts.
    std::vector<double> valores(FValidador->Regras().Variaveis().size(), 0.0);
    const std::size_t total = fatos.size();
    std::size_t contador = 0;
    for (const Fato& f : fatos) {
        // The counter advances only when there is a progress display. The text changes every 1000
        // facts and at the last one, and the test comes before any skip so that the count stays
        // true.
        if (progresso && (++contador % 1000 == 0 || contador == total))
            progresso->SetTextoParcial(fmt::format("Gerando lançamentos: {}/{}", contador, total));
        auto uso = usaveis.find(f.Conta);
        if (uso == usaveis.end()) {
            // The account moved in the month and its table cannot post it: told, never dropped unseen.
            if (auto q = quebradas.find(f.Conta); q != quebradas.end()) {
                bool contada = false;
                // An account appears once in the list, however many facts it had in the month.
                for (const ProblemaTabela& p : FNaoContabilizadas) contada = contada || p.Conta == f.Conta;
                if (!contada) FNaoContabilizadas.push_back({f.Conta, q->second->Seq, q->second->Problema});
            }
            continue;
        }
        const Tabela& t = *uso->second.T;
        for (const auto& [i, v] : f.Valores) valores[std::size_t(i)] = v;
        // A substituted account that cannot post skips this fact for this table.
        struct Contribuicao {
            const Linha* L;
            double Valor;
            int Natureza;
            std::int64_t Conta;
        };
        std::vector<Contribuicao> contrib;
        bool pular = false;
        for (const Linha* l : uso->second.Linhas) {
            // No fact carries the Documento event; lines of that kind are evaluated on the
            // acquisition, next to the Aquisicao lines.
            const bool documento = l->Evento == E::Documento && f.Evento == E::Aquisicao;
            if (l->Evento != f.Evento && !documento) continue;
            const double v = kestro::RoundValor(l->Formula.Avaliar(valores.data()), 2);
            if (v == 0) continue;
            // A negative result changes sides instead of posting a negative amount: -50 on a debit
            // line becomes a credit of 50.
            Contribuicao c{l, v < 0 ? -v : v, v < 0 ? -l->Natureza : l->Natureza, l->Conta};
            // Looks at the line's own nature and not the flipped one, so a negative charge is
            // credited to the same account that a positive one debits.
            if (contabilizaItem && f.Evento == E::Encargo && l->Natureza == 1) {
                auto it = contasEncargo.find({f.Bem, l->Livro == TLivroRegra::Neutro ? TLivroRegra::Fiscal : l->Livro});
                if (it != contasEncargo.end()) {
                    auto conta = FPlano.find(it->second);
                    if (conta == FPlano.end() || conta->second.Tipo == 1) {
                        // Contributions wait in contrib until every line has passed, so leaving
                        // here posts no part of the fact.
                        pular = true;
                        break;
                    }
                    c.Conta = it->second;
                }
            }
            // Judged on the final side and account, after the sign change and the substitution by
            // the asset's own account.
            if (filtro && ((filtro->SomenteDebitos && c.Natureza != 1) || !filtro->Conta(c.Conta))) continue;
            contrib.push_back(c);
        }
        // Clears only the slots this fact filled, and does so before the skip below; otherwise its
        // amounts would leak into the next fact's formulas.
        for (const auto& [i, v] : f.Valores) valores[std::size_t(i)] = 0;
        if (pular) continue;
        // Tax credits follow their own setting and ignore contabilizaItem.
        const bool porItem = f.Evento == E::Credito ? cfg.TipoDacon == 2 : contabilizaItem;
        // Asset 0 in the keys lets the facts of several assets fall into the same entry.
        const std::int64_t bemChave = porItem ? f.Bem : 0;
        for (const Contribuicao& c : contrib) {
            const char letra = c.L->Evento == E::Documento ? 'G' : Letra(f.Evento);
            // Tokens are filled before the key is built because the finished text is part of it.
            // [CHAVELANCAMENTO] cannot be filled here, since the key is only given when the entry
            // is written.
            std::string texto = c.L->Complemento;
            texto = SubstituirToken(texto, "[COMPET]", f.Data.FormatMesAno());
            texto = SubstituirToken(texto, "[DATA]", f.Data.FormatBr());
            texto = SubstituirToken(texto, "[DESCRCONTACTB]", t.DescrConta);
            texto = SubstituirToken(texto, "[NUMEROBEM]", std::to_string(f.Numero));
            texto = SubstituirToken(texto, "[ADICAOBEM]", std::to_string(f.Adicao));
            texto = SubstituirToken(texto, "[DESCRBEM]", f.Descricao);
            texto = SubstituirToken(texto, "[DESCRSUMARIA]", f.Sumaria);
            const int lote = UsaLote() ? c.L->Lote : 0;
            // Everything that must match for two contributions to share an entry. The text counts
            // too: a history with [NUMEROBEM] separates assets of different numbers even when
            // posting is grouped.
            const std::string chave = fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}", estab, f.Data.Days(), c.L->Tipo,
                                                  c.Natureza, c.Conta, c.L->Historico, letra, t.Conta, bemChave, lote,
                                                  texto.size(), texto);
            bool novo = false;
            TLancamentoBase& l = grupo.Obter(chave, novo);
            // The header is written once, by the first contribution. Later ones with the same key
            // agree on these fields and add only their amounts.
            if (novo) {
                l.CodigoEmpresa = empresa;
                l.CodigoEstab = estab;
                l.DataLcto = f.Data;
                l.TipoLancamento = filtro && !filtro->TipoLancamento.empty() ? filtro->TipoLancamento : c.L->Tipo;
                (c.Natureza == 1 ? l.ContaCtbDebito : l.ContaCtbCredito) = double(c.Conta);
                l.CodigoHistCtb = c.L->Historico;
                l.ComplHistCtbModelo = texto;
                l.ChaveOrigem = PegarChaveOrigem(letra, f.Data, bemChave);
                // Coarser than the entry key: it leaves out side, posting account, history and
                // text, so the debits and credits of one event receive the same transaction id.
                l.IdTransacao =
                    grupo.Transacao(fmt::format("{}|{}|{}|{}|{}", estab, t.Conta, letra, f.Data.Days(), bemChave));
                l.Periodo = inicio;
                if (UsaLote()) {
                    l.Lote = lote;
                    // Lot, branch and running number side by side: lot 2, branch 3, number 15 give
                    // 2003000015. The parts stay apart while the branch is below 1000 and the
                    // number below 1000000.
                    l.ChaveLcto = double(lote) * 1e9 + double(estab) * 1e6 + double(grupo.ProximoDoLote(lote, estab));
                }
            }
            // Rounded after each addition, so binary fractions do not pile up over thousands of
            // assets.
            l.Valor = kestro::RoundValor(l.Valor + c.Valor, 2);
            // Records the amount per asset, table and sequence; these links become the
            // PATTABELACTBLCTOCTB rows, by which LimparContabilizacao later recognises the
            // module's entries.
            if (auto* ovex = dynamic_cast<TOvexLancamento*>(&l))
                ovex->SomarBem(double(f.Bem), double(t.Conta), c.L->Seq, c.Valor);
            // The forced mode needs only a cost centre on the fact; it bypasses the company's
            // settings, the start date and the test on the account.
            if (filtro && filtro->ForcarGerencial && f.CentroCusto != 0) {
                l.SomarGerencial(double(f.CentroCusto), c.Natureza, c.Valor);
            } else if (cfg.Gerencial && f.CentroCusto != 0 && !(f.Data < cfg.InicioCentroCusto)) {
                auto conta = FPlano.find(c.Conta);
                // The account actually posted decides, which may be the asset's own charge account
                // and not the one on the line.
                if (conta != FPlano.end() && controleEstab.LancaGerencial(conta->second.Classif))
                    l.SomarGerencial(double(f.CentroCusto), c.Natureza, c.Valor);
            }
        }
    }
}

// Deletes the branch's entries in the period, both ends included, but only those with a link row
// in PATTABELACTBLCTOCTB. Entries from other sources in the same period stay.
int TOvexServicoContabilizacao::LimparContabilizacao(int empresa, int estab, Date inicio, Date fim) {
    return int(FContext.Db().ExecutarSQLDireto(
        "delete from LCTOCTB L where L.CODIGOEMPRESA = :E and L.CODIGOESTAB = :B and L.DATALCTOCTB between :I and :F "
        "and exists (select 1 from PATTABELACTBLCTOCTB R where R.CODIGOEMPRESA = L.CODIGOEMPRESA and "
        "R.CHAVELCTOCTB = L.CHAVELCTOCTB)",
        {{"E", empresa}, {"B", estab}, {"I", inicio}, {"F", fim}}));
}

// Replaces all lines of the destination table with a copy of the origin's, keeping the sequences.
// Both checks come before the delete, so a refused copy leaves the destination as it was.
int TOvexServicoContabilizacao::DuplicarLancamentosTabela(int empresa, double contaOrigem, double contaDestino) {
    kestro::db::Database& db = FContext.Db();
    const kestro::db::NamedParams destino = {{"E", empresa}, {"C", std::int64_t(contaDestino)}};
    if (!db.PegarTemRegistro("PATTABELACTB", "CONTACTB", "CODIGOEMPRESA = :E and CONTACTB = :C", destino))
        throw kestro::Exception("Tabela contábil de destino não cadastrada.");
    // Replacing the lines by nothing would wipe a table the user asked to copy into.
    if (!db.PegarTemRegistro("PATTABELACTBLCTO", "CONTACTB", "CODIGOEMPRESA = :E and CONTACTB = :C",
                             {{"E", empresa}, {"C", std::int64_t(contaOrigem)}}))
        throw kestro::Exception("A tabela contábil de origem não possui lançamentos.");
    db.ExecutarSQLDireto("delete from PATTABELACTBLCTO where CODIGOEMPRESA = :E and CONTACTB = :C", destino);
    const int copiadas = int(db.ExecutarSQLDireto(
        "insert into PATTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, CODIGOESTAB, TIPOLANCAMENTO, NATUREZA, "
        "CONTACTBLCTO, CODIGOHISTCTB, COMPLHISTCTB, LOTE, REGRAVALORLCTOCTB) select CODIGOEMPRESA, :D, SEQ, "
        "CODIGOESTAB, TIPOLANCAMENTO, NATUREZA, CONTACTBLCTO, CODIGOHISTCTB, COMPLHISTCTB, LOTE, REGRAVALORLCTOCTB "
        "from PATTABELACTBLCTO where CODIGOEMPRESA = :E and CONTACTB = :O",
        {{"D", std::int64_t(contaDestino)}, {"E", empresa}, {"O", std::int64_t(contaOrigem)}}));
    // Drops the cached rules of this company, or the next generation would still post with the
    // lines just replaced.
    if (FEmpresaRegras == empresa) FEmpresaRegras = -1;
    return copiadas;
}

// Callers should create the service here and not directly, so that the derived class is used where
// EhVantrel holds.
std::unique_ptr<TOvexServicoContabilizacao> TOvexFactoryContabilizacao::NovoServicoContabilizacao(
    kestro::app::Context& context) {
    if (EhVantrel(context)) return std::make_unique<TOvexServicoContabilizacaoVantrel>(context);
    return std::make_unique<TOvexServicoContabilizacao>(context);
}

// True when the company has no row at all in PATBEM.
bool NaoPossuiBensCadastrados(kestro::app::Context& context, int empresa) {
    return !context.Db().PegarTemRegistro("PATBEM", "CODIGOBEM", "CODIGOEMPRESA = :E", {{"E", empresa}});
}

} // namespace pack
