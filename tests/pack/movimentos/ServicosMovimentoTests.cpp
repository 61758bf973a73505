// Write-offs and transfers through the package's services: what they write, what their
// cancellations give back, what they refuse, and that a failure leaves nothing.
#include "pack/movimentos/MovimentosFixture.h"

#include "pack/bens/RegeneracaoBem.h"
#include "pack/bens/ServicosBem.h"
#include "pack/movimentos/ServicosBaixa.h"
#include "pack/movimentos/ServicosCopiaBem.h"
#include "pack/movimentos/ServicosTransferencia.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"

#include <gtest/gtest.h>

#include <functional>

// The tables of cases give only the leading fields of a request; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace ovex::test {
namespace {

using pack::IBaixaInfo;
using pack::ITransferenciaInfo;

// Thin wrappers over the package's services plus two readers of the stored rows. Each wrapper
// builds a new service object, so a movement and its cancellation share just the context, the
// database and the operation key that the movement returns.
class ServicosMovimento : public MovimentosFixture {
public:
    // The tables of cases reach the fixture through a reference to it.
    using DatabaseFixture::Db;
    using MovimentosFixture::BemFiscal;
    using MovimentosFixture::SegundaAlocacao;
    using PackFixture::Ctx;
    using PackFixture::Inserir;

    // `chave` is the key of an outgoing invoice to tie to the write-off, as in the case that
    // passes 88; the other calls leave it at 0.
    std::int64_t Baixar(std::int64_t bem, const IBaixaInfo& info, std::int64_t chave = 0) {
        return pack::TOvexServicosBaixa(Ctx()).EfetuarBaixa(bem, info, chave);
    }
    std::int64_t Transferir(std::int64_t bem, const ITransferenciaInfo& info) {
        return pack::TOvexServicosTransferencia(Ctx()).EFetuarTranferencia(bem, info);
    }
    void CancelarBaixa(std::int64_t bem, std::int64_t op) {
        pack::TOvexServicosBaixa(Ctx()).CancelarBaixa(bem, op);
    }
    void CancelarTransf(std::int64_t bem, std::int64_t op) {
        pack::TOvexServicosTransferencia(Ctx()).CancelarTransferencia(bem, op);
    }
    // Reads the first column of the first row and gives an empty Value when there is no row. The
    // statement must use the parameter :B.
    kestro::Value Valor(const std::string& sql, std::int64_t bem) {
        auto ds = Db().ExecutarSQL(sql, {{"B", bem}});
        return ds->IsEmpty() ? kestro::Value() : ds->Field(0);
    }
    // The asset's allocations as "branch account cc location start end quantity value" lines.
    std::vector<std::string> Alocacoes(std::int64_t bem) {
        // Ordering by the key lists allocations as they were created, so a case can read the
        // newest one with back(). Nulls print as "-": an open allocation reads "05/01/2024 -" in
        // its dates.
        auto ds = Db().ExecutarSQL(
            "select CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, "
            "QUANTIDADE, "
            "VALOR from PATBEMCONTACONTABIL where CODIGOBEM = :B order by CODIGOBEMCONTACONTABIL",
            {{"B", bem}});
        std::vector<std::string> out;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            std::string l;
            for (std::size_t c = 0; c < ds->ColumnCount(); ++c)
                l += (c ? " " : "") + (ds->Field(c).IsNull() ? std::string("-") : ds->Field(c).AsString());
            out.push_back(l);
        }
        return out;
    }
};

