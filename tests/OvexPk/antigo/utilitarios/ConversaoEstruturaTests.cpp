// The structure conversion through its process created by name: a small company whose 2024 was
// calculated by the legacy calculation itself, converted at the end of 2024; the current
// structure's January 2025 charges then go on from the legacy December's, to the cent. Also the
// refusals, job mode and a failure half-way that leaves nothing behind.
#include "pack/PackFixture.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/JobRunner.h"
#include "kestro/process/MsgTree.h"
#include "kestro/ui/ScriptedUserInterface.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace ovex::test {
namespace {

using kestro::Date;
using kestro::ui::Botao;
using testing::ElementsAre;
using testing::HasSubstr;

// Takes day, month, year and turns them round for FromYMD: D(15, 6, 2023) is 15/06/2023.
Date D(int d, int m, int y) { return Date::FromYMD(y, m, d); }

// Seeds two companies with overlapping codes and gives the tests their steps: Apurar fills the
// legacy charges, Converter runs the conversion and keeps its process in FConversao, and Texto,
// Consulta and Atual turn messages and rows into comparable text. Without charges up to the
// conversion date the conversion refuses, and the answer to its question has to be set in FUi
// beforehand.
class ConversaoEstrutura : public PackFixture {
protected:
    void SetUp() override {
        PackFixture::SetUp();
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_PK_PLUGIN)) << testing::PrintToString(Ctx().Plugins().Falhas());
        Ctx().GetGlobals().SetUsuario(1, "maria");
        // Both companies get the same branch and account codes, so a statement that forgets
        // CODIGOEMPRESA would pick up rows of the other one.
        for (int empresa : {1, 2}) {
            Inserir("EMPRESA", {{"CODIGOEMPRESA", empresa}, {"NOMEEMPRESA", fmt::format("Empresa {}", empresa)}});
            Inserir("ESTAB", {{"CODIGOEMPRESA", empresa}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}});
            // 101 takes charges, 102 none.
            Inserir("PLANOESPEC", {{"CODIGOEMPRESA", empresa}, {"CONTACTB", 101}, {"TIPOCONTA", 2}, {"CONTAIMOB", 1},
                                   {"TIPOENCARGO", 2}, {"LIMITEENCARGO", 100}, {"CLASSIFCONTA", "1"},
                                   {"DESCRCONTA", "MÁQUINAS"}});
            Inserir("PLANOESPEC", {{"CODIGOEMPRESA", empresa}, {"CONTACTB", 102}, {"TIPOCONTA", 2}, {"CONTAIMOB", 1},
                                   {"TIPOENCARGO", 1}, {"LIMITEENCARGO", 100}, {"CLASSIFCONTA", "2"},
                                   {"DESCRCONTA", "TERRENOS"}});
        }
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Filial"}});
        for (auto [codigo, classif] : {std::pair{5, "1"}, std::pair{7, "2"}})
            Inserir("CENTROCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", codigo}, {"TIPOCENTROCUSTO", 2},
                                    {"CLASSIFCENTROCUSTO", classif}, {"DESCRCENTROCUSTO", "Centro"}});
        Inserir("LOCALFISICO", {{"CODIGOEMPRESA", 1}, {"CODIGOLOCALFISICO", 8}, {"TIPOLOCALFISICO", 2},
                                {"CLASSIFLOCALFISICO", "1"}, {"DESCRLOCALFISICO", "Galpão"}});
        InserirCfgEmpresaPat(1, {{"UTILCENTROCUSTO", "1"}, {"INICIOUTILCENTROCUSTO", D(1, 1, 2023)},
                                 {"UTILLOCALFISICO", "1"}, {"INICIOUTILLOCALFISICO", D(1, 1, 2023)}});
        InserirCfgEmpresaPat(2);

        // Item 1: 1,200.00 at 10 % with 55.00 accumulated, over two centres and one location; item 2,
        // its addition, 2,400.00 with 400.00 written off on 30/06, its rest split off into item 6
        // with its share of the charges; item 3 written off in full; item 4 in the account without
        // charges; item 5 with a dated 20 % from July into 2025.
        Item(1, 1, 1, 101, D(15, 6, 2023), 1200, 55, 1, 0);
        // The shares add up to the item: 6 + 4 = 10 units and 700.00 + 500.00 = 1,200.00 over the
        // centres, and the whole at the one location. The split of the opening balance expected
        // later rests on these values.
        Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 1, 5, D(15, 6, 2023), 700, 6);
        Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 1, 7, D(15, 6, 2023), 500, 4);
        Partilha("PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", 1, 8, D(15, 6, 2023), 1200, 10);
        Item(2, 1, 1, 101, D(1, 2, 2024), 2400, 0, 1, 1, {{"BAIXADO", "1"}});
        Baixa(2, D(30, 6, 2024), 400, 2, 2);
        // What remains of item 2: 10 - 2 = 8 units and 2,400.00 - 400.00 = 2,000.00. The 83.33 is
        // its part of five months of charges, February to June at 2,400.00 * 10 % / 12 = 20.00:
        // 100.00 * 2000 / 2400.
        Item(6, 1, 1, 101, D(30, 6, 2024), 2000, 83.33, 1, 1,
             {{"QUANTIDADE", 8}, {"CODIGOPATRIMONIOOBJCTBORI", 2}, {"TIPOENTRADA", 2}, {"ORIGEMDADO", 1}});
        Item(3, 3, 1, 101, D(1, 3, 2023), 500, 40, 3, 0, {{"BAIXADO", "1"}});
        Baixa(3, D(31, 3, 2024), 500, 10, 2);
        // Item writes the usual 10 % into this row too, but account 102 takes no charges, so 0.00
        // % is expected after the conversion.
        Item(4, 4, 2, 102, D(1, 1, 2023), 900, 0, 4, 0);
        Item(5, 5, 2, 101, D(1, 1, 2023), 600, 60, 5, 0);
        // The dated rate runs across the conversion date, so the conversion has to restart it at
        // 01/01/2025 and return to the item's own 10 % on 01/07/2025.
        Inserir("PATRIMONIOOBJPERC", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", 5}, {"DATAINICIAL", D(1, 7, 2024)},
                                      {"DATAFINAL", D(30, 6, 2025)}, {"PERCENTUAL", 20.0}});
        Inserir("LCTOBEM", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOBEM", 1}, {"CODIGOPATRIMONIOOBJCTB", 1}});
        Item(1, 1, 1, 101, D(1, 1, 2024), 300, 0, 1, 0, {}, 2);
        Ctx().SetUI(&FUi);
    }
    // The order matters: the processes go first and the plugin is unloaded after them, since an
    // object can't be destroyed once the library holding its code is gone. The context lets go of
    // FUi before it dies with the fixture.
    void TearDown() override {
        for (auto& p : FProcessos) p->Finalizar();
        FProcessos.clear();
        Ctx().SetUI(nullptr);
        Ctx().Classes().DestroyAllOwned();
        Ctx().Plugins().DescarregarTodos();
        PackFixture::TearDown();
    }

    // Writes one accounting item, and its object on the first call for it. colunas adds columns or
    // replaces defaults, such as BAIXADO "1" for a written-off item.
    void Item(std::int64_t item, std::int64_t objeto, int estab, std::int64_t conta, Date data, double valor,
              double acumulado, std::int64_t numero, int adicao, const kestro::db::NamedParams& colunas = {},
              int empresa = 1) {
        // Item 1 creates object 1 and items 2 and 6 find it there, so the object keeps 15/06/2023
        // and 1,200.00 from the first call. The order of the calls in SetUp decides what the
        // object row holds.
        if (!Db().PegarTemRegistro("PATRIMONIOOBJ", "CODIGOPATRIMONIOOBJ",
                                   "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJ = :O", {{"E", empresa}, {"O", objeto}}))
            Inserir("PATRIMONIOOBJ", {{"CODIGOEMPRESA", empresa}, {"CODIGOPATRIMONIOOBJ", objeto},
                                      {"TIPOPATRIMONIO", 1}, {"DATALCTOPAT", data}, {"QUANTIDADE", 10},
                                      {"VALORPATRIMONIO", valor}, {"DACONCREDITO", 1}, {"NUMEROCHAP", "CH-1"},
                                      {"DESCRPATRIMONIO", fmt::format("Torno {}", objeto)}});
        Inserir("PATRIMONIOOBJCTB",
                Substituir({{"CODIGOEMPRESA", empresa}, {"CODIGOPATRIMONIOOBJCTB", item}, {"CODIGOPATRIMONIOOBJ", objeto},
                            {"CODIGOESTAB", estab}, {"CONTACTB", conta}, {"NUMEROITEM", numero},
                            {"NUMEROADICAO", adicao}, {"DATALCTOPAT", data}, {"QUANTIDADE", 10},
                            {"VALORPATRIMONIO", valor}, {"PERCENTENCARGO", 10}, {"VALORENCARGOACUM", acumulado},
                            {"BAIXADO", "0"}, {"CODIGOUSUARIO", 1}, {"DATAHORAUSUARIO", kestro::DateTime(data)},
                            {"ORIGEMDADO", 2}},
                           colunas));
    }
    void Partilha(const char* tabela, const char* coluna, std::int64_t item, std::int64_t codigo, Date data,
                  double valor, int quantidade) {
        Inserir(tabela, {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", item}, {coluna, codigo}, {"DATALCTOPAT", data},
                         {"QUANTIDADE", quantidade}, {"VALORPATRIMONIO", valor}, {"CODIGOUSUARIO", 1},
                         {"DATAHORAUSUARIO", kestro::DateTime(data)}});
    }
    // SEQ, branch and account are fixed, so a second write-off of the same item would repeat SEQ
    // 1. valor fills both value columns, and the quantity before the write-off is taken as 10.
    void Baixa(std::int64_t item, Date data, double valor, int quantidade, int baixa) {
        Inserir("PATRIMONIOOBJBAIXA",
                {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", item}, {"SEQ", 1}, {"CODIGOESTAB", 1},
                 {"CONTACTB", 101}, {"TIPOBAIXA", 2}, {"DATABAIXA", data}, {"QUANTIDADE", 10},
                 {"VALORPATRIMONIO", valor}, {"QUANTIDADEBAIXA", quantidade}, {"VALORBAIXA", valor},
                 {"CODIGOUSUARIO", 1}, {"DATAHORAUSUARIO", kestro::DateTime(data)}, {"ORIGEMDADO", 1}, {"BAIXA", baixa}});
    }
    // FProcessos owns the process until TearDown, so its messages can still be read after the run.
    // The reference survives further calls because the vector holds pointers.
    kestro::TnDMPowerParam& Processo(const std::string& classe) {
        FProcessos.push_back(kestro::CriarProcessoNovo(Ctx(), classe));
        return *FProcessos.back();
    }
    // The legacy calculation of company 1 over the months given.
    void Apurar(const std::string& de, const std::string& ate) {
        auto& p = Processo("TOvexDPApurarEncargos");
        p.SetParam("pCompetInicial", de);
        p.SetParam("pCompetFinal", ate);
        p.SetParam("pCodigoEmpresa", "1");
        ASSERT_TRUE(p.ExecutarPeloFramework()) << Texto(p);
    }
    // Gives the result of the run, or false when the year was refused before one. FConversao moves
    // to the newest process, so a second call no longer shows the messages of the first.
    bool Converter(const std::string& ano, int empresa = 1) {
        FConversao = &Processo("TOvexDPConverterEstrutura");
        FConversao->Inicializar();
        FConversao->SetParam("pCodigoEmpresa", std::to_string(empresa));
        // Setting the year throws for text such as "2010a". The message goes into the tree, so a
        // test reads this refusal through Texto like one from the run itself.
        try {
            FConversao->SetParam("pPeriodoConversao", ano);
        } catch (const kestro::Exception& e) {
            // The panel refuses the text as it is typed, before any run.
            FConversao->MsgTree(kestro::ntMsgErro, e.Message());
            return false;
        }
        return FConversao->ExecutarPeloFramework();
    }
    // Walks the message tree depth first, parent before children, one line a node: the number of
    // its kind, a blank and the text. Levels aren't shown, and an empty tree gives an empty
    // string.
    static std::string Texto(kestro::TnDMPowerParam& p) {
        std::vector<std::string> linhas;
        std::function<void(const kestro::TnMsgNode&)> walk = [&](const kestro::TnMsgNode& n) {
            linhas.push_back(std::to_string(int(n.Tipo())) + " " + n.Texto());
            for (std::size_t i = 0; i < n.ChildCount(); ++i) walk(n.Child(i));
        };
        for (std::size_t i = 0; i < p.GetMsgTree().RootCount(); ++i) walk(p.GetMsgTree().Root(i));
        return kestro::Join(linhas, "\n");
    }
    // Gives one text per row, its columns joined by " | ", with dates as 15/06/2023 and floats as
    // 1200.00. A null becomes an empty text, so an open end date shows as two blanks between bars.
    std::vector<std::string> Consulta(const std::string& sql) {
        std::vector<std::string> linhas;
        const auto ds = Db().ExecutarSQL(sql);
        for (int r = 0; r < ds->RecordCount(); ++r) {
            std::vector<std::string> valores;
            for (const kestro::Value& v : ds->Row(std::size_t(r))) {
                if (v.IsNull()) valores.push_back("");
                else if (v.Type() == kestro::ValueType::Date) valores.push_back(v.AsDate().FormatBr());
                else if (v.Type() == kestro::ValueType::Float) valores.push_back(fmt::format("{:.2f}", v.AsFloat()));
                else valores.push_back(kestro::Trim(v.AsString()));
            }
            linhas.push_back(kestro::Join(valores, " | "));
        }
        return linhas;
    }
    // Every row of the current structure a conversion writes.
    std::vector<std::string> Atual() {
        // An empty list means that none of the seven tables has a row, which is how the refusals
        // show that nothing was written. Lists taken before and after a run show whether it
        // changed anything.
        std::vector<std::string> tudo;
        for (const char* t : {"PATBEM", "PATBEMCONTACONTABIL", "PATCFGBEM", "PATENCCONTACONTABIL", "PATCFGDACON",
                              "PATCREDITODACON", "PATHISTORICOCONVERSAO"})
            for (const std::string& l : Consulta(std::string("select * from ") + t)) tudo.push_back(t + (": " + l));
        return tudo;
    }

    kestro::ui::ScriptedUserInterface FUi;
    std::vector<kestro::TnPtr<kestro::TnDMPowerParam>> FProcessos;
    // Borrowed from FProcessos: null until the first Converter call, and dangling once TearDown
    // has cleared the vector.
    kestro::TnDMPowerParam* FConversao = nullptr;
};

