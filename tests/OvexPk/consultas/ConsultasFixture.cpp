/*
 * Fills the test database with one company's assets, runs consultations over them and turns their
 * data sets into text that tests can compare. SetUp writes the rows and calls the pack's own
 * services, so write-offs, transfers and merges leave the records the program itself would leave.
 * CarregarPlugins has to run before Consultar, because the consultation classes are created by
 * name. Consultar keeps the process it ran in FConsulta, Linhas reads that process's data sets,
 * and Contabilizar is called first by tests that need a posted month. TearDown undoes this in
 * reverse, with the process going before the plug-ins.
 */
#include "OvexPk/consultas/ConsultasFixture.h"

#include "pack/bens/RegeneracaoBem.h"
#include "pack/contabilizacao/GrupoLancamento.h"
#include "pack/contabilizacao/RepositorioContabilizacao.h"
#include "pack/contabilizacao/ServicoContabilizacao.h"
#include "pack/movimentos/ServicosAglutinacao.h"
#include "pack/movimentos/ServicosBaixa.h"
#include "pack/movimentos/ServicosTransferencia.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/db/Database.h"

namespace ovex::test {

void ConsultasFixture::SetUp() {
    MovimentosFixture::SetUp();
    Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
    // Accounts 1010 and 1020 and branch 1 come from the base fixture, so they are updated here,
    // while 3311 and 1019 are new and are inserted. The write-off test reads the classification
    // back as "1.2.01 - Máquinas".
    Db().ExecutarSQLDireto("update PLANOESPEC set CLASSIFCONTA = '1.2.01', DESCRCONTA = 'Máquinas' where CONTACTB = 1010");
    Db().ExecutarSQLDireto("update PLANOESPEC set CLASSIFCONTA = '1.2.02', DESCRCONTA = 'Veículos' where CONTACTB = 1020");
    Db().ExecutarSQLDireto("update ESTAB set APELIDOESTAB = 'MATRIZ' where CODIGOESTAB = 1");
    for (auto [conta, descricao] : {std::pair{3311, "Despesas de depreciação"}, std::pair{1019, "(-) Depreciação acumulada"}})
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1},
                               {"CONTACTB", conta},
                               {"CLASSIFCONTA", std::to_string(conta)},
                               {"DESCRCONTA", descricao},
                               {"TIPOCONTA", 2}});
    Inserir("HISTORICOCTB", {{"CODIGOHISTCTB", 10}, {"DESCRHISTCTB", "DEPRECIAÇÃO"}});
    // The machines' table posts the month's fiscal charge: expense against accumulated depreciation.
    Inserir("PATTABELACTB", {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1010}, {"DESCRISAO", "Máquinas"}});
    // Nature 1 puts account 3311 on the debit side and -1 puts 1019 on the credit side. Both lines
    // take their value from the same rule, so the two entries of a month are equal, 126,67 each
    // for February. Account 1020 gets no such lines, so assets placed there produce no entries.
    for (auto [seq, natureza, conta] : {std::tuple{1, 1, 3311}, std::tuple{2, -1, 1019}})
        Inserir("PATTABELACTBLCTO", {{"CODIGOEMPRESA", 1},
                                     {"CONTACTB", 1010},
                                     {"SEQ", seq},
                                     {"TIPOLANCAMENTO", "LF"},
                                     {"NATUREZA", natureza},
                                     {"CONTACTBLCTO", conta},
                                     {"CODIGOHISTCTB", 10},
                                     {"COMPLHISTCTB", "Depreciação [COMPET] | [DESCRBEM]"},
                                     {"REGRAVALORLCTOCTB", "VLRENC"}});

    // 1,200.00 at 100 % a year from 05/01/2024: the last monthly charge closes it in December.
    FQuitado = NovoBem(1200, D(5, 1, 2024));
    // Twelve charges of 100.00, January to December, add up to the 1,200.00.
    Alocar(FQuitado, 1, 1200, D(5, 1, 2024));
    Configurar(FQuitado, 1, D(5, 1, 2024), {{"PERCENTUALENCARGO", 100}});
    Regerar(FQuitado);

    // Fiscal at 10 %, corporate on a straight line of six months: only the corporate book completes.
    FLinhaReta = NovoBem(600, D(5, 1, 2024));
    // The corporate book charges 600 / 6 = 100.00 a month and ends in June. The fiscal one charges
    // 600 x 10 % / 12 = 5.00 a month, so it is far from complete in every period the tests ask
    // for.
    Alocar(FLinhaReta, 3, 600, D(5, 1, 2024), {{"CONTACTB", 1020}});
    Configurar(FLinhaReta, 1, D(5, 1, 2024), {{"PERCENTUALENCARGO", 10}});
    Configurar(FLinhaReta, 2, D(5, 1, 2024), {{"VALORSOCIETARIO", 600}, {"VIDAUTIL", 6}});
    Regerar(FLinhaReta);

    // Bought on 10/02/2024 with two documents, the second from an issuer no longer registered, and
    // placed on two accounts that day; its corporate value is 2,400.00.
    FDoisDocs = NovoBem(1200, D(10, 2, 2024), 3);
    // The places' quantities, 2 and 1, add up to the asset's 3 and their values to its 1,200.00.
    // The 800 / 400 split is what later divides charges and corporate value: 10.00 a month becomes
    // 6.67 and 3.33, and 2,400.00 becomes 1,600.00 and 800.00.
    Alocar(FDoisDocs, 1, 800, D(10, 2, 2024), {{"QUANTIDADE", 2}});
    Alocar(FDoisDocs, 2, 400, D(10, 2, 2024), {{"QUANTIDADE", 1}, {"CONTACTB", 1020}});
    Configurar(FDoisDocs, 1, D(10, 2, 2024), {{"PERCENTUALENCARGO", 10}});
    Configurar(FDoisDocs, 2, D(10, 2, 2024), {{"VALORSOCIETARIO", 2400}, {"VIDAUTIL", 60}});
    Regerar(FDoisDocs);
    Inserir("PESSOA", {{"CODIGOPESSOA", 901}, {"NOMEPESSOA", "Tornearia Kalvara"}, {"INSCRFEDERAL", "11222333000144"}});
    // Person 999 has no PESSOA row, so a consultation that demanded a matching issuer would lose
    // document 902.
    for (auto [doc, pessoa] : {std::pair{901, 901}, std::pair{902, 999}}) {
        Inserir("LCTODOCUMENTOFISCAL", {{"CODIGODOCUMENTOFISCAL", doc},
                                        {"CODIGOPESSOA", pessoa},
                                        {"NUMERONF", doc},
                                        {"ESPECIENF", "NF"},
                                        {"SERIENF", "1"},
                                        {"DATALCTO", D(10, 2, 2024)},
                                        {"VALORCONTABIL", 600},
                                        {"EMITENTENF", "T"}});
        Inserir("PATBEMDOCUMENTOFISCAL", {{"CODIGOBEM", FDoisDocs}, {"CODIGODOCUMENTOFISCAL", doc}, {"TIPODOCUMENTO", 0}});
    }
    Inserir("VALORADICIONAL", {{"CODIGOVALORADICIONAL", 1}, {"DESCRICAO", "Frete"}});
    // Only document 901 has an additional value; 902 has none, which lets a test see the detail
    // rows change with the document.
    Inserir("DOCUMENTOVALORADICIONAL", {{"CODIGODOCUMENTOFISCAL", 901}, {"CODIGOVALORADICIONAL", 1}, {"VALOR", 50}});
    Inserir("PATCFGDACON", {{"CODIGOBEM", FDoisDocs},
                            {"TIPODACONCREDITO", 2},
                            {"DATAINICIAL", D(10, 2, 2024)},
                            {"DATAFINAL", D(31, 1, 2025)},
                            {"BASECALCULO", 1200},
                            {"CDSITUATRIBUTPIS", 50},
                            {"CDSITUATRIBUTCOFINS", 50}});
    // The credits are generated from the PATCFGDACON row, so it must be stored first. February
    // 2024 to January 2025 gives twelve instalments for each of the asset's two branches.
    pack::RegeneracaoBem(Ctx()).RegerarCreditosDaconBem(FDoisDocs, {});

    // 1,200.00 in 10 units on branch 1, moved to branch 2 on 15/03, then 4 units sold on 20/06.
    FVendido = BemFiscal();
    pack::TOvexServicosTransferencia(Ctx()).EFetuarTranferencia(FVendido, {D(15, 3, 2024), 2});
    // Kind 3 is read back as a sale and kind 2 as a loss. A quantity of 0 writes off the whole
    // asset, as with FPerdido, whose 10 units all go; here 4 of 10 units take 480.00 and leave
    // 720.00. The transfer comes first because the sale happens on branch 2.
    pack::TOvexServicosBaixa(Ctx()).EfetuarBaixa(FVendido, {3, D(20, 6, 2024), 2, 4, 0, "Venda parcial"}, 0);
    FPerdido = BemFiscal();
    pack::TOvexServicosBaixa(Ctx()).EfetuarBaixa(FPerdido, {2, D(10, 7, 2024), 1, 0, 0, "Furto"}, 0);

    // Two assets without depreciation merged on 15/03 into a new one.
    for (double valor : {100.0, 250.5}) {
        const auto bem = NovoBem(valor, D(10, 1, 2024), 2);
        Alocar(bem, 1, valor, D(10, 1, 2024), {{"QUANTIDADE", 2}});
        Configurar(bem, 1, D(10, 1, 2024), {{"PERCENTUALENCARGO", 0}});
        Regerar(bem);
        // The order matters to the tests: index 0 is the asset of 100.00 and index 1 the one of
        // 250.50.
        FItensAglutinados.push_back(bem);
    }
    pack::TAglutinacaoInfo info;
    info.CodigoEmpresa = 1;
    info.DataAglutinacao = D(15, 3, 2024);
    info.CodigoEstab = 1;
    info.ContaContabil = 1010;
    info.Descricao = "Linha de envase";
    FAglutinado = pack::TOvexServicosAglutinacao(Ctx()).Aglutinar(info, FItensAglutinados);

    // Two legacy items of branch 1 became the first two assets; one of branch 3 has no item key.
    const std::tuple<int, std::int64_t, int, std::int64_t> historico[] = {
        {1, 7001, 1, FQuitado}, {2, 7002, 1, FLinhaReta}, {3, 0, 3, FDoisDocs}};
    for (const auto& [codigo, item, estab, bem] : historico)
        Inserir("PATHISTORICOCONVERSAO", {{"CODIGOHISTORICOCONVERSAO", codigo},
                                          {"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", estab},
                                          {"CODIGOPATRIMONIOOBJCTB", item},
                                          {"DATA", D(31, 12, 2023)},
                                          {"CODIGOBEM", bem}});
}