// The movement, what it wrote, then its cancellation: the asset's rows come back exactly.
TEST_F(ServicosMovimento, MovimentoECancelamentoDevolvemAsLinhasDeAntes) {
    // `Bem` makes the asset, `Movimentar` moves it and returns the operation's key, and `Conferir`
    // checks the rows while the movement stands. `Baixa` chooses which of the two services cancels
    // it.
    struct Caso {
        const char* Nome;
        std::function<std::int64_t(ServicosMovimento&)> Bem;
        std::function<std::int64_t(ServicosMovimento&, std::int64_t)> Movimentar;
        std::function<void(ServicosMovimento&, std::int64_t)> Conferir;
        bool Baixa;
    };
    // 100 characters is the longest text accepted; 101 is refused in RecusasNaoGravamNada. The
    // check below also shows that it is stored uncut.
    const std::string sumaria100(100, 'x');
    const std::vector<Caso> casos{
        {"venda total", [](auto& t) { return t.BemFiscal(); },
         [&](auto& t, auto bem) {
             // The request gives the kind of write-off, the date, 1 for total or 2 for partial,
             // then quantity, value and text. Quantity and value stay at 0 because a total
             // write-off takes the whole allocation.
             return t.Baixar(bem, {3, D(20, 6, 2024), 1, 0, 0, sumaria100});
         },
         [&](auto& t, auto bem) {
             // A write-off closes the allocation on its own date, whereas a transfer closes it on
             // the day before.
             EXPECT_EQ(t.Alocacoes(bem),
                       std::vector<std::string>{"1 1010 - - 05/01/2024 20/06/2024 10 1200"});
             EXPECT_EQ(t.Valor("select SITUACAO from PATBEM where CODIGOBEM = :B", bem).AsInteger(), 2);
             EXPECT_EQ(
                 t.Valor("select SUMARIABAIXA from PATBAIXABEMCONTACONTABIL B join PATBEMCONTACONTABIL A on "
                         "A.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = :B",
                         bem)
                     .AsString(),
                 sumaria100);
             // The last charge has type 3 and is worth 50, which equals five monthly charges of
             // 10.00, as many as the full months from January to May before the write-off in June.
             const auto linhas = t.Encargos(bem);
             EXPECT_EQ(linhas.back().Tipo, 3);
             EXPECT_DOUBLE_EQ(linhas.back().Valor, 50);
         },
         true},
        {"perda total de duas alocações",
         [](auto& t) {
             const auto bem = t.BemFiscal();
             t.SegundaAlocacao(bem, 2);
             return bem;
         },
         [](auto& t, auto bem) {
             return t.Baixar(bem, {2, D(20, 6, 2024), 1, 0, 0, "Incêndio"});
         },
         [](auto& t, auto bem) {
             // One operation closes every open allocation, whatever its branch, and the values
             // written off add up to 1200 + 600 = 1800.
             EXPECT_EQ(t.Alocacoes(bem),
                       (std::vector<std::string>{"1 1010 - - 05/01/2024 20/06/2024 10 1200",
                                                 "2 1010 - - 05/01/2024 20/06/2024 5 600"}));
             EXPECT_DOUBLE_EQ(
                 t.Valor("select sum(B.VALOR) from PATBAIXABEMCONTACONTABIL B join PATBEMCONTACONTABIL A "
                         "on A.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = :B",
                         bem)
                     .AsFloat(),
                 1800);
             // The resulting situation depends on the kind of write-off: kind 2 gives 1 here,
             // while kind 3 gives 2 in the other cases.
             EXPECT_EQ(t.Valor("select SITUACAO from PATBEM where CODIGOBEM = :B", bem).AsInteger(), 1);
         },
         true},
        {"devolução parcial", [](auto& t) { return t.BemFiscal(); },
         [](auto& t, auto bem) {
             // A value of 0 lets the service work it out from the quantity: 4 of 10 units take
             // 4/10 of 1200, that is 480.
             return t.Baixar(bem, {7, D(20, 6, 2024), 2, 4, 0, ""});
         },
         [](auto& t, auto bem) {
             // The original row keeps its full quantity and value and is closed on 20/06/2024. The
             // remainder, 6 units worth 1200 - 480 = 720, opens as a new allocation on the next
             // day.
             EXPECT_EQ(t.Alocacoes(bem), (std::vector<std::string>{"1 1010 - - 05/01/2024 20/06/2024 10 1200",
                                                                   "1 1010 - - 21/06/2024 - 6 720"}));
             // Part of the asset is still in use, so its situation does not change.
             EXPECT_EQ(t.Valor("select SITUACAO from PATBEM where CODIGOBEM = :B", bem).AsInteger(), 0);
         },
         true},
        {"bem totalmente depreciado volta à sua situação", [](auto& t) { return t.BemFiscal(1, 10, 4); },
         [](auto& t, auto bem) {
             // The asset starts in situation 4, dated 31/10/2024. Both columns are in Foto, so the
             // cancellation has to put back 4 with its date and not a plain 0.
             return t.Baixar(bem, {3, D(1, 11, 2024), 1, 0, 0, ""});
         },
         [](auto& t, auto bem) {
             EXPECT_EQ(t.Valor("select SITUACAO from PATBEM where CODIGOBEM = :B", bem).AsInteger(), 2);
         },
         true},
        {"venda ligada à nota de saída", [](auto& t) { return t.BemFiscal(); },
         [](auto& t, auto bem) {
             // The invoice must exist before the write-off names its key. It is inserted after the
             // first Foto and stays after the cancellation, which does no harm because Foto does
             // not read this table.
             t.Inserir("LCTOFISSAI", {{"CODIGOEMPRESA", 1},
                                      {"CHAVELCTOFISSAI", 88},
                                      {"DATALCTOFIS", D(20, 6, 2024)},
                                      {"CODIGOPESSOA", 17},
                                      {"NUMERONF", 321},
                                      {"ESPECIENF", "NF"},
                                      {"VALORCONTABIL", 900}});
             return t.Baixar(bem, {3, D(20, 6, 2024), 1, 0, 0, ""}, 88);
         },
         [](auto& t, auto bem) {
             EXPECT_EQ(t.Valor("select TIPODOCUMENTO from PATBEMDOCUMENTOFISCAL where CODIGOBEM = :B", bem)
                           .AsInteger(),
                       1);
         },
         true},
        {"transferência de filial", [](auto& t) { return t.BemFiscal(); },
         [](auto& t, auto bem) {
             // The request gives date, branch, account, cost centre and location. The fields left
             // out keep the asset's present ones, here account 1010.
             return t.Transferir(bem, {D(15, 3, 2024), 2});
         },
         [](auto& t, auto bem) {
             // The old allocation ends on 14/03/2024 and the new one starts on 15/03/2024, so the
             // two periods neither overlap nor leave a gap.
             EXPECT_EQ(t.Alocacoes(bem), (std::vector<std::string>{"1 1010 - - 05/01/2024 14/03/2024 10 1200",
                                                                   "2 1010 - - 15/03/2024 - 10 1200"}));
             EXPECT_EQ(t.Encargos(bem, 2, 5).size(), 1u);
             // The typed code went with the instalment to its new branch.
             EXPECT_EQ(t.Valor("select CDSITUATRIBUTPIS || '/' || CDSITUATRIBUTCOFINS from PATCREDITODACON where "
                               "CODIGOBEM = :B and PARCELA = 10 and CODIGOESTAB = 2",
                               bem)
                           .AsString(),
                       "51/53");
         },
         false},
        {"transferência de conta, centro de custo e local", [](auto& t) { return t.BemFiscal(); },
         [](auto& t, auto bem) {
             // Branch 1 is where the asset already is; the request is accepted because the
             // account, cost centre and location differ.
             return t.Transferir(bem, {D(15, 3, 2024), 1, 1020, 50, 70});
         },
         [](auto& t, auto bem) { EXPECT_EQ(t.Alocacoes(bem).back(), "1 1020 50 70 15/03/2024 - 10 1200"); },
         false},
        {"transferência de duas alocações",
         [](auto& t) {
             const auto bem = t.BemFiscal();
             t.SegundaAlocacao(bem, 2);
             return bem;
         },
         [](auto& t, auto bem) {
             return t.Transferir(bem, {D(15, 3, 2024), 3});
         },
         [](auto& t, auto bem) {
             // Both allocations move to branch 3 but stay separate rows, 10 units for 1200 and 5
             // for 600, instead of being merged. The cancellation can then give each one back to
             // its own branch.
             EXPECT_EQ(t.Alocacoes(bem), (std::vector<std::string>{"1 1010 - - 05/01/2024 14/03/2024 10 1200",
                                                                   "2 1010 - - 05/01/2024 14/03/2024 5 600",
                                                                   "3 1010 - - 15/03/2024 - 10 1200",
                                                                   "3 1010 - - 15/03/2024 - 5 600"}));
         },
         false},
    };
    // Every asset has a credit with a typed code, in a company that closed its months before the
    // movements.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // The months closed by the previous case are removed before the next asset is made, so
        // that its charges and credits are generated with no month closed.
        Db().ExecutarSQLDireto("delete from PATPERIODOCONTABILIZADO");
        Db().ExecutarSQLDireto("delete from PERIODOAPURADOPAT");
        const auto bem = c.Bem(*this);
        CreditoComCstDigitado(bem);
        // January and February are closed once the asset has its charges and credits. The earliest
        // movement in the table is on 15/03/2024, so none falls in a closed month.
        FecharMesesAte(D(1, 3, 2024));
        // Taken after the credit and the closing, so that the difference seen later comes from the
        // movement alone.
        const std::string antes = Foto(bem);
        const auto op = c.Movimentar(*this, bem);
        c.Conferir(*this, bem);
        // Proves that Foto sees the movement; without this the equality after the cancellation
        // could hold with nothing having been restored.
        EXPECT_NE(Foto(bem), antes);
        if (c.Baixa)
            CancelarBaixa(bem, op);
        else
            CancelarTransf(bem, op);
        EXPECT_EQ(Foto(bem), antes);
        // The count covers the whole database, so zero holds for each case only because the cases
        // before it were undone as well.
        EXPECT_EQ(Movimentos(), 0);
    }
}

