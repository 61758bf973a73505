// The editor of the asset each corporate entry belongs to: which entries it lists, the asset
// checked against the entry's company, the save that writes every changed row or none (a failure
// keeps every mark), and the questions asked while changes are pending.
#include "OvexPkDevExpress/consultas/GradesFixture.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParamcxGrid.h"
#include "kestro/ui/ScriptedUserInterface.h"

#include <gmock/gmock.h>

namespace ovex::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class RelacaoBemLancamento : public GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        CarregarGrades();
        Ctx().SetUI(&FUi);
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", 3312}, {"DESCRCONTA", "Outras despesas"}, {"TIPOCONTA", 2}});
        // Corporate entries of branch 1 in March (one on each end), one normal, one of branch 2, one in April.
        const std::tuple<int, int, kestro::Date, const char*, long long, long long> lctos[] = {
            {501, 1, D(1, 3, 2024), "LS", 1010, 3312}, {502, 1, D(31, 3, 2024), "LS", 3312, 1020},
            {503, 1, D(10, 3, 2024), "LN", 1010, 3312}, {504, 2, D(10, 3, 2024), "LS", 1010, 3312},
            {505, 1, D(1, 4, 2024), "LS", 1010, 3312}};
        for (const auto& [chave, estab, data, tipo, deb, cred] : lctos)
            Inserir("LCTOCTB", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", chave}, {"CODIGOESTAB", estab},
                                {"DATALCTOCTB", data}, {"TIPOLANCAMENTO", tipo}, {"CONTACTBDEB", deb},
                                {"CONTACTBCRED", cred}, {"VALORLCTOCTB", 100.0 + chave}, {"TRANSCTB", chave}});
        FEditor = &dynamic_cast<kestro::TnDMPowerParamcxGrid&>(ComForm("TOvexDPRELACBEMLCTOCTB"));
    }
    void TearDown() override {
        Ctx().SetUI(nullptr);
        GradesFixture::TearDown();
    }
    kestro::TnClientDataSet& Lctos() { return *FEditor->DataSetPorNome("cdsLctoCtb"); }
    void Carregar(const char* subConta = "") {
        Rodar(*FEditor, {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pDataInicial", "01/03/2024"},
                         {"pDataFinal", "31/03/2024"}, {"pSubConta", subConta}});
    }
    void Ligar(int chave, kestro::Value bem) {
        kestro::TnClientDataSet& ds = Lctos();
        ASSERT_TRUE(ds.Locate("ChaveLctoCtb", kestro::Value(static_cast<long long>(chave))));
        ds.Edit();
        ds.FieldByName("CodigoBem").SetValue(bem);
        ds.Post();
    }
    std::vector<std::string> Gravados() {
        std::vector<std::string> out;
        auto rs = Db().ExecutarSQL("select CHAVELCTOCTB, CODIGOBEM from PATRELACBEMLCTOCTB order by CHAVELCTOCTB");
        for (rs->First(); !rs->Eof(); rs->Next()) out.push_back(rs->Field(0).AsString() + " -> " + rs->Field(1).AsString());
        return out;
    }
    static kestro::Value Bem(std::int64_t b) { return kestro::Value(static_cast<long long>(b)); }

    kestro::ui::ScriptedUserInterface FUi;
    kestro::TnDMPowerParamcxGrid* FEditor = nullptr;
};

TEST_F(RelacaoBemLancamento, ListaOsLancamentosSocietariosDaFilialEPeriodo) {
    Carregar();
    EXPECT_THAT(Linhas(Lctos(), {"ChaveLctoCtb", "DescricaoDeb", "DescricaoCred", "Alterado"}),
                ElementsAre("501 | Máquinas | Outras despesas | 0", "502 | Outras despesas | Veículos | 0"));
    // An entry passes through either of its accounts.
    Carregar("1020");
    EXPECT_THAT(Linhas(Lctos(), {"ChaveLctoCtb"}), ElementsAre("502"));
    Carregar("1000-1015");
    EXPECT_THAT(Linhas(Lctos(), {"ChaveLctoCtb"}), ElementsAre("501"));
    // A selection that is no interval is refused as it is typed, before anything is read.
    EXPECT_THROW(FEditor->SetParam("pSubConta", "1010 or 1=1"), kestro::EnParam);
}

