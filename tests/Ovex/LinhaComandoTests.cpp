// The command line: what each mode takes, and every form that must be refused rather than guessed.
#include "kestro/core/Exception.h"
#include "kestro/program/LinhaComando.h"

#include <gtest/gtest.h>

using kestro::program::LerLinhaComando;
using kestro::program::ModoPrograma;
using Args = std::vector<std::string>;

TEST(LinhaComando, ModesAndTheirValues) {
    // One list mixes both spellings of a valued option, "--company 3" and "--branch=4", with
    // parameters standing between the options.
    auto job = LerLinhaComando({"--database", "/tmp/a.fdb", "--job", "TTeste", "pTexto=a=b", "pVazio=", "--company",
                                "3", "--branch=4", "--user", "maria"});
    EXPECT_EQ(job.Modo, ModoPrograma::Job);
    EXPECT_EQ(job.Banco, "/tmp/a.fdb");
    EXPECT_EQ(job.Classe, "TTeste");
    ASSERT_EQ(job.Parametros.size(), 2u);
    // The text is cut at the first equals sign, so "pTexto=a=b" gives the name pTexto and the
    // value "a=b".
    EXPECT_EQ(job.Parametros[0], (std::pair<std::string, std::string>{"pTexto", "a=b"}));
    // A parameter may be empty and is still kept, unlike "--database=", which the next test
    // expects to be refused.
    EXPECT_EQ(job.Parametros[1], (std::pair<std::string, std::string>{"pVazio", ""}));
    EXPECT_EQ(job.Empresa, 3);
    EXPECT_EQ(job.Estab, 4);
    EXPECT_EQ(job.Usuario, "maria");

    EXPECT_EQ(LerLinhaComando({}).Modo, ModoPrograma::Janela);
    EXPECT_FALSE(LerLinhaComando({}).Banco);
    EXPECT_EQ(LerLinhaComando({"--convert", "--database=x.fdb"}).Banco, "x.fdb");
    EXPECT_EQ(LerLinhaComando({"--list"}).Modo, ModoPrograma::Listar);
    EXPECT_EQ(LerLinhaComando({"-h"}).Modo, ModoPrograma::Ajuda);
    auto user = LerLinhaComando({"--create-user", "joão"});
    EXPECT_EQ(user.Modo, ModoPrograma::CriarUsuario);
    EXPECT_EQ(user.Usuario, "joão");
}

TEST(LinhaComando, RefusesWhatItDoesNotUnderstand) {
    // Each case pairs the arguments with a piece of the expected message. "-1" after --branch
    // counts as a missing value, just as "--convert" does after --database, and pA and pa count as
    // the same parameter because names are compared without regard to case.
    const std::vector<std::pair<Args, std::string>> cases = {
        {{"--senha", "x"}, "Opção desconhecida: --senha"},
        {{"-x"}, "Opção desconhecida: -x"},
        {{"--convert", "--list"}, "Use só uma das opções"},
        {{"--database"}, "A opção --database precisa de um valor"},
        {{"--database", "--convert"}, "A opção --database precisa de um valor"},
        {{"--database="}, "A opção --database precisa de um valor"},
        {{"--job"}, "A opção --job precisa de um valor"},
        {{"--database", "a", "--database", "b"}, "aparece mais de uma vez"},
        {{"--convert=1"}, "não leva valor"},
        {{"--job", "T", "--company", "três"}, "código numérico"},
        {{"--job", "T", "--branch", "-1"}, "--branch precisa de um valor"},
        {{"--job", "T", "pA=1", "pa=2"}, "O parâmetro pa aparece mais de uma vez"},
        {{"--job", "T", "=1"}, "Parâmetro sem nome"},
        {{"--job", "T", "solto"}, "Argumento inesperado: solto"},
        {{"pA=1"}, "Parâmetro pA sem --job"},
        {{"--list", "--company", "1"}, "--company só vale com --job"},
        {{"--convert", "--user", "maria"}, "--user só vale com --job"},
    };
    for (const auto& [args, message] : cases) {
        // Stays empty when nothing is thrown, so an accepted command line fails the search below.
        // An exception of another type is not caught here and fails the whole test.
        std::string what;
        try {
            LerLinhaComando(args);
        } catch (const kestro::Exception& e) {
            what = e.what();
        }
        EXPECT_NE(what.find(message), std::string::npos) << "args[0]=" << args[0] << " gave: " << what;
    }
}