// The copy of a returned asset is a whole asset again: its credits run their full span, with the
// codes typed on the source's instalments, those the return took away included.
TEST_F(ServicosMovimento, CopiaDeBemDevolvidoTemTodasAsParcelas) {
    const auto bem = BemFiscal();
    CreditoComCstDigitado(bem);
    // A total return (third field 1) in April, so the source keeps just its instalments of
    // January, February and March, the 3 counted next.
    Baixar(bem, {7, D(20, 4, 2024), 1, 0, 0, "Devolvido ao fornecedor"});
    EXPECT_EQ(Valor("select count(*) from PATCREDITODACON where CODIGOBEM = :B", bem).AsInteger(), 3);
    pack::TCopiaBem copia;
    copia.NumeroBem = 900;
    const auto novo = pack::TOvexServicosCopiaBem(Ctx()).CopiarBem(bem, copia);
    // The copy does not inherit the situation of the returned source.
    EXPECT_EQ(Valor("select SITUACAO from PATBEM where CODIGOBEM = :B", novo).AsInteger(), 0);
    EXPECT_EQ(Valor("select count(*) from PATCREDITODACON where CODIGOBEM = :B", novo).AsInteger(), 24);
    // 24 instalments of 50.00 give back the full 1,200.00 of the credit's base.
    EXPECT_DOUBLE_EQ(Valor("select sum(QUOTAMENSAL) from PATCREDITODACON where CODIGOBEM = :B", novo).AsFloat(), 1200);
    // Instalment 10 is no longer among the source's three, yet its typed codes reach the copy, so
    // copying the source's present instalments would not be enough.
    EXPECT_EQ(Valor("select CDSITUATRIBUTPIS || '/' || CDSITUATRIBUTCOFINS from PATCREDITODACON where CODIGOBEM = :B "
                    "and PARCELA = 10",
                    novo)
                  .AsString(),
              "51/53");
    // The other 23 of the 24 keep code 50: the correction belongs to one instalment and must not
    // spread.
    EXPECT_EQ(Valor("select count(*) from PATCREDITODACON where CODIGOBEM = :B and CDSITUATRIBUTPIS = 50", novo)
                  .AsInteger(),
              23);
}

