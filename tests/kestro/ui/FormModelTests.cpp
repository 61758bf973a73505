/*
 * Builds small forms in memory and checks what the model keeps of them. One test declares controls
 * and finds them again by page and by name; the other offers a form declarations that contradict
 * it and expects each to throw. A page has to be declared before the controls that name it.
 */
#include "kestro/ui/FormModel.h"

#include "kestro/core/Exception.h"

#include <gtest/gtest.h>

using namespace kestro::ui;

TEST(FormModel, ControlsSitOnDeclaredPages) {
    FormModel form("Cadastro Bem");
    form.Add({.FKind = ControlKind::Field, .FName = "CODIGOBEM", .FCaption = "Código"});
    form.AddPage("pgConfiguracao", "Configuração");
    // The page is in capitals here and in mixed case on the button below, yet both controls must
    // land on the same page.
    form.Add(
        {.FKind = ControlKind::Grid, .FName = "grdCfg", .FPage = "PGCONFIGURACAO", .FBinding = "PATCFGBEM"});
    form.Add({.FKind = ControlKind::Button,
              .FName = "btnDuplicar",
              .FCaption = "Duplicar",
              .FPage = "pgConfiguracao",
              .FBinding = "actDuplicarAdicao"});

    ASSERT_EQ(form.Pages().size(), 1u);
    EXPECT_EQ(form.Pages()[0]->FCaption, "Configuração");
    // An empty page name selects the controls declared without a page. The page is a control too,
    // but is not listed here.
    ASSERT_EQ(form.ControlsOn("").size(), 1u);
    EXPECT_EQ(form.ControlsOn("")[0]->FBinding, "CODIGOBEM"); // a field binds its own name by default
    ASSERT_EQ(form.ControlsOn("pgconfiguracao").size(), 2u);
    EXPECT_EQ(form.ControlsOn("pgConfiguracao")[0]->FPage, "pgConfiguracao"); // the page's own spelling
    EXPECT_EQ(form.Find("codigobem")->FCaption, "Código");
    EXPECT_EQ(form.Find("nada"), nullptr);
}

TEST(FormModel, InconsistentDeclarationsAreRefused) {
    FormModel form("Parâmetros");
    form.AddPage("pgGeral", "Geral");
    form.Add({.FKind = ControlKind::Parameter, .FName = "pCodigoEmpresa"});
    // Each entry breaks one rule, so a throw can be put down to that rule.
    const FormControl bad[] = {
        {.FKind = ControlKind::Parameter, .FName = "PCODIGOEMPRESA"},                // repeated, case ignored
        {.FKind = ControlKind::Field, .FName = "  "},                                // no name
        {.FKind = ControlKind::Field, .FName = "VALOR", .FPage = "pgOutra"},         // page not declared
        {.FKind = ControlKind::Field, .FName = "VALOR2", .FPage = "pCodigoEmpresa"}, // not a page
        {.FKind = ControlKind::Page, .FName = "pgDentro", .FPage = "pgGeral"},       // page on a page
        {.FKind = ControlKind::Grid, .FName = "grd"},                                // grid without data set
        {.FKind = ControlKind::Tree, .FName = "arv", .FBinding = " "},               // tree without data set
        {.FKind = ControlKind::Button, .FName = "btn"},                              // button without action
    };
    for (const auto& c : bad)
        EXPECT_THROW(form.Add(c), kestro::Exception) << c.FName;
    // The page and the first parameter: a refused Add must leave nothing behind.
    EXPECT_EQ(form.Controls().size(), 2u);
}
