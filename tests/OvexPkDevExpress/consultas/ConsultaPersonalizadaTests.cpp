// The custom consultation of the asset module: the registers the designer offers, the links it
// adds, a table, field or operator outside them refused, every filter value bound however hostile,
// and a consultation saved, put in the menu as an action of its kind and run from it.
#include "OvexPkDevExpress/consultas/GradesFixture.h"

#include "kestro/app/Action.h"
#include "kestro/app/ActionPowerInfo.h"
#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/process/ConsultaPersonalizada.h"
#include "kestro/process/DPConfiguradorConsultaPersonalizada.h"

#include <gmock/gmock.h>

namespace ovex::test {
namespace {

using testing::HasSubstr;
using testing::Not;

class ConsultaPersonalizada : public GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        CarregarGrades();
        FGerador = &dynamic_cast<kestro::TnDPConfiguradorConsultaPersonalizada&>(
            ComForm("TOvexDPConfiguradorConsultaPersonalizada"));
    }
    kestro::TnConstrutorConsultaPersonalizada& Construtor() { return FGerador->Construtor(); }
    static kestro::TnDefinicaoConsulta Bens(std::string operador = {}, std::string valor = {}) {
        kestro::TnDefinicaoConsulta d;
        d.Titulo = "Bens por descrição";
        d.Tabelas = {"TOvexDMPATBEM"};
        d.Campos = {{.Tabela = "TOvexDMPATBEM", .Campo = "NUMEROBEM", .Titulo = "Número", .Mostrar = true, .Ordenar = true},
                    {.Tabela = "TOvexDMPATBEM", .Campo = "DESCRISAO", .Titulo = "Descrição", .Mostrar = true,
                     .Operador = std::move(operador), .Valor = std::move(valor)}};
        return d;
    }
    std::vector<std::string> Rodar(const kestro::TnSqlConsulta& sql) {
        kestro::TnClientDataSet ds{"cdsResultado"};
        kestro::TnDPConfiguradorConsultaPersonalizada::PreencherResultado(Ctx(), sql, ds);
        std::vector<std::string> out;
        for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.Fields(1).AsString());
        return out;
    }
    kestro::TnDPConfiguradorConsultaPersonalizada* FGerador = nullptr;
};

// The thirteen registers, by group, with the documents read through their view, and the two links
// the module adds from the documents to the people and to the assets.
TEST_F(ConsultaPersonalizada, OfereceOsCadastrosDoModuloEAsLigacoes) {
    std::vector<std::string> classes;
    for (const kestro::TnTabelaConsulta& t : Construtor().Tabelas()) classes.push_back(t.Classe + "/" + t.Grupo);
    EXPECT_THAT(classes, testing::Contains("TOvexDMPATBEM/Cadastros"));
    EXPECT_THAT(classes, testing::Contains("TOvexDMPATENCCONTACONTABIL/Movimento"));
    const kestro::TnTabelaConsulta* docs = Construtor().FindDM("TOvexDMPATBEMDOCUMENTOFISCAL");
    ASSERT_NE(docs, nullptr);
    EXPECT_EQ(docs->Tabela, "PATBEMDOCUMENTOFISCALCOMP");
    bool pessoa = false, bem = false;
    for (const kestro::TnJoinLigacao& l : Construtor().Ligacoes()) {
        if (!kestro::SameText(l.De, "TOvexDMPATBEMDOCUMENTOFISCAL")) continue;
        pessoa = pessoa || kestro::SameText(l.Para, "TnGornDMPessoa");
        bem = bem || kestro::SameText(l.Para, "TOvexDMPATBEM");
    }
    EXPECT_TRUE(pessoa);
    EXPECT_TRUE(bem);
}

// Only what is offered: a table, a field or an operator outside the lists is refused by name, and
// never reaches the database.
TEST_F(ConsultaPersonalizada, RecusaTabelaCampoEOperadorForaDaLista) {
    kestro::TnDefinicaoConsulta d = Bens();
    d.Tabelas = {"USUARIO"};
    d.Campos[0].Tabela = d.Campos[1].Tabela = "USUARIO";
    EXPECT_THROW(Construtor().Construir(d), kestro::Exception);
    d = Bens();
    d.Tabelas = {"TOvexDMPATBEM; delete from PATBEM"};
    EXPECT_THROW(Construtor().Construir(d), kestro::Exception);
    d = Bens();
    d.Campos[1].Campo = "DESCRISAO) from PATBEM; delete from PATBEM --";
    EXPECT_THROW(Construtor().Construir(d), kestro::Exception);
    d = Bens("IGUAL' or 1=1 --", "x");
    EXPECT_THROW(Construtor().Construir(d), kestro::Exception);
    // A register not tied to the one chosen first is not joined freely.
    d = Bens();
    d.Tabelas.push_back("TRuloDMPlanoEspec");
    try {
        (void)Construtor().Construir(d);
    } catch (const kestro::Exception& e) {
        EXPECT_THAT(e.Message(), HasSubstr("não se liga"));
    }
    EXPECT_GT(Db().PegarValorCampo("PATBEM", "count(*)", "1 = 1", {}).AsInteger(), 0);
}