// Chained movements are undone newest first; the older one is refused while the newer stands.
TEST_F(ServicosMovimento, CancelamentoRecusadoEnquantoHaMovimentoPosterior) {
    // The macro compares the whole text, so these constants must match the services' messages
    // letter for letter.
    const char* const baixaPosterior =
        "Não é possivel cancelar a baixa pois o bem possui movimentação após a mesma.";
    const char* const transfPosterior =
        "Não é possivel cancelar a transferência pois o bem possui movimentação após a mesma.";
    {
        const auto bem = BemFiscal();
        const auto antes = Foto(bem);
        // Takes 4 of the 10 units and opens an allocation for the other 6. The total write-off
        // below closes that new allocation, which is why the partial one cannot be undone first.
        const auto parcial = Baixar(bem, {2, D(20, 6, 2024), 2, 4, 0, ""});
        const auto total = Baixar(bem, {3, D(1, 8, 2024), 1, 0, 0, ""});
        EXPECT_THROW_MSG(CancelarBaixa(bem, parcial), baixaPosterior);
        CancelarBaixa(bem, total);

        CancelarBaixa(bem, parcial);
        EXPECT_EQ(Foto(bem), antes);
    }
    {
        const auto bem = BemFiscal();
        const auto antes = Foto(bem);
        const auto primeira = Transferir(bem, {D(15, 3, 2024), 2});
        // A write-off on the very day of the transfer is accepted, so the two movements share a
        // date and the date alone cannot tell which is the later.
        const auto baixa = Baixar(bem, {3, D(15, 3, 2024), 1, 0, 0, ""});
        EXPECT_THROW_MSG(CancelarTransf(bem, primeira), transfPosterior); // its destination was written off
        CancelarBaixa(bem, baixa);
        // Possible only after the write-off is cancelled. The first transfer is now blocked by
        // another transfer where it was blocked by a write-off before.
        const auto segunda = Transferir(bem, {D(15, 5, 2024), 3});
        EXPECT_THROW_MSG(CancelarTransf(bem, primeira), transfPosterior);
        // The key is a real operation of this asset, but a transfer; the kind of operation is
        // checked as well as the asset.
        EXPECT_THROW_MSG(CancelarBaixa(bem, primeira),
                         "O código da baixa selecionado não corresponde a uma baixa do Bem Selecionado!");
        // A second asset with no movement of its own, used to show that a valid transfer key is
        // refused when it is given with another asset.
        const auto outro = BemFiscal();
        EXPECT_THROW_MSG(CancelarTransf(outro, segunda),
                         "A transferência selecionada não pertence ao bem informado!");
        CancelarTransf(bem, segunda);
        CancelarTransf(bem, primeira);
        EXPECT_EQ(Foto(bem), antes);
    }
}

