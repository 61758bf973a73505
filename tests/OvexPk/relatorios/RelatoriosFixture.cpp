/*
 * Builds the company the report tests read, runs a process on it by class name and turns the
 * results into text that can be compared. SetUp does not create the assets: a test fixture calls
 * MontarEmpresa afterwards, when its own plug-ins are loaded. Rodar keeps the process it ran, and
 * the messages, the report and the band data are read from that run, so it must come before them.
 * The report is made on first use and dropped by the next Rodar, which ends references to it.
 */
#include "OvexPk/relatorios/RelatoriosFixture.h"

#include "pack/movimentos/ServicosBaixa.h"
#include "pack/movimentos/ServicosTransferencia.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/db/Database.h"

namespace ovex::test {

// The updates only rename, so branch 1, the two accounts and the two cost centres must already
// exist from the base SetUp. Tests compare these captions letter by letter.
void RelatoriosFixture::SetUp() {
    MovimentosFixture::SetUp();
    ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_PK_PLUGIN));
    Db().ExecutarSQLDireto(
        "update ESTAB set APELIDOESTAB = 'Matriz' where CODIGOEMPRESA = 1 and CODIGOESTAB = 1");
    Db().ExecutarSQLDireto("update PLANOESPEC set DESCRCONTA = 'Máquinas', CLASSIFCONTA = '1.2.3.01' where "
                           "CODIGOEMPRESA = 1 and CONTACTB = 1010");
    Db().ExecutarSQLDireto("update PLANOESPEC set DESCRCONTA = 'Veículos', CLASSIFCONTA = '1.2.3.02' where "
                           "CODIGOEMPRESA = 1 and CONTACTB = 1020");
    Db().ExecutarSQLDireto(
        "update CENTROCUSTO set DESCRCENTROCUSTO = 'Produção', CLASSIFCENTROCUSTO = '01' where "
        "CODIGOEMPRESA = 1 and CODIGOCENTROCUSTO = 50");
    Db().ExecutarSQLDireto(
        "update CENTROCUSTO set DESCRCENTROCUSTO = 'Logística', CLASSIFCENTROCUSTO = '02' where "
        "CODIGOEMPRESA = 1 and CODIGOCENTROCUSTO = 51");
}

// The report reads the process's data and goes first. Objects whose code lives in a plug-in must
// be destroyed before it is unloaded, or their destructors would no longer be there to call.
void RelatoriosFixture::TearDown() {
    FRelatorio.reset();
    FProcesso.reset();
    Ctx().Classes().DestroyAllOwned();
    Ctx().Plugins().DescarregarTodos();
    MovimentosFixture::TearDown();
}

// valor is for the whole quantity, not per unit, and is the same in both books. For 1,200.00 the
// first charges 120.00 a year and the second 1,200.00 / 60 = 20.00 a month. Regerar comes last
// because the charges depend on the allocation and both configurations.
std::int64_t RelatoriosFixture::BemDoisLivros(double valor, kestro::Date aquisicao, double quantidade) {
    const auto bem = NovoBem(valor, aquisicao, quantidade);
    Alocar(bem, 1, valor, aquisicao,
           {{"QUANTIDADE", quantidade},
            {"CODIGOCENTROCUSTO", 50},
            {"CODIGOLOCALFISICO", 70},
            {"VALORSOCIETARIO", valor}});
    Configurar(bem, 1, aquisicao, {{"PERCENTUALENCARGO", 10}});
    Configurar(bem, 2, aquisicao, {{"VIDAUTIL", 60}, {"VALORSOCIETARIO", valor}, {"VALORRESIDUAL", 0}});
    Regerar(bem);
    return bem;
}

