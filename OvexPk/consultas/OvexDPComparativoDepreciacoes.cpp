/*
 * Runs the depreciation comparison as a parameter panel plus one data set, FDados. CriarParametros
 * declares the filters, LerParametros turns them into a TnParametroConf, and Executar hands that
 * to the factory's worker, which fills FDados inside a read-only transaction. The bands are
 * rebuilt only after the data is in place. The form reaches the same FDados through the "dataset"
 * object or by name, so the member must outlive both.
 */
#include "consultas/OvexDPComparativoDepreciacoes.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

namespace ovex {

using kestro::TnParamKind;

TOvexDPComparativoDepreciacoes::TOvexDPComparativoDepreciacoes(kestro::app::Context& context)
    : TnDMPowerParamConsulta(context) {}

void TOvexDPComparativoDepreciacoes::GerarPrincAction(kestro::app::ActionList& list,
                                                      const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPComparativoDepreciacoes");
    a.Category = "03 Consultas";
    a.Caption = "Comparativo Depreciações";
    a.MenuIndex = 5;
    a.CriarHTTP = true;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPComparativoDepreciacoes::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Comparativo Depreciações");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Required = true,
                .Order = 0});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab, .Multiple = true, .Order = 1});
    p.AddParam({.Alias = "pPeriodoInicial", .Caption = "Período Inicial", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true,
                .Hint = "Informe o período inicial para filtro dos encargos", .Order = 2});
    p.AddParam({.Alias = "pPeriodoFinal", .Caption = "Período Final", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true,
                .Hint = "Informe o período final para filtro dos encargos", .Order = 3});
    // The item numbers are the positions of TnFormaDepreciacao, because LerParametros casts the
    // number straight to the enum; a new form has to be added in both places with the same number.
    p.AddParam({.Alias = "pFormaDepreciacao",
                .Caption = "Forma Depreciação",
                .Kind = TnParamKind::Combo,
                .Items = "Todas=0;Fiscal=1;Societária=2;Valor Justo=3;Comparativo Residual=4;"
                         "Comparativo Fiscal/Societário=5;Comparativo Fiscal/Valor justo=6;"
                         "Comparativo Societário/Valor justo=7;",
                .Default = "0",
                .Required = true,
                .Hint = "Informe a forma com que os dados de depreciação será demonstrada",
                .Order = 4});
    p.AddParam({.Alias = "pContaContabil", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTBIMOB", .Multiple = true, .Order = 5});
    p.AddParam({.Alias = "pNumeroBem", .Caption = "Número Bem", .Kind = TnParamKind::Inteiro,
                .Dictionary = "NUMEROBEM", .Multiple = true, .Order = 6});
}

void TOvexDPComparativoDepreciacoes::DataModuleCreate() {
    // The run opens its own read-only transaction.
    SetNaoCriarTrans(true);
    npqPowerParam().AddObjeto("dataset", {.DataSet = &FDados});
}

void TOvexDPComparativoDepreciacoes::AntesConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParamConsulta::AntesConfigurar(form);
    SetMsgTreeExibir(true);
    npqPowerParam().AddObjeto("dataset", {.DataSet = &FDados});
}

// The name is compared without regard to case; other names go to the base class.
kestro::TnClientDataSet* TOvexDPComparativoDepreciacoes::DataSetPorNome(std::string_view nome) {
    if (kestro::SameText(nome, FDados.Name())) return &FDados;
    return TnDMPowerParamConsulta::DataSetPorNome(nome);
}

TnParametroConf TOvexDPComparativoDepreciacoes::LerParametros() {
    TnParametroConf conf;
    conf.CodigoEmpresa = kestro::Trim(Param("pCodigoEmpresa"));
    conf.CodigoEstab = kestro::Trim(Param("pCodigoEstab"));
    conf.ContaContabil = kestro::Trim(Param("pContaContabil"));
    conf.NumeroBem = kestro::Trim(Param("pNumeroBem"));
    conf.PeriodoInicial = ParamData("pPeriodoInicial");
    conf.PeriodoFinal = ParamData("pPeriodoFinal");
    // A form that is no number of the list shows every book.
    const std::int64_t forma = ParamInteiro("pFormaDepreciacao", 0);
    // The range is tested before the cast because the enum is stored in eight bits: 257 would
    // otherwise wrap to 1 and pass for tpFiscal. Extending the enum means raising the 7.
    conf.FormaDepreciacao = forma >= 0 && forma <= 7 ? TnFormaDepreciacao(forma) : TnFormaDepreciacao::tpTodas;
    return conf;
}

void TOvexDPComparativoDepreciacoes::Executar() {
    TnDMPowerParamConsulta::Executar();
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarSimples();
    progresso.SetEhCircular(true);
    // Hides the progress display on every way out, including an exception. Being declared outside
    // the try, it acts after the handlers below have reported their message.
    struct Ocultar {
        kestro::TnFraProgresso& P;
        ~Ocultar() { P.Ocultar(); }
    } ocultar{progresso};
    try {
        // Read inside the try, so a parameter that fails to convert is reported like any other
        // error of the run.
        const TnParametroConf conf = LerParametros();
        kestro::db::Database& db = GetContext().Db();
        db.StartTransactionRO(1);
        try {
            // The worker reports through a callback that holds the progress display by reference,
            // which is enough because the callback is used while this method is still running.
            Factory(GetContext())
                ->GerarComparativoDepreciacao(conf)
                ->AtualizaProgresso([&progresso](const std::string& texto) {
                    progresso.SetTextoTotal(texto);
                    progresso.IncProgressoTotal(0);
                })
                ->Executar(FDados);
        } catch (...) {
            // The run only reads, so committing merely ends the transaction. It is done before
            // rethrowing so that a failed run does not leave it open.
            db.CommitRO(1);
            throw;
        }
        db.CommitRO(1);
        // Reached only when the worker succeeded, so a failed run keeps the bands it had.
        npqPowerParam().ExecutarAction("ActReconfigurarBandas");
    } catch (const kestro::Exception& e) {
        // The error ends here as a message and the method returns normally; callers cannot tell a
        // failed run by an exception.
        MsgTree(kestro::ntMsgErro, "Encontrado problema ao executar a consulta: " + e.Message());
    } catch (const std::exception& e) {
        MsgTree(kestro::ntMsgErro, std::string("Encontrado problema ao executar a consulta: ") + e.what());
    }
}

KESTRO_REGISTER_CLASS(TOvexDPComparativoDepreciacoes, Process)

} // namespace ovex