TEST_F(ServicosMovimento, EhUltimaBaixaDoDia) {
    const auto bem = BemFiscal();
    const auto primeira = Baixar(bem, {2, D(10, 5, 2024), 2, 4, 0, ""});
    const auto transf = Transferir(bem, {D(20, 5, 2024), 2});
    pack::TOvexServicosBaixa servicos(Ctx());
    // The transfer of 20/05/2024 came later but on another day, so it does not take this from the
    // write-off of 10/05/2024.
    EXPECT_TRUE(servicos.EhUltimaBaixaDoDia(primeira));
    // The key of a transfer gives false; it is not an error.
    EXPECT_FALSE(servicos.EhUltimaBaixaDoDia(transf));
    CancelarTransf(bem, transf);
    // The remainder is written off the next day; a second one of the same day needs another asset.
    const auto outro = BemFiscal();
    // The first asset's write-off still stands, so two assets now have one dated 10/05/2024.
    const auto a = Baixar(outro, {2, D(10, 5, 2024), 2, 3, 0, ""});
    EXPECT_TRUE(servicos.EhUltimaBaixaDoDia(a));
}

// Each refusal names its reason and writes nothing.
TEST_F(ServicosMovimento, RecusasNaoGravamNada) {
    // `Fazer` must throw exactly `Mensagem`. `Bem` prepares the state that causes the refusal,
    // when the request alone does not.
    struct Caso {
        const char* Mensagem;
        std::function<std::int64_t(ServicosMovimento&)> Bem; // empty: a plain fiscal asset
        std::function<void(ServicosMovimento&, std::int64_t)> Fazer;
    };
    // Turns a request into an action for the table. The request is captured by value because the
    // returned lambda runs long after this call has ended.
    const auto baixa = [](IBaixaInfo info) {
        return [info](ServicosMovimento& t, std::int64_t bem) { t.Baixar(bem, info); };
    };
    const auto transf = [](ITransferenciaInfo info) {
        return [info](ServicosMovimento& t, std::int64_t bem) { t.Transferir(bem, info); };
    };
    const auto situacao = [](int s) { return [s](ServicosMovimento& t) { return t.BemFiscal(1, 10, s); }; };
    // Dates a revaluation on 01/09/2024. A write-off on 31/08/2024, one day earlier, is refused,
    // and LimitesDasDatasSaoAceitos shows that one on the same day passes.
    const auto reavaliado = [](ServicosMovimento& t) {
        const auto bem = t.BemFiscal();
        const auto cfg = t.Valor("select CODIGOCFGBEM from PATCFGBEM where CODIGOBEM = :B", bem).AsInteger();
        t.Inserir("PATREAVALIACAO",
                  {{"CODIGOREAVALIACAO", t.Db().PegarProximaSequence("GEN_CODIGOREAVALIACAO")},
                   {"CODIGOCFGBEM", cfg},
                   {"DATA", D(1, 9, 2024)},
                   {"VALORANTIGO", 1200},
                   {"VALORRESIDUALENCARGO", 0},
                   {"VALORNOVO", 1500}});
        return bem;
    };
    // Posts June 2024 for a single branch. Branch 1 blocks the write-off of 30/06/2024, and branch
    // 2 blocks a transfer into it, so the destination's posted months count even when the asset
    // comes from branch 1.
    const auto contabilizado = [](int estab) {
        return [estab](ServicosMovimento& t) {
            const auto bem = t.BemFiscal();
            pack::ControleContabilizacaoPat(t.Ctx()).InserirContabilizacaoPeriodo(1, estab, D(1, 6, 2024),
                                                                                  D(1, 6, 2024));
            return bem;
        };
    };
    // Leaves a transfer on 15/03/2024. A second transfer on that same day is refused, whereas a
    // write-off is refused just for an earlier date such as 10/03/2024.
    const auto transferido = [](ServicosMovimento& t) {
        const auto bem = t.BemFiscal();
        t.Transferir(bem, {D(15, 3, 2024), 2});
        return bem;
    };
    // Closes the allocation straight in the table, without a movement. The asset's situation stays
    // 0, so the refusal comes from the missing open allocation and not from the situation.
    const auto semAlocacao = [](ServicosMovimento& t) {
        const auto bem = t.BemFiscal();
        t.Db().ExecutarSQLDireto(
            "update PATBEMCONTACONTABIL set DATAFINAL = '2024-05-31' where CODIGOBEM = :B", {{"B", bem}});
        return bem;
    };
    const auto duasAlocacoes = [](ServicosMovimento& t) {
        const auto bem = t.BemFiscal();
        t.SegundaAlocacao(bem, 2);
        return bem;
    };
    // Kept as named strings because the table stores pointers from c_str(); they must outlive the
    // loop. Two cases share each text: a code that is not analytic (1000) and one that does not
    // exist (5555).
    const std::string conta =
        "Conta contábil inválida!\n\rA conta contábil informada deve ser do tipo analítica!";
    const std::string centro =
        "Centro de custo inválido!\n\rO centro de custo informado deve ser do tipo analítico!";
    // Many requests sit just past a limit: 04/01/2024 is one day before the acquisition, and 11
    // units exceed the 10 held. The partial quantities 0 and 2.5 are refused too, as is a value of
    // 1300 on an allocation of 1200.
    const std::vector<Caso> casos{
        {pack::MsgBemNaoPertenceEmpresa,
         {},
         [](auto& t, auto) {
             // Ignores the asset made for the case and asks for a key that no asset has.
             t.Baixar(999999, {3, D(20, 6, 2024)});
         }},
        {"Tipo de baixa inválido!", {}, baixa({4, D(20, 6, 2024)})},
        {"Informe a data da baixa!", {}, baixa({3, {}})},
        {"A data da baixa não pode ser anterior à data de aquisição do bem!", {}, baixa({3, D(4, 1, 2024)})},
        {"A data da baixa não pode ser posterior ao mês atual!", {}, baixa({3, D(1, 1, 2025)})},
        {"A sumária da baixa pode ter no máximo 100 caracteres!",
         {},
         baixa({3, D(20, 6, 2024), 1, 0, 0, std::string(101, 'a')})},
        {"A quantidade e o valor da baixa não podem ser negativos!",
         {},
         baixa({3, D(20, 6, 2024), 1, 0, -5})},
        {"O bem já se encontra baixado!", situacao(2), baixa({3, D(20, 6, 2024)})},
        {"Não é possível baixar um bem aglutinado!", situacao(3), baixa({3, D(20, 6, 2024)})},
        {"O bem não possui alocação em aberto na data da baixa!", semAlocacao, baixa({3, D(20, 6, 2024)})},
        {"Não é possível baixar o bem pois o mesmo possui movimentação após a data informada!", transferido,
         baixa({3, D(10, 3, 2024)})},
        {"Não é possível realizar a baixa pois existem custos atribuídos em datas posteriores a informada!",
         reavaliado, baixa({3, D(31, 8, 2024)})},
        {"Não é possível baixar o bem pois existem períodos contabilizados após a data da baixa!",
         contabilizado(1), baixa({3, D(30, 6, 2024)})},
        {"Baixa parcial só é permitida para bens com uma única alocação em aberto!", duasAlocacoes,
         baixa({3, D(20, 6, 2024), 2, 2})},
        {"Quantidade inválida para baixa parcial!", {}, baixa({3, D(20, 6, 2024), 2, 0})},
        {"Quantidade inválida para baixa parcial!", {}, baixa({3, D(20, 6, 2024), 2, 11})},
        {"Quantidade inválida para baixa parcial!", {}, baixa({3, D(20, 6, 2024), 2, 2.5})},
        {"O valor da baixa não pode ser maior que o valor da alocação!",
         {},
         baixa({3, D(20, 6, 2024), 2, 2, 1300})},
        {"Não é possível transferir um bem baixado ou aglutinado!", situacao(7), transf({D(15, 3, 2024), 2})},
        {"Informe a data da transferência!", {}, transf({{}, 2})},
        {"A data da transferência não pode ser posterior ao mês atual!", {}, transf({D(2, 1, 2025), 2})},
        {"Filial destino inválida!", {}, transf({D(15, 3, 2024), 9})},
        {conta.c_str(), {}, transf({D(15, 3, 2024), 1, 1000})},
        {conta.c_str(), {}, transf({D(15, 3, 2024), 1, 5555})},
        {centro.c_str(), {}, transf({D(15, 3, 2024), 1, 0, 59})},
        {centro.c_str(), {}, transf({D(15, 3, 2024), 1, 0, 999})},
        {"Local inválido!\n\rO local informado deve ser do tipo analítico!",
         {},
         transf({D(15, 3, 2024), 1, 0, 0, 79})},
        {"Não é possível transferir, o bem já se encontra nos locais informados.",
         {},
         transf({D(15, 3, 2024), 1, 1010})},
        {"A data da transferência deve ser posterior à data inicial da alocação do bem!",
         {},
         transf({D(5, 1, 2024), 2})},
        {"Não é possível transferir o bem pois o mesmo possui movimentação na data ou após a data informada!",
         transferido, transf({D(15, 3, 2024), 3})},
        {"Não é possível realizar a baixa pois existem reavaliações em datas posteriores a informada!",
         reavaliado, transf({D(15, 3, 2024), 2})},
        {"Não é possível transferir o bem pois existem períodos contabilizados após a data da transferência!",
         contabilizado(2), transf({D(15, 3, 2024), 2})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Mensagem);
        const auto bem = c.Bem ? c.Bem(*this) : BemFiscal();
        // Compared with a later count and not with zero, because the assets made by `transferido`
        // already carry a transfer that is never undone.
        const int movimentos = Movimentos();
        // Taken after the case's own preparation, so that only the refused call can make a
        // difference.
        const std::string antes = Foto(bem);
        EXPECT_THROW_MSG(c.Fazer(*this, bem), c.Mensagem);
        EXPECT_EQ(Foto(bem), antes);
        EXPECT_EQ(Movimentos(), movimentos);
        Db().ExecutarSQLDireto("delete from PATPERIODOCONTABILIZADO"); // the next assets are charged afresh
    }
}