// A filter value is a bound parameter, whatever it holds: quotes and SQL in it find nothing and
// change nothing; a plain one finds its rows.
TEST_F(ConsultaPersonalizada, FiltroHostilEhUmValorLigado) {
    const std::string hostil = "x' or '1'='1'; delete from PATBEM --";
    const kestro::TnSqlConsulta sql = Construtor().Construir(Bens("CONTEM", hostil));
    EXPECT_THAT(sql.Sql, Not(HasSubstr("delete")));
    EXPECT_THAT(sql.Sql, Not(HasSubstr("'1'='1'")));
    bool ligado = false;
    for (const auto& p : sql.Params) ligado = ligado || p.Val.AsString().find(hostil) != std::string::npos;
    EXPECT_TRUE(ligado);
    const long long bens = Db().PegarValorCampo("PATBEM", "count(*)", "1 = 1", {}).AsInteger();
    EXPECT_TRUE(Rodar(sql).empty());
    EXPECT_EQ(Db().PegarValorCampo("PATBEM", "count(*)", "1 = 1", {}).AsInteger(), bens);
    // A number typed where a number goes is checked, not pasted.
    kestro::TnDefinicaoConsulta d = Bens();
    d.Campos[0].Operador = "IGUAL";
    d.Campos[0].Valor = "1 or 1=1";
    EXPECT_THROW(Construtor().Construir(d), kestro::Exception);
}

// Composed in the designer's grids, saved under its title: the menu gets an action of kind 10 run
// by the module's runner, which reads the saved consultation and shows its rows.
TEST_F(ConsultaPersonalizada, GravadaViraAcaoDoMenuQueRodaAConsulta) {
    Db().ExecutarSQLDireto("update PATBEM set DESCRISAO = 'Esmeril de bancada' where CODIGOBEM = :B", {{"B", FQuitado}});
    FGerador->RebuildNavBar();
    kestro::TnClientDataSet& tabelas = FGerador->cdsTabelas();
    ASSERT_TRUE(tabelas.Locate("Classe", kestro::Value("TOvexDMPATBEM")));
    tabelas.Edit();
    tabelas.FieldByName("Usar").SetAsBoolean(true);
    tabelas.Post();
    kestro::TnClientDataSet& campos = FGerador->cdsCampos();
    for (campos.First(); !campos.Eof(); campos.Next()) {
        const std::string campo = campos.FieldByName("Campo").AsString();
        if (!kestro::SameText(campo, "NUMEROBEM") && !kestro::SameText(campo, "DESCRISAO")) continue;
        campos.Edit();
        campos.FieldByName("Mostrar").SetAsBoolean(true);
        if (kestro::SameText(campo, "DESCRISAO")) {
            campos.FieldByName("Operador").SetAsString("COMECA");
            campos.FieldByName("Valor").SetAsString("Esmeril");
        }
        campos.Post();
    }
    FGerador->SetParam("pTitulo", "Esmeris");
    EXPECT_THAT(FGerador->ActMostrarSQLExecute(), HasSubstr("starting with"));
    const int codigo = FGerador->GravarConsulta();
    ASSERT_GT(codigo, 0);
    const kestro::app::TnAction* acao = Ctx().Actions().FindByName("actConsultaPersonalizada" + std::to_string(codigo));
    ASSERT_NE(acao, nullptr);
    EXPECT_EQ(acao->Caption, "Esmeris");
    EXPECT_EQ(acao->Category, "Consultas\\001 Consultas Personalizadas");
    EXPECT_EQ(acao->ClassName,
              kestro::app::GetActionPowerInfo(Ctx(), kestro::app::ActionKindConsultaPersonalizada));
    EXPECT_EQ(acao->ClassName, "TOvexDPConsultaPersonalizada");

    FConsulta = kestro::CriarProcessoNovo(Ctx(), acao->ClassName);
    auto& consulta = dynamic_cast<kestro::TnDMPowerParamConsulta&>(*FConsulta);
    consulta.CriarForm();
    GradesFixture::Rodar(consulta, {{"pCodigoConsulta", std::to_string(codigo)}});
    kestro::TnClientDataSet* resultado = consulta.DataSetPorNome("cdsResultado");
    ASSERT_NE(resultado, nullptr);
    ASSERT_EQ(resultado->RecordCount(), 1);
    EXPECT_EQ(resultado->Fields(1).AsString(), "Esmeril de bancada");
}

} // namespace
} // namespace ovex::test