void ConsultasFixture::TearDown() {
    // The process goes first because its class lives in a plug-in: once that is unloaded, the code
    // that destroys it is gone. The context holds a pointer to FFuncoes, a member of this fixture,
    // so it is cleared before the fixture is destroyed.
    FConsulta.reset();
    Ctx().SetUI(nullptr);
    Ctx().Classes().DestroyAllOwned();
    Ctx().Plugins().DescarregarTodos();
    Ctx().SetExpressoes(nullptr);
    MovimentosFixture::TearDown();
}

void ConsultasFixture::CarregarPlugins() {
    // The registry is set before loading, so a plug-in can find it from the moment it is loaded. A
    // failed load ends only this function, but it is a fatal failure, and when it happens during
    // SetUp the framework skips the test's body.
    Ctx().SetExpressoes(&FFuncoes);
    for (const char* plugin : {OVEX_PKPB_PLUGIN, OVEX_PK_PLUGIN})
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(plugin)) << testing::PrintToString(Ctx().Plugins().Falhas());
}

kestro::TnDMPowerParamConsulta&
ConsultasFixture::Consultar(const std::string& classe, const std::vector<std::pair<std::string, std::string>>& params) {
    // The new process takes the place of the last one, so references and data sets from an earlier
    // call must not be used after this.
    FConsulta = kestro::CriarProcessoNovo(Ctx(), classe);
    for (const auto& [alias, valor] : params) FConsulta->SetParam(alias, valor);
    const bool ok = FConsulta->ExecutarPeloFramework();
    std::string mensagens;
    FConsulta->GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) { mensagens += n.Texto() + "\n"; });
    // This is an EXPECT because ASSERT cannot be used in a function that returns a value. A failed
    // run is reported with all its messages and the test goes on with whatever data sets there
    // are. The cast below throws if the class is not a consultation.
    EXPECT_TRUE(ok) << mensagens;
    return dynamic_cast<kestro::TnDMPowerParamConsulta&>(*FConsulta);
}