// The boundaries of the date checks pass: a write-off on the day of an attributed cost, in the
// month after the last posted one, a transfer the day after the allocation started.
TEST_F(ServicosMovimento, LimitesDasDatasSaoAceitos) {
    const auto bem = BemFiscal();
    const auto outro = BemFiscal();
    // Done before the posting below: once January to August are posted for branch 1, a transfer on
    // 06/01/2024 would be refused.
    EXPECT_NO_THROW(Transferir(outro, {D(6, 1, 2024), 1, 1020}));
    const auto cfg = Valor("select CODIGOCFGBEM from PATCFGBEM where CODIGOBEM = :B", bem).AsInteger();
    Inserir("PATREAVALIACAO", {{"CODIGOREAVALIACAO", 1},
                               {"CODIGOCFGBEM", cfg},
                               {"DATA", D(1, 9, 2024)},
                               {"VALORANTIGO", 1200},
                               {"VALORNOVO", 1500},
                               {"VALORRESIDUALENCARGO", 0}});
    // Posts branch 1 up to August, so 01/09/2024 is the first free day. It is also the day of the
    // revaluation, and the next write-off meets both limits at once.
    pack::ControleContabilizacaoPat(Ctx()).InserirContabilizacaoPeriodo(1, 1, D(1, 1, 2024), D(1, 8, 2024));
    // The inner call runs first and hands its key to the cancellation. Undoing it leaves the asset
    // open for the second write-off; otherwise that one would be refused as already written off.
    EXPECT_NO_THROW(CancelarBaixa(bem, Baixar(bem, {3, D(1, 9, 2024)})));
    // Later than the clock's 15/12/2024 but in the same month, since the limit is the month and
    // not the day.
    EXPECT_NO_THROW(CancelarBaixa(bem, Baixar(bem, {3, D(31, 12, 2024)})));
}

