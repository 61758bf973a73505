/*
 * Writes an asset off, wholly or in part, and reverses that write-off. Both operations work behind
 * a savepoint on the asset returned by TravarBem, raise their refusals before their first write,
 * then change the allocations and, when the whole asset left, its situation. The operation key
 * ties the two together: EfetuarBaixa stores it on each write-off row and returns it, and
 * CancelarBaixa takes it to find those rows again. Each finishes with Regerar from the write-off
 * date and releases the savepoint last.
 */
#include "pack/movimentos/ServicosBaixa.h"

#include "pack/bens/ServicosBem.h"
#include "pack/creditos/ServicosDocumentoFiscal.h"
#include "pack/movimentos/InsertMovimento.h"
#include "pack/movimentos/MovimentoComum.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"

#include <cmath>

namespace pack {

using kestro::Date;
using kestro::Value;
using namespace movimento;

namespace {

// Counted in characters through Utf8Length, not in bytes, so accented text gets the full length.
// The refusal message spells out the same number and must change with it.
constexpr std::size_t TamanhoSumaria = 100;

// Keys are std::int64_t, which is long on some platforms and long long on others; the cast makes
// the Value constructor chosen the same on all of them.
Value Chave(std::int64_t v) {
    return Value(static_cast<long long>(v));
}

// Turns the write-off type into the asset's situation. The default serves type 7, since
// EfetuarBaixa has already refused anything but 2, 3 and 7. The results 1, 2 and 7 are also the
// set tested to refuse a second write-off and, in CancelarBaixa, to recognise a written-off asset,
// so a new result has to be added there too.
int SituacaoDaBaixa(int tipoBaixa) {
    switch (tipoBaixa) {
    case 2:
        return 1; // lost
    case 3:
        return 2; // sold
    default:
        return 7; // returned
    }
}

double Centavos(double valor) {
    return kestro::RoundValor(valor, 2);
}

// One write-off row joined to its allocation. CancelarBaixa fills it by position from the columns
// of its select, so the order of the fields must follow the order of those columns.
struct LinhaBaixa {
    std::int64_t Codigo = 0;
    std::int64_t Alocacao = 0;
    int Estab = 0;
    Date Data;
};

} // namespace

// Closes the allocations open on the date and records one write-off row for each. The amounts
// written come from the allocations: for a total write-off the informed quantity and value only
// have to be non-negative, and for a partial one the value is checked against the allocation but
// the amount stored is the share by quantity. Returns the key that CancelarBaixa needs.
std::int64_t TOvexServicosBaixa::EfetuarBaixa(std::int64_t codigoBem, const IBaixaInfo& info,
                                              std::int64_t chaveLctoFisSai) {
    kestro::db::Database& db = FContext.Db();
    kestro::db::Savepoint escrita(db);

    const Bem bem = TravarBem(FContext, codigoBem);
    if (info.TipoBaixa != 2 && info.TipoBaixa != 3 && info.TipoBaixa != 7)
        throw kestro::Exception("Tipo de baixa inválido!");
    if (info.FormaBaixa != 1 && info.FormaBaixa != 2) throw kestro::Exception("Forma de baixa inválida!");
    ValidarData(FContext, info.DataBaixa, bem, "da baixa");
    if (kestro::Utf8Length(info.Sumaria) > TamanhoSumaria)
        throw kestro::Exception("A sumária da baixa pode ter no máximo 100 caracteres!");
    // Zero passes here because a total write-off does not use either number; the partial branch
    // below demands a quantity above zero.
    if (info.Quantidade < 0 || info.Valor < 0)
        throw kestro::Exception("A quantidade e o valor da baixa não podem ser negativos!");
    if (bem.Situacao == 1 || bem.Situacao == 2 || bem.Situacao == 7)
        throw kestro::Exception("O bem já se encontra baixado!");
    if (bem.Situacao == 3) throw kestro::Exception("Não é possível baixar um bem aglutinado!");

    // A later movement first: it is why no allocation may be open on the date.
    if (TOvexServicosBem(FContext).PossuiMovimentoAposData(codigoBem, info.DataBaixa))
        throw kestro::Exception(
            "Não é possível baixar o bem pois o mesmo possui movimentação após a data informada!");
    const std::vector<Alocacao> abertas = AlocacoesAbertas(FContext, codigoBem);
    std::vector<Alocacao> baixadas;
    // The start day counts: an allocation that begins on the write-off date can be written off
    // that same day.
    for (const Alocacao& a : abertas)
        if (a.Inicio <= info.DataBaixa) baixadas.push_back(a);
    // A total write-off takes the whole asset: an allocation that starts after the date would be
    // left open on an asset written off.
    if (baixadas.empty() || (info.FormaBaixa == 1 && baixadas.size() != abertas.size()))
        throw kestro::Exception("O bem não possui alocação em aberto na data da baixa!");
    if (PossuiCustoAtribuidoApos(FContext, codigoBem, info.DataBaixa))
        throw kestro::Exception("Não é possível realizar a baixa pois existem custos atribuídos em datas "
                                "posteriores a informada!");
    // One entry for each allocation, so a branch holding two of them appears twice. The accounting
    // check has to cover every branch that loses something.
    std::vector<int> estabs;
    for (const Alocacao& a : baixadas)
        estabs.push_back(a.Estab);
    if (PossuiContabilizacao(FContext, bem.Empresa, estabs, info.DataBaixa))
        throw kestro::Exception(
            "Não é possível baixar o bem pois existem períodos contabilizados após a data da baixa!");

    bool parcial = info.FormaBaixa == 2;
    // A partial write-off splits one allocation, so the asset may have only one open; with several
    // it would be unclear which one to reduce.
    if (parcial) {
        if (abertas.size() != 1)
            throw kestro::Exception(
                "Baixa parcial só é permitida para bens com uma única alocação em aberto!");
        const Alocacao& a = abertas.front();
        // Only whole units are taken: 2.5 differs from its truncation and is refused. Together the
        // first two conditions also prove that the allocation's quantity is above zero, which the
        // proportional division below relies on.
        if (info.Quantidade <= 0 || info.Quantidade > a.Quantidade ||
            info.Quantidade != std::trunc(info.Quantidade))
            throw kestro::Exception("Quantidade inválida para baixa parcial!");
        // A value of zero means none was informed and skips the comparison. The comparison is made
        // in cents, so binary fractions cannot turn equal amounts into a refusal.
        if (info.Valor > 0 && kestro::EmCentavos(info.Valor) > kestro::EmCentavos(a.Valor))
            throw kestro::Exception("O valor da baixa não pode ser maior que o valor da alocação!");
        // From 10 units, writing off 4 stays partial, while writing off 10 becomes total: no
        // remainder is opened and the asset's situation changes. Everything after this line must
        // test this flag and not FormaBaixa.
        parcial = info.Quantidade < a.Quantidade; // the whole quantity is a total write-off
    }

    // First write of the method. It has to follow the line that settles the flag, since the last
    // argument depends on it, and its key goes into every row below.
    const std::int64_t operacao = InserirOperacao(FContext, bem, info.DataBaixa, 1, !parcial);
    TnInsertPatBaixaBemContaContabil linha(FContext);
    for (const Alocacao& a : baixadas) {
        const double quantidade = parcial ? info.Quantidade : a.Quantidade;
        // Share of the value by quantity, rounded to cents: 1 unit out of 3 worth 100.00 gives
        // 33.33. A total write-off takes the stored value unrounded.
        const double valor = parcial ? Centavos(quantidade * a.Valor / a.Quantidade) : a.Valor;
        linha.Set("CODIGOCONTROLEBAIXA", Chave(operacao));
        linha.Set("CODIGOBEMCONTACONTABIL", Chave(a.Codigo));
        linha.Set("DATABAIXA", Value(info.DataBaixa));
        linha.Set("QUANTIDADE", quantidade);
        linha.Set("VALOR", valor);
        linha.Set("TIPOBAIXA", info.TipoBaixa);
        // A blank summary leaves the column out of the insert; otherwise the text goes in as
        // received, with its outer spaces, which the length check has counted too.
        if (!kestro::Trim(info.Sumaria).empty()) linha.Set("SUMARIABAIXA", info.Sumaria);
        linha.ExecSQL();
        // The allocation is held on the day of the write-off.
        db.ExecutarSQLDireto(
            "update PATBEMCONTACONTABIL set DATAFINAL = :DATA where CODIGOBEMCONTACONTABIL = :C",
            {{"DATA", Value(info.DataBaixa)}, {"C", Chave(a.Codigo)}});
        if (parcial) {
            // Obtained by subtraction, not by a second proportion, so that the two parts add up to
            // the original: 100.00 less 33.33 leaves 66.67.
            const double restante = Centavos(a.Valor - valor);
            // The remainder is a new allocation that keeps the branch, account, cost centre and
            // location. It starts the day after the old one ends, so closing on the 10th opens it
            // on the 11th with no gap or overlap. CancelarBaixa finds it by exactly this origin
            // and start date, so both must stay as they are.
            TnInsertPatBemContaContabil resto(FContext);
            resto.Set("CODIGOORIGEM", Chave(a.Codigo));
            resto.Set("CODIGOEMPRESA", bem.Empresa);
            resto.Set("CODIGOBEM", Chave(codigoBem));
            resto.Set("CODIGOESTAB", a.Estab);
            resto.Set("CONTACTB", Chave(a.Conta));
            if (a.CentroCusto != 0) resto.Set("CODIGOCENTROCUSTO", Chave(a.CentroCusto));
            if (a.LocalFisico != 0) resto.Set("CODIGOLOCALFISICO", Chave(a.LocalFisico));
            resto.Set("DATAINICIAL", Value(info.DataBaixa.AddDays(1)));
            resto.Set("QUANTIDADE", a.Quantidade - quantidade);
            resto.Set("VALOR", restante);
            if (a.TemValorSocietario)
                resto.Set("VALORSOCIETARIO", Centavos(a.ValorSocietario * restante / a.Valor));
            resto.ExecSQL();
        }
    }
    // After a partial write-off the asset still has an open allocation, so its situation and date
    // are left alone; CancelarBaixa relies on that to tell the two cases apart.
    if (!parcial)
        db.ExecutarSQLDireto(
            "update PATBEM set SITUACAO = :S, DATASITUACAO = :D where CODIGOBEM = :B",
            {{"S", SituacaoDaBaixa(info.TipoBaixa)}, {"D", Value(info.DataBaixa)}, {"B", Chave(codigoBem)}});
    if (chaveLctoFisSai > 0)
        TOvexServicosDocumentoFiscal(FContext).VincularDocumentoSaida(bem.Empresa, codigoBem, chaveLctoFisSai,
                                                                      info.TipoBaixa == 2 ? 2 : 1, operacao);
    // Runs once the allocations and the situation are in their final state, and before the
    // release, so a failure here leaves the savepoint unreleased like any earlier one.
    Regerar(FContext, codigoBem, info.DataBaixa);
    escrita.Release();
    return operacao;
}

// Reverses one operation of EfetuarBaixa: removes the remainder, reopens the allocations, deletes
// the write-off rows, restores the situation if the whole asset had left, and deletes the
// operation. It refuses when something later was built on the write-off.
void TOvexServicosBaixa::CancelarBaixa(std::int64_t codigoBem, std::int64_t codigoControleOperacao) {
    kestro::db::Database& db = FContext.Db();
    kestro::db::Savepoint escrita(db);

    const Bem bem = TravarBem(FContext, codigoBem);
    // Filtering by asset and operation together means that an operation belonging to another asset
    // yields no rows and is refused, instead of being undone under the wrong asset.
    auto rows = db.ExecutarSQL(
        "select B.CODIGOBAIXABEMCONTACONTABIL, B.CODIGOBEMCONTACONTABIL, P.CODIGOESTAB, B.DATABAIXA "
        "from PATBAIXABEMCONTACONTABIL B join PATBEMCONTACONTABIL P on "
        "P.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL "
        "where P.CODIGOBEM = :B and B.CODIGOCONTROLEBAIXA = :OP order by B.CODIGOBAIXABEMCONTACONTABIL",
        {{"B", Chave(codigoBem)}, {"OP", Chave(codigoControleOperacao)}});
    if (rows->IsEmpty())
        throw kestro::Exception(
            "O código da baixa selecionado não corresponde a uma baixa do Bem Selecionado!");
    std::vector<LinhaBaixa> linhas;
    std::vector<int> estabs;
    for (int i = 0; i < rows->RecordCount(); ++i) {
        const kestro::Values& r = rows->Row(std::size_t(i));
        linhas.push_back({r[0].AsInteger(), r[1].AsInteger(), r[2].AsInt(), r[3].AsDate()});
        estabs.push_back(r[2].AsInt());
    }
    // EfetuarBaixa gives all rows of an operation the same date, so the first one speaks for them
    // all.
    const Date data = linhas.front().Data;

    // What depends on this write-off: a later one (or a later one of the same day), a later
    // transfer (one of the same day came first: it moved what was written off), a merge from its
    // day on, or a movement of the remainder it opened.
    const std::string dependente =
        "select first 1 1 from RDB$DATABASE where "
        "exists (select 1 from PATBAIXABEMCONTACONTABIL B join PATBEMCONTACONTABIL A on "
        "A.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = :B1 and "
        "(B.DATABAIXA > :D1 or (B.DATABAIXA = :D2 and B.CODIGOCONTROLEBAIXA > :OP1))) or "
        "exists (select 1 from PATTRANSFBEMCONTACONTABIL T join PATBEMCONTACONTABIL A on "
        "A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = :B2 and T.DATATRANSF > :D3) "
        "or "
        "exists (select 1 from PATAGLUTINACAO G where G.CODIGOBEM = :B3 and G.DATAAGLUTINACAO >= :D4) or "
        "exists (select 1 from PATBAIXABEMCONTACONTABIL X join PATBEMCONTACONTABIL R on "
        "R.CODIGOORIGEM = X.CODIGOBEMCONTACONTABIL where X.CODIGOCONTROLEBAIXA = :OP2 and "
        "R.DATAFINAL is not null and R.DATAFINAL <> :ZERO)";
    // Among write-offs of one day the operation key decides the order: with operations 50 and 51
    // on the same date, 50 is refused until 51 is cancelled. A remainder counts as moved once it
    // has an end date; null and the zero date both mean it is still open.
    if (!db.ExecutarSQL(dependente, {{"B1", Chave(codigoBem)},
                                     {"D1", Value(data)},
                                     {"D2", Value(data)},
                                     {"OP1", Chave(codigoControleOperacao)},
                                     {"B2", Chave(codigoBem)},
                                     {"D3", Value(data)},
                                     {"B3", Chave(codigoBem)},
                                     {"D4", Value(data)},
                                     {"OP2", Chave(codigoControleOperacao)},
                                     {"ZERO", Value(Date())}})
             ->IsEmpty())
        throw kestro::Exception(
            "Não é possivel cancelar a baixa pois o bem possui movimentação após a mesma.");
    if (PossuiContabilizacao(FContext, bem.Empresa, estabs, data))
        throw kestro::Exception("Não é possível cancelar baixar o bem pois existem períodos contabilizados "
                                "após a data da baixa!");

    for (const LinhaBaixa& l : linhas) {
        // The remainder goes before its origin is reopened, so the same units are not held by two
        // open allocations. A total write-off opened no remainder of its own.
        db.ExecutarSQLDireto("delete from PATBEMCONTACONTABIL where CODIGOORIGEM = :C and DATAINICIAL = :D",
                             {{"C", Chave(l.Alocacao)}, {"D", Value(l.Data.AddDays(1))}});
        db.ExecutarSQLDireto(
            "update PATBEMCONTACONTABIL set DATAFINAL = null where CODIGOBEMCONTACONTABIL = :C",
            {{"C", Chave(l.Alocacao)}});
        db.ExecutarSQLDireto("delete from PATBAIXABEMCONTACONTABIL where CODIGOBAIXABEMCONTACONTABIL = :C",
                             {{"C", Chave(l.Codigo)}});
    }
    // Has to be read before ApagarOperacao below, which is given this same operation.
    auto operacao = db.ExecutarSQL("select SITUACAOANTERIOR, DATASITUACAOANTERIOR from PATCONTROLEOPERACAO "
                                   "where CODIGOCONTROLEOPERACAO = :OP",
                                   {{"OP", Chave(codigoControleOperacao)}});
    // True only when this operation took the whole asset. A partial one leaves the situation
    // untouched, so without this test cancelling it would overwrite a situation it never set. The
    // values compared were read at the start, before any write.
    const bool baixouBem = (bem.Situacao == 1 || bem.Situacao == 2 || bem.Situacao == 7) &&
                           bem.TemDataSituacao && bem.DataSituacao == data;
    if (baixouBem) {
        // The situation before the write-off when the operation kept it, else active.
        const Value anterior = operacao->IsEmpty() ? Value() : operacao->FieldByName("SITUACAOANTERIOR");
        const Value dataAnterior =
            operacao->IsEmpty() ? Value() : operacao->FieldByName("DATASITUACAOANTERIOR");
        // Situation and date are restored as a pair: with no earlier situation kept, the asset
        // becomes 0 with a null date, even if a date was stored.
        db.ExecutarSQLDireto("update PATBEM set SITUACAO = :S, DATASITUACAO = :D where CODIGOBEM = :B",
                             {{"S", anterior.IsNull() ? Value(0) : anterior},
                              {"D", anterior.IsNull() ? Value() : dataAnterior},
                              {"B", Chave(codigoBem)}});
    }
    ApagarOperacao(FContext, codigoControleOperacao);
    Regerar(FContext, codigoBem, data);
    escrita.Release();
}

// Takes the asset and date from the operation's first row, then looks for a higher operation key
// on that same asset and day. This is the same tie-break CancelarBaixa applies: of 50 and 51 on
// one day, only 51 gives true. An operation without write-off rows gives false. Later days,
// transfers and merges are not looked at, so true does not mean that the cancellation will be
// accepted.
bool TOvexServicosBaixa::EhUltimaBaixaDoDia(std::int64_t codigoControleOperacao) const {
    kestro::db::Database& db = FContext.Db();
    auto rows = db.ExecutarSQL(
        "select first 1 A.CODIGOBEM, B.DATABAIXA from PATBAIXABEMCONTACONTABIL B join PATBEMCONTACONTABIL A "
        "on "
        "A.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL where B.CODIGOCONTROLEBAIXA = :OP",
        {{"OP", Chave(codigoControleOperacao)}});
    if (rows->IsEmpty()) return false;
    return db
        .ExecutarSQL("select first 1 1 from PATBAIXABEMCONTACONTABIL B join PATBEMCONTACONTABIL A on "
                     "A.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = :B and "
                     "B.DATABAIXA = :D and B.CODIGOCONTROLEBAIXA > :OP",
                     {{"B", rows->FieldByName("CODIGOBEM")},
                      {"D", rows->FieldByName("DATABAIXA")},
                      {"OP", Chave(codigoControleOperacao)}})
        ->IsEmpty();
}

} // namespace pack