void RelatoriosFixture::MontarEmpresa() {
    FBemA = BemDoisLivros(1200, D(5, 1, 2024));
    FBemC = BemDoisLivros(1000, D(5, 1, 2024), 10);
    FBemB = BemDoisLivros(600, D(10, 8, 2024));
    pack::ITransferenciaInfo t;
    t.DataTransferencia = D(1, 7, 2024);
    t.CodigoEstab = 1;
    t.ContaCtb = 1020;
    t.CodigoCentroCusto = 51;
    t.CodigoLocalFisico = 70;
    pack::TOvexServicosTransferencia(Ctx()).EFetuarTranferencia(FBemA, t);
    // C holds 10 units for 1,000.00, so losing 4 takes out 400.00 and leaves 600.00.
    pack::IBaixaInfo b;
    b.TipoBaixa = 2;
    b.DataBaixa = D(15, 10, 2024);
    b.FormaBaixa = 2;
    b.Quantidade = 4;
    pack::TOvexServicosBaixa(Ctx()).EfetuarBaixa(FBemC, b, 0);
    // The purchase document of A, with its supplier.
    Inserir("PESSOA",
            {{"CODIGOPESSOA", 7}, {"NOMEPESSOA", "Metalúrgica Sul"}, {"INSCRFEDERAL", "12345678000199"}});
    Inserir("LCTODOCUMENTOFISCAL", {{"CODIGODOCUMENTOFISCAL", 900},
                                    {"CODIGOPESSOA", 7},
                                    {"NUMERONF", 4512},
                                    {"ESPECIENF", "NFE"},
                                    {"SERIENF", "1"},
                                    {"DATALCTO", D(5, 1, 2024)},
                                    {"VALORCONTABIL", 1200.0}});
    Inserir("PATBEMDOCUMENTOFISCAL",
            {{"CODIGOBEM", FBemA}, {"CODIGODOCUMENTOFISCAL", 900}, {"TIPODOCUMENTO", 0}});
}

bool RelatoriosFixture::Rodar(const std::string& classe,
                              const std::vector<std::pair<std::string, std::string>>& parametros) {
    // The report goes before the process it was made from. The new process stays in FProcesso even
    // when the run fails, so that Erros can read its messages.
    FRelatorio.reset();
    FProcesso.reset();
    FProcesso = kestro::CriarProcessoNovo(Ctx(), classe);
    for (const auto& [alias, valor] : parametros)
        FProcesso->SetParam(alias, valor);
    return FProcesso->ExecutarPeloFramework() && !FProcesso->TemErro();
}

std::string RelatoriosFixture::Erros() {
    std::string texto;
    FProcesso->GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) { texto += n.Texto() + "\n"; });
    return texto;
}

} // namespace ovex::test

namespace ovex::test {

kestro::TnRelatorio& RelatoriosFixture::Relatorio() {
    // Needs an earlier Rodar; later calls give the same report until the next one.
    if (!FRelatorio) FRelatorio = FProcesso->CriarRelatorio(FProcesso->PegarRelatorios().at(0).Nome);
    return *FRelatorio;
}

kestro::TnClientDataSet& RelatoriosFixture::Dados(std::size_t banda, bool detalhe) {
    kestro::TnBandaRelatorio& b = *Relatorio().Bandas().at(banda);
    return detalhe ? *b.Detalhe->DataSet : *b.DataSet;
}

std::vector<std::string> RelatoriosFixture::Linhas(kestro::TnClientDataSet& ds, const std::string& campos) {
    std::vector<std::string> linhas;
    const std::vector<std::string> nomes = kestro::Split(campos, ';');
    // Whether a field is a code is decided by an upper-case prefix of its name and matters only
    // for floats: CONTACTB 1010 reads 1010, while VALOR 1200 reads 1.200,00. The walk leaves the
    // cursor at the end.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        std::string l;
        for (const std::string& n : nomes) {
            const kestro::Value v = ds.FieldByName(n).Value();
            // Codes read as whole numbers, amounts in the Brazilian form.
            const bool codigo = n.rfind("CODIGO", 0) == 0 || n.rfind("NUMERO", 0) == 0 ||
                                n.rfind("CTA", 0) == 0 || n.rfind("CONTA", 0) == 0;
            std::string t = v.AsString();
            if (v.Type() == kestro::ValueType::Float)
                t = kestro::FormatarValorBr(v.AsFloat(), codigo ? 0 : 2, !codigo);
            l += (l.empty() ? "" : " ") + t;
        }
        linhas.push_back(l);
    }
    return linhas;
}

} // namespace ovex::test