// A failure after the service's first writes, inside a caller's transaction that then commits,
// leaves none of them behind.
TEST_F(ServicosMovimento, FalhaNoMeioNaoDeixaNadaMesmoComOChamadorConfirmando) {
    const auto bem = BemFiscal();
    const std::string antes = Foto(bem);
    // The hook goes in after the asset is built and photographed, so only the movements below meet
    // it. It is set through a temporary object and still reaches the services, so it outlives that
    // object.
    pack::RegeneracaoBem(Ctx()).SetRegerarCreditosDacon(
        [](kestro::app::Context&, std::int64_t, kestro::Date) {
            throw kestro::Exception("créditos indisponíveis");
        });
    for (const auto& movimento : std::vector<std::function<void()>>{[&] {
                                                                        Baixar(bem, {3, D(20, 6, 2024)});
                                                                    },
                                                                    [&] {
                                                                        Transferir(bem, {D(15, 3, 2024), 2});
                                                                    }}) {
        Db().StartTransaction(1);
        EXPECT_THROW_MSG(movimento(), "créditos indisponíveis");
        // The caller commits despite the error, so no rollback of its own can hide leftovers: the
        // service itself has to undo what it wrote before the exception.
        Db().Commit(1);
        EXPECT_EQ(Foto(bem), antes);
        EXPECT_EQ(Movimentos(), 0);
    }
    // The hook would otherwise stay in force and could make later tests fail with this exception.
    pack::RegeneracaoBem(Ctx()).SetRegerarCreditosDacon({});
}

} // namespace
} // namespace ovex::test