TEST_F(ConversaoEstrutura, EmpresaConvertidaContinuaOsEncargosNaEstruturaAtual) {
    Apurar("01/2024", "12/2024");
    FUi.AnswerButton(Botao::Sim);
    ASSERT_TRUE(Converter("2024")) << Texto(*FConversao);
    // Four of company 1's six items: 1, 4, 5 and 6. Items 2 and 3 are flagged as written off, and
    // what was left of item 2 is item 6.
    EXPECT_EQ(Texto(*FConversao), "5 Total de itens processados: 4\n5 Convertido com sucesso");
    EXPECT_THAT(FUi.Texts(), testing::Contains(HasSubstr("Este processo é irreversível, salvo backup.")));

    // Item 3 left in full and company 2 is untouched. An item and its addition share one number.
    EXPECT_THAT(Consulta("select H.CODIGOPATRIMONIOOBJCTB, H.CODIGOESTAB, H.DATA, B.NUMEROBEM, B.ADICAO, B.VALOR, "
                         "B.QUANTIDADE, B.DATAAQUISICAO, B.DESCRISAO, B.NUMEROCHAPEIRA, B.SITUACAO from "
                         "PATHISTORICOCONVERSAO H join PATBEM B on B.CODIGOBEM = H.CODIGOBEM order by 1"),
                ElementsAre("1 | 1 | 31/12/2024 | 1 | 0 | 1200.00 | 10.00 | 15/06/2023 | Torno 1 | CH-1 | 0",
                            "4 | 2 | 31/12/2024 | 3 | 0 | 900.00 | 10.00 | 01/01/2023 | Torno 4 | CH-1 | 0",
                            "5 | 2 | 31/12/2024 | 2 | 0 | 600.00 | 10.00 | 01/01/2023 | Torno 5 | CH-1 | 0",
                            "6 | 1 | 31/12/2024 | 1 | 1 | 2000.00 | 8.00 | 15/06/2023 | Torno 1 | CH-1 | 0"));
    // Item 1's two centres over its one location; the others without shares.
    EXPECT_THAT(Consulta("select H.CODIGOPATRIMONIOOBJCTB, A.CODIGOESTAB, A.CONTACTB, A.CODIGOCENTROCUSTO, "
                         "A.CODIGOLOCALFISICO, A.DATAINICIAL, A.DATAFINAL, A.QUANTIDADE, A.VALOR from "
                         "PATBEMCONTACONTABIL A join PATHISTORICOCONVERSAO H on H.CODIGOBEM = A.CODIGOBEM order by 1, 4"),
                ElementsAre("1 | 1 | 101 | 5 | 8 | 01/01/2025 |  | 6.00 | 700.00",
                            "1 | 1 | 101 | 7 | 8 | 01/01/2025 |  | 4.00 | 500.00",
                            "4 | 2 | 102 |  |  | 01/01/2025 |  | 10.00 | 900.00",
                            "5 | 2 | 101 |  |  | 01/01/2025 |  | 10.00 | 600.00",
                            "6 | 1 | 101 |  |  | 01/01/2025 |  | 8.00 | 2000.00"));
    // The accumulated charge is the legacy one; the dated 20 % carries to its end.
    const auto legado = [&](int item) {
        // Sums the charges the calculation wrote for 2024. What an item had accumulated before
        // stands in its own row, so the expectations add 55.00, 60.00 and 83.33.
        return Db().PegarValorCampo("PATRIMONIOENCCTB", "sum(VALORENCARGO)",
                                    "CODIGOEMPRESA = 1 and CODIGOPATRIMONIOOBJCTB = :I", {{"I", item}})
            .AsFloat();
    };
    // Item 5 gets two rows, 20 % up to 30/06/2025 and 10 % from the next day. The opening
    // accumulation stands in the first alone, so it isn't counted twice.
    EXPECT_THAT(Consulta("select H.CODIGOPATRIMONIOOBJCTB, C.TIPODEPRECIACAO, C.DATAINICIAL, C.DATAFINAL, "
                         "C.PERCENTUALENCARGO, C.ENCARGOACUMULADO from PATCFGBEM C join PATHISTORICOCONVERSAO H on "
                         "H.CODIGOBEM = C.CODIGOBEM order by 1, 3"),
                ElementsAre(fmt::format("1 | 1 | 01/01/2025 |  | 10.00 | {:.2f}", 55 + legado(1)),
                            "4 | 1 | 01/01/2025 |  | 0.00 | 0.00",
                            fmt::format("5 | 1 | 01/01/2025 | 30/06/2025 | 20.00 | {:.2f}", 60 + legado(5)),
                            "5 | 1 | 01/07/2025 |  | 10.00 | 0.00",
                            fmt::format("6 | 1 | 01/01/2025 |  | 10.00 | {:.2f}", 83.33 + legado(6))));

    // January 2025 in the current structure is December 2024 in the legacy one, item by item.
    for (int item : {1, 5, 6}) {
        // From 01/12/2024 on there is just December, as the calculation ended with 12/2024.
        const double dezembro = Db().PegarValorCampo("PATRIMONIOENCCTB", "sum(VALORENCARGO)",
                                                     "CODIGOEMPRESA = 1 and CODIGOPATRIMONIOOBJCTB = :I and "
                                                     "DATAINICIAL >= '2024-12-01'",
                                                     {{"I", item}})
                                    .AsFloat();
        // Type 1 leaves out the opening balance, written as type 6 in the same month. The sum
        // brings the places of an item together again: 5.83 + 4.17 = 10.00 for item 1.
        const double janeiro =
            Db().ExecutarSQL("select sum(E.VALOR) from PATENCCONTACONTABIL E join PATHISTORICOCONVERSAO H on "
                             "H.CODIGOBEM = E.CODIGOBEM where H.CODIGOPATRIMONIOOBJCTB = :I and E.TIPOENCARGO = 1 and "
                             "E.DATAFINAL = '2025-01-31'",
                             {{"I", item}})
                ->Field(0)
                .AsFloat();
        // Compared as text with two decimals, since floating-point sums may differ slightly though
        // equal to the cent.
        EXPECT_EQ(fmt::format("{:.2f}", janeiro), fmt::format("{:.2f}", dezembro)) << "item " << item;
    }
    // The opening balance over the two places by value, the last taking the remainder.
    const double abertura5 = kestro::RoundValor((55 + legado(1)) * 700 / 1200, 2);
    // With 120.00 charged in 2024 the opening balance is 55.00 + 120.00 = 175.00: centre 5 gets
    // 175.00 * 700 / 1200 = 102.08 and centre 7 the remaining 72.92. January's 1,200.00 * 10 % /
    // 12 = 10.00 splits the same way into 5.83 and 4.17.
    EXPECT_THAT(Consulta("select E.CODIGOCENTROCUSTO, E.TIPOENCARGO, E.DATAINICIAL, E.VALOR from PATENCCONTACONTABIL E "
                         "join PATHISTORICOCONVERSAO H on H.CODIGOBEM = E.CODIGOBEM where H.CODIGOPATRIMONIOOBJCTB = 1 "
                         "and E.DATAFINAL <= '2025-01-31' order by 2 desc, 1"),
                ElementsAre(fmt::format("5 | 6 | 01/01/2025 | {:.2f}", abertura5),
                            fmt::format("7 | 6 | 01/01/2025 | {:.2f}", 55 + legado(1) - abertura5),
                            "5 | 1 | 01/01/2025 | 5.83", "7 | 1 | 01/01/2025 | 4.17"));
    // The account without charges keeps its value; item 5 charges 20 % to June, then 10 %.
    EXPECT_THAT(Consulta("select count(*) from PATENCCONTACONTABIL E join PATHISTORICOCONVERSAO H on H.CODIGOBEM = "
                         "E.CODIGOBEM where H.CODIGOPATRIMONIOOBJCTB = 4"),
                ElementsAre("0"));
    // June is the last month of the dated rate, 600.00 * 20 % / 12 = 10.00; July is back at 600.00
    // * 10 % / 12 = 5.00.
    EXPECT_THAT(Consulta("select E.DATAFINAL, E.VALOR from PATENCCONTACONTABIL E join PATHISTORICOCONVERSAO H on "
                         "H.CODIGOBEM = E.CODIGOBEM where H.CODIGOPATRIMONIOOBJCTB = 5 and E.TIPOENCARGO = 1 and "
                         "E.DATAFINAL in ('2025-06-30', '2025-07-31')"),
                ElementsAre("30/06/2025 | 10.00", "31/07/2025 | 5.00"));

    // Once converted, never again.
    FUi.AnswerButton(Botao::Sim);
    // A yes has been set, so the confirmation can't be what stops the second run.
    const std::vector<std::string> depois = Atual();
    EXPECT_FALSE(Converter("2024"));
    EXPECT_THAT(Texto(*FConversao), HasSubstr("A empresa selecionada já foi convertida."));
    EXPECT_EQ(Atual(), depois);
}