std::vector<std::string> ConsultasFixture::Linhas(kestro::TnClientDataSet& ds, const std::vector<std::string>& campos) {
    std::vector<std::string> out;
    // Reading through a clone leaves the caller's current row where it was, which matters when
    // that row decides what a detail set shows. The clone still respects the range of the source,
    // so a detail set gives only the rows of its current master. Empty fields stay as empty text
    // between separators, and a set without rows gives an empty vector.
    std::unique_ptr<kestro::TnClientDataSet> cursor = ds.CloneCursor(true);
    for (cursor->First(); !cursor->Eof(); cursor->Next()) {
        std::string linha;
        for (std::size_t i = 0; i < campos.size(); ++i)
            linha += (i == 0 ? "" : " | ") + cursor->FieldByName(campos[i]).AsString();
        out.push_back(linha);
    }
    return out;
}

void ConsultasFixture::Contabilizar(kestro::Date mes, int estab) {
    kestro::db::Database& db = Db();
    // Entries are generated and stored in one transaction.
    db.StartTransaction(1);
    auto servico = pack::TOvexFactoryContabilizacao::NovoServicoContabilizacao(Ctx());
    pack::TGrupoLancamento grupo = pack::TGrupoLancamento::ParaOvexLancamento();
    servico->GerarLancamentos(grupo, 1, estab, mes, "LF", false, nullptr);
    pack::TOvexRespositorioContabilizacao::GravarGrupoLancamentos(Ctx(), grupo);
    db.Commit(1);
    // This record is what makes the month count as posted, separately from the entries and their
    // links. The end is worked out from mes, so callers pass the first day of the month:
    // 01/02/2024 gives 29/02/2024.
    pack::ControleContabilizacaoPat(Ctx()).InserirContabilizacaoPeriodo(1, estab, mes, kestro::EndOfTheMonth(mes));
}

} // namespace ovex::test
