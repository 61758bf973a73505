#include "kestro/program/ExecutarProjeto.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Interrupcao.h"
#include "kestro/core/RegistroTecnico.h"
#include "kestro/core/Text.h"
#include "kestro/db/DatabaseError.h"
#include "kestro/db/Database.h"
#include "kestro/expr/FunctionRegistry.h"
#include "kestro/program/BancoPrograma.h"
#include "kestro/program/Modos.h"
#include "kestro/program/ProgramUnit.h"
#include "kestro/program/Sinais.h"
#include "kestro/report/SaidaRelatorio.h"
#include "kestro/ui/JobUserInterface.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace kestro::program {

namespace {

constexpr int NaoExecutou = 2;

int Despachar(Sessao& s) {
    switch (s.Opcoes.Modo) {
    case ModoPrograma::Converter: return ModoConverter(s);
    case ModoPrograma::Listar: return ModoListar(s);
    case ModoPrograma::Job: return ModoJob(s);
    case ModoPrograma::CriarUsuario: return ModoCriarUsuario(s);
    default: return ModoJanela(s);
    }
}

// Where the engine's and the system's own texts go: OVEX_LOG, else beside the default database.
std::string ArquivoDetalhes() {
    if (const char* env = std::getenv("OVEX_LOG"); env && *env) return env;
    return (RaizProjeto() / "data" / "ovex.log").string();
}

// The message line told what happened; where its technical detail is, for whoever supports it.
void IndicarDetalhe(std::ostream& err, std::size_t antes) {
    if (DetalhesRegistrados() > antes)
        err << fmt::format("O detalhe técnico foi registrado em {}.\n", ArquivoRegistroTecnico());
}

int Executar(const Projeto& projeto, const OpcoesPrograma& opcoes, std::ostream& out, std::ostream& err) {
    // What the context points at is declared first, so it outlives the context and the plug-ins'
    // unload hooks can still reach it.
    db::Database db;
    expr::FunctionRegistry funcoes;
    const std::unique_ptr<TnSaidaRelatorio> saida = projeto.SaidaRelatorio ? projeto.SaidaRelatorio() : nullptr;
    // Nobody answers questions on the command line; the Qt front end brings its own.
    ui::JobUserInterface ui;
    app::Context ctx;
    ctx.SetDatabase(&db);
    ctx.SetExpressoes(&funcoes);
    ctx.SetSaidaRelatorio(saida.get());
    ctx.SetUI(&ui);
    ctx.GetGlobals().SetEhExecutorJobs(opcoes.Modo == ModoPrograma::Job);
    Sessao s{projeto, opcoes, ctx, db, out, err};
    DefinirRegistroTecnico(ArquivoDetalhes());
    const std::size_t detalhes = DetalhesRegistrados();
    struct Indicar {
        std::ostream& Err;
        std::size_t Antes;
        int Codigo = 0;
        ~Indicar() {
            if (Codigo != 0) IndicarDetalhe(Err, Antes);
        }
    } indicar{err, detalhes};
    const auto fim = [&indicar](int codigo) { return indicar.Codigo = codigo; };
    try {
        AplicarInicializacoesUnidades(ctx);
        // Without a window there is nothing to open for the window mode; the conversion opens its own.
        if (opcoes.Modo != ModoPrograma::Converter && (opcoes.Modo != ModoPrograma::Janela || projeto.Janela))
            AbrirBanco(db, BancoPrograma(opcoes), true);
        return fim(Despachar(s));
    } catch (const EInterrompido&) {
        err << MensagemInterrupcao() << '\n';
        return CodigoInterrupcao();
    } catch (const std::filesystem::filesystem_error& e) {
        // The system's own text is English: told in Portuguese, with the file it is about.
        err << fmt::format("Falha ao acessar {}: {}.\n", e.path1().string(), DescreverErroSistema(e.code().value()));
        RegistrarDetalhe(e.what());
        return fim(NaoExecutou);
    } catch (const std::exception& e) {
        err << SemControles(e.what(), true) << '\n';
        // A window start that fails before any window says so where the person is looking, with
        // the engine's own text behind the box's details.
        if (opcoes.Modo == ModoPrograma::Janela && projeto.MostrarErro) {
            std::string texto = e.what();
            if (const auto* dbErro = dynamic_cast<const db::EDatabaseError*>(&e); dbErro && !dbErro->EngineText().empty())
                texto += "\nDetalhe: " + dbErro->EngineText();
            try {
                projeto.MostrarErro(projeto.Titulo, texto);
            } catch (...) {
                // The terminal has the message already.
            }
        }
        return fim(NaoExecutou);
    }
}

} // namespace

int ExecutarProjeto(const Projeto& projeto, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
    OpcoesPrograma opcoes;
    try {
        opcoes = LerLinhaComando(args);
    } catch (const std::exception& e) {
        err << e.what() << "\n\n" << TextoUso("Ovex");
        return NaoExecutou;
    }
    if (opcoes.Modo == ModoPrograma::Ajuda) {
        out << TextoUso("Ovex");
        return 0;
    }
    SetInterrupcaoGraciosa(opcoes.Modo == ModoPrograma::Job || opcoes.Modo == ModoPrograma::Converter);
    return Executar(projeto, opcoes, out, err);
}

int ExecutarProjeto(const std::string& titulo, FabricaSplash splash, FabricaMenu menu, void** mainForm,
                    std::nullptr_t, int argc, char** argv, IniciarJanela janela, MostrarErroInicio mostrarErro,
                    FabricaSaidaRelatorio saidaRelatorio) {
    InstalarSinais(); // before the engine or the front end starts a thread
    Projeto projeto{titulo,   std::move(splash),      std::move(menu),
                    std::move(janela), mainForm,      std::move(mostrarErro),
                    std::move(saidaRelatorio)};
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const int code = ExecutarProjeto(projeto, args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}

} // namespace kestro::program