// Makes the database fail while the conversion is writing, to show that the rows of all its tables
// are rolled back together and no transaction stays open.
TEST_F(ConversaoEstrutura, FalhaNoMeioNaoDeixaNada) {
    Apurar("01/2024", "12/2024");
    Db().ExecutarDDL("CREATE EXCEPTION E_FALHA_TESTE 'falha no meio da conversão'");
    // Fires for a row with 0 %, which among the converted items only item 4 produces; the others
    // have 10 % or 20 %.
    Db().ExecutarDDL("CREATE TRIGGER T_FALHA_TESTE FOR PATCFGBEM BEFORE INSERT AS BEGIN IF (NEW.PERCENTUALENCARGO = 0) "
                     "THEN EXCEPTION E_FALHA_TESTE; END");
    Db().ClearStatementCache();
    FUi.AnswerButton(Botao::Sim);
    EXPECT_FALSE(Converter("2024"));
    EXPECT_THAT(Texto(*FConversao), HasSubstr("falha no meio da conversão"));
    EXPECT_THAT(Atual(), testing::IsEmpty());
    EXPECT_EQ(Db().TransactionDepth(), 0);
}

TEST_F(ConversaoEstrutura, RecusasNaoGravamNada) {
    // Preparar runs after the legacy charges have been emptied and brings them to the state the
    // case needs. Ano is text so that a case can hand over an invalid year.
    struct Caso {
        const char* Nome;
        std::function<void()> Preparar;
        std::string Ano;
        const char* Mensagem;
    };
    // In the first three the run itself refuses: the charges must reach 31/12 of the chosen year
    // and go no further, so 11/2024 is too short for 2024 and 12/2024 too long for 2023. The last
    // two fail in Converter when the year is set.
    const Caso casos[] = {
        {"sem apuração", [] {}, "2024", "É necessário que a apuração do sistema anterior esteja efetuada até a data da conversão!"},
        {"apurada até novembro", [&] { Apurar("01/2024", "11/2024"); }, "2024",
         "É necessário que a apuração do sistema anterior esteja efetuada até a data da conversão!"},
        {"apuração depois da data", [&] { Apurar("01/2024", "12/2024"); }, "2023",
         "Existem apurações do sistema anterior após a data da conversão (31/12/2023), até 31/12/2024."},
        {"ano que não é oferecido", [] {}, "2010a", "Valor inválido para o campo \"Período para Conversão\""},
        {"ano antes dos oferecidos", [] {}, "2008", "Valor inválido para o campo \"Período para Conversão\""},
    };
    for (const Caso& c : casos) {
        // Takes back what the case before calculated, including the record of calculated periods,
        // so that the cases don't depend on their order.
        Db().ExecutarSQLDireto("delete from PATRIMONIOENCCTB");
        Db().ExecutarSQLDireto("delete from PATRIMONIOENCCCUSTO");
        Db().ExecutarSQLDireto("delete from PATRIMONIOENCLFISICO");
        Db().ExecutarSQLDireto("delete from PERIODOAPURADOPAT");
        c.Preparar();
        const std::size_t perguntas = FUi.Texts().size();
        EXPECT_FALSE(Converter(c.Ano)) << c.Nome;
        EXPECT_THAT(Texto(*FConversao), HasSubstr(c.Mensagem)) << c.Nome;
        EXPECT_EQ(FUi.Texts().size(), perguntas) << c.Nome << ": the question comes after the checks";
        EXPECT_THAT(Atual(), testing::IsEmpty()) << c.Nome;
    }
    // "Não" to the question.
    Apurar("01/2024", "12/2024");
    // The last case left no charges, hence the new calculation above; with it the checks pass and
    // the run gets as far as the question.
    FUi.AnswerButton(Botao::Nao);
    EXPECT_FALSE(Converter("2024"));
    EXPECT_THAT(Texto(*FConversao), HasSubstr("Cancelado pelo usuário!"));
    EXPECT_THAT(Atual(), testing::IsEmpty());
    // A later legacy row would stay behind.
    Item(9, 9, 1, 101, D(10, 1, 2025), 100, 0, 9, 0);
    // Item 9 was added after the calculation, so the charges still end at 12/2024 and its date
    // alone causes the refusal. With a yes set, the question can't be the cause.
    FUi.AnswerButton(Botao::Sim);
    EXPECT_FALSE(Converter("2024"));
    EXPECT_THAT(Texto(*FConversao), HasSubstr("A estrutura anterior possui itens com data posterior à data da conversão "
                                              "(31/12/2024), a primeira em 10/01/2025."));
    EXPECT_THAT(Atual(), testing::IsEmpty());
}