TEST_F(RelacaoBemLancamento, GravaSoOQueMudouDesdeAUltimaGravacao) {
    Carregar();
    // An asset of another company, or none at all, is refused at the row.
    Inserir("EMPRESA", {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Outra"}});
    Db().ExecutarSQLDireto("update PATBEM set CODIGOEMPRESA = 2 where CODIGOBEM = :B", {{"B", FPerdido}});
    kestro::TnClientDataSet& ds = Lctos();
    ds.First();
    ds.Edit();
    ds.FieldByName("CodigoBem").SetValue(Bem(FPerdido));
    EXPECT_THROW(ds.Post(), kestro::EnField);
    ds.Cancel();
    EXPECT_FALSE(FEditor->TemAlteracao());

    Ligar(501, Bem(FQuitado));
    EXPECT_TRUE(FEditor->TemAlteracao());
    EXPECT_EQ(ds.FieldByName("Alterado").AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName("DescricaoBem").AsString(), "Torno");
    ASSERT_TRUE(FEditor->Gravar()) << Mensagens(*FEditor);
    EXPECT_THAT(Gravados(), ElementsAre("501 -> " + std::to_string(FQuitado)));
    EXPECT_FALSE(FEditor->TemAlteracao());
    EXPECT_THAT(Linhas(ds, {"ChaveLctoCtb", "Alterado"}), ElementsAre("501 | 0", "502 | 0"));

    // Back to what was loaded (no asset): it differs from what is saved now, so it is written.
    Ligar(501, kestro::Value());
    EXPECT_EQ(ds.FieldByName("Alterado").AsInteger(), 1);
    ASSERT_TRUE(FEditor->Gravar());
    EXPECT_TRUE(Gravados().empty());
    // Changed and changed back: nothing to write.
    Ligar(502, Bem(FQuitado));
    Ligar(502, kestro::Value());
    EXPECT_EQ(ds.FieldByName("Alterado").AsInteger(), 0);
}

TEST_F(RelacaoBemLancamento, FalhaAoGravarNaoGravaNadaEMantemAsMarcas) {
    Carregar();
    Ligar(501, Bem(FQuitado));
    Ligar(502, Bem(FLinhaReta));
    // The second row's write fails in the database.
    Db().ExecutarSQLDireto("create exception E_RELAC_TESTE 'falha de teste'");
    Db().ExecutarSQLDireto("create trigger T_RELAC_TESTE for PATRELACBEMLCTOCTB before insert as begin "
                           "if (new.CHAVELCTOCTB = 502) then exception E_RELAC_TESTE; end");
    EXPECT_FALSE(FEditor->Gravar());
    EXPECT_THAT(Mensagens(*FEditor), HasSubstr("Ocorreu um erro ao tentar gravar as alterações no banco de dados: \r\n"));
    EXPECT_TRUE(Gravados().empty());
    EXPECT_TRUE(FEditor->TemAlteracao());
    EXPECT_THAT(Linhas(Lctos(), {"ChaveLctoCtb", "Alterado"}), ElementsAre("501 | 1", "502 | 1"));
    // Once the database takes it, the same save writes both.
    Db().ExecutarSQLDireto("drop trigger T_RELAC_TESTE");
    ASSERT_TRUE(FEditor->Gravar()) << Mensagens(*FEditor);
    EXPECT_THAT(Gravados(), ElementsAre("501 -> " + std::to_string(FQuitado), "502 -> " + std::to_string(FLinhaReta)));
}

TEST_F(RelacaoBemLancamento, PendentesPerguntamAntesDeCarregarDeNovoOuFechar) {
    Carregar();
    Ligar(501, Bem(FQuitado));
    // "Cancelar": nothing happens; "Não": the entries as saved; "Sim" on closing: saved.
    FUi.AnswerButton(kestro::ui::Botao::Cancelar);
    EXPECT_TRUE(FEditor->ExecutarPeloFramework());
    EXPECT_EQ(Lctos().FieldByName("Alterado").AsInteger(), 1);
    FUi.AnswerButton(kestro::ui::Botao::Nao);
    EXPECT_TRUE(FEditor->ExecutarPeloFramework());
    EXPECT_FALSE(FEditor->TemAlteracao());
    EXPECT_THAT(Linhas(Lctos(), {"ChaveLctoCtb", "CodigoBem"}), ElementsAre("501 | ", "502 | "));
    Ligar(502, Bem(FLinhaReta));
    FUi.AnswerButton(kestro::ui::Botao::Sim);
    EXPECT_TRUE(FEditor->Form()->CanClose());
    EXPECT_THAT(Gravados(), ElementsAre("502 -> " + std::to_string(FLinhaReta)));
    EXPECT_EQ(FUi.PendingAnswers(), 0u);
    EXPECT_THAT(FUi.Texts(), testing::Each(HasSubstr("Existem alterações pendentes")));
}

} // namespace
} // namespace ovex::test