// With no interface to ask, the job ends with 1 and shows the warning; the same parameters plus
// pConfirmar "Sim" convert the company and end with 0.
TEST_F(ConversaoEstrutura, JobPedeAConfirmacao) {
    Apurar("01/2024", "12/2024");
    Ctx().SetUI(nullptr);
    std::ostringstream out, err;
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPConverterEstrutura",
                                  {{"pCodigoEmpresa", "1"}, {"pPeriodoConversao", "2024"}}, out, err),
              1);
    EXPECT_THAT(out.str() + err.str(), HasSubstr("Este processo é irreversível"));
    EXPECT_THAT(Atual(), testing::IsEmpty());
    std::ostringstream out2, err2;
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPConverterEstrutura",
                                  {{"pCodigoEmpresa", "1"}, {"pPeriodoConversao", "2024"}, {"pConfirmar", "Sim"}}, out2,
                                  err2),
              0)
        << out2.str() << err2.str();
    EXPECT_THAT(out2.str(), HasSubstr("Total de itens processados: 4"));
    std::ostringstream ajuda, errAjuda;
    // The job's help has to list pConfirmar too, as a job can't be confirmed in another way here.
    kestro::ImprimirParametrosJob(Ctx(), "TOvexDPConverterEstrutura", ajuda, errAjuda);
    EXPECT_THAT(ajuda.str(), HasSubstr("pConfirmar"));
    Ctx().SetUI(&FUi);
}

} // namespace
} // namespace ovex::test
