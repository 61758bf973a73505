// Items of the parameter panel: conversion of what a person or a job types, state and events.
#include "kestro/core/Exception.h"
#include "kestro/process/ParamPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestro::test {
namespace {

// One row of the conversion table. Texto also picks the path of the test: a string is compared
// with the item's text after SetValue, while nullptr means that SetValue must throw.
struct ConversaoCase {
    const char* Nome;
    TnParamDef Def;
    const char* Entrada;
    const char* Texto; // what Param gives; nullptr: refused with an EnParam on the item
    // GoogleTest finds this through argument-dependent lookup and prints the row's name on a
    // failure; without it the struct would be dumped as raw bytes.
    friend void PrintTo(const ConversaoCase& c, std::ostream* os) { *os << c.Nome; }
};

class ParamConversion : public ::testing::TestWithParam<ConversaoCase> {};

// Each row gets its own panel with one item, completed by Concluir before a value goes in, so no
// state carries over from one row to the next.
TEST_P(ParamConversion, ConvertsOrRefusesKeepingTheOldValue) {
    const ConversaoCase& c = GetParam();
    TnpqPowerParam panel;
    TnpqParamItem& item = panel.AddParam(c.Def);
    panel.Concluir();
    if (c.Texto) {
        item.SetValue(c.Entrada);
        EXPECT_EQ(item.Text(), c.Texto);
        return;
    }
    // The item is emptied before the refused input, so the final IsEmpty check shows that the
    // failed SetValue left nothing behind, not even a partly converted value.
    item.SetValue("");
    try {
        item.SetValue(c.Entrada);
        // FAIL records the failure and returns from the test, so the catch below sees just what
        // SetValue itself threw.
        FAIL() << "accepted \"" << c.Entrada << "\" as " << item.Text();
    } catch (const EnParam& e) {
        EXPECT_EQ(e.ParamName(), c.Def.Alias);
    }
    EXPECT_TRUE(item.IsEmpty());
}

const TnParamDef Data{.Alias = "pData", .Caption = "Data", .Kind = TnParamKind::Data};
const TnParamDef MesAno{.Alias = "pMes", .Kind = TnParamKind::MesAno};
const TnParamDef Valor{.Alias = "pValor", .Kind = TnParamKind::Float};
const TnParamDef Empresa{.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa};
// Multiple lets the item hold a list with ranges: "1-5;8" is kept as typed, whereas the descending
// range "5-1" is refused.
const TnParamDef Filiais{.Alias = "pCodigoEstab", .Kind = TnParamKind::Estab, .Multiple = true};
const TnParamDef SimNao{.Alias = "pOrigem", .Kind = TnParamKind::SimNao};
// Items holds caption=code pairs parted by semicolons. Input may be either half, but the item
// keeps the code: "arquivo" is stored as "1".
const TnParamDef Combo{.Alias = "pTipo", .Kind = TnParamKind::Combo,
                       .Items = "Integração Contábil=0;Arquivo=1;Outro Sistema=2"};
// The position in Items fixes the bit of each code: LN is 1, LF is 2 and LS is 4. So "6" reads as
// 2 + 4 and gives "LF;LS", while "8" has no item behind it and is refused. Reordering the items
// would change the meaning of the numbers.
const TnParamDef Livros{.Alias = "pLivros", .Kind = TnParamKind::CheckList, .Items = "Normal=LN;Fiscal=LF;Societário=LS"};
// The limit counts characters, not bytes: "ação!" has five characters and fits although UTF-8
// needs seven bytes for it, and "açãoxx" has six and is refused.
const TnParamDef Memo{.Alias = "pObs", .Kind = TnParamKind::Memo, .MaxLength = 5};

// The accepted rows fix the normal form of each kind. A date is padded, a month drops the day of a
// full date, and a list comes back in definition order whatever order, case or blanks were typed.
// In "1.234,5" the point groups thousands, while in "0.25" it is the decimal mark. Blank input is
// no error: the item then gives a single space as its text.
INSTANTIATE_TEST_SUITE_P(
    Casos, ParamConversion,
    ::testing::Values(ConversaoCase{"DataBr", Data, "5/1/2024", "05/01/2024"},
                      ConversaoCase{"DataIso", Data, "2024-02-29", "29/02/2024"},
                      ConversaoCase{"DataImpossivel", Data, "30/02/2024", nullptr},
                      ConversaoCase{"DataTexto", Data, "ontem", nullptr},
                      ConversaoCase{"MesAno", MesAno, "3/2024", "03/2024"},
                      ConversaoCase{"MesAnoDeUmaData", MesAno, "15/03/2024", "03/2024"},
                      ConversaoCase{"MesAnoMes13", MesAno, "13/2024", nullptr},
                      ConversaoCase{"MesAnoAnoCurto", MesAno, "03/24", nullptr},
                      ConversaoCase{"ValorBr", Valor, "1.234,5", "1234,5"},
                      ConversaoCase{"ValorPonto", Valor, "0.25", "0,25"},
                      ConversaoCase{"ValorTexto", Valor, "12a", nullptr},
                      ConversaoCase{"ValorInfinito", Valor, "inf", nullptr},
                      ConversaoCase{"Empresa", Empresa, " 12 ", "12"},
                      ConversaoCase{"EmpresaFracao", Empresa, "1,5", nullptr},
                      ConversaoCase{"FiliaisIntervalo", Filiais, "1-5;8", "1-5;8"},
                      ConversaoCase{"FiliaisInvertido", Filiais, "5-1", nullptr},
                      ConversaoCase{"FiliaisSQL", Filiais, "1) or (1=1", nullptr},
                      ConversaoCase{"SimNaoSim", SimNao, "Sim", "1"},
                      ConversaoCase{"SimNaoNao", SimNao, "não", "0"},
                      ConversaoCase{"SimNaoFalse", SimNao, "FALSE", "0"},
                      ConversaoCase{"SimNaoTalvez", SimNao, "talvez", nullptr},
                      ConversaoCase{"ComboCodigo", Combo, "2", "2"},
                      ConversaoCase{"ComboCaption", Combo, "arquivo", "1"},
                      ConversaoCase{"ComboDesconhecido", Combo, "9", nullptr},
                      ConversaoCase{"ListaCodigos", Livros, "LS; ln", "LN;LS"},
                      ConversaoCase{"ListaBits", Livros, "6", "LF;LS"},
                      ConversaoCase{"ListaDesconhecido", Livros, "LN;LX", nullptr},
                      ConversaoCase{"ListaBitsDemais", Livros, "8", nullptr},
                      ConversaoCase{"MemoNoLimite", Memo, "ação!", "ação!"},
                      ConversaoCase{"MemoLongo", Memo, "açãoxx", nullptr},
                      ConversaoCase{"Vazio", Data, "  ", " "}),
    [](const ::testing::TestParamInfo<ConversaoCase>& info) { return std::string(info.param.Nome); });

TEST(ParamItem, CheckListReadsAsBitSetAndAsList) {
    TnpqPowerParam panel;
    TnpqParamItem& livros = panel.AddParam(Livros);
    livros.SetValue("LS;LN");
    // LS is bit 2 and LN is bit 0, so the set reads as 4 + 1 = 5. The order in which the codes
    // were typed has no effect.
    EXPECT_EQ(livros.GetAsInteger(), 0b101);
    EXPECT_EQ(livros.AsList(), (std::vector<std::string>{"LN", "LS"}));
    EXPECT_TRUE(livros.Checked("ls"));
    EXPECT_FALSE(livros.Checked("LF"));
    // Writing works through the same bits: 0b010 selects just the second item, LF.
    livros.SetAsInteger(0b010);
    EXPECT_EQ(livros.Text(), "LF");
    // Zero selects nothing, which is the same state as an unfilled item, and it reads back as 0
    // instead of failing.
    livros.SetAsInteger(0);
    EXPECT_TRUE(livros.IsEmpty());
    EXPECT_EQ(livros.GetAsInteger(), 0);
}

// The references are used after further AddParam calls on the same panel, so adding an item must
// not move or replace the earlier ones.
TEST(ParamItem, TypedGettersOfFilledAndUnfilledItems) {
    TnpqPowerParam panel;
    TnpqParamItem& mes = panel.AddParam(MesAno);
    TnpqParamItem& valor = panel.AddParam(Valor);
    TnpqParamItem& texto = panel.AddParam({.Alias = "pTexto", .Default = "abc"});
    EXPECT_EQ(mes.AsDate(), Date()); // the zero date the processes' own checks refuse
    // AsString gives an empty string for an unfilled item, whereas Text gives one space. Callers
    // that test for emptiness must know which of the two they read.
    EXPECT_EQ(mes.AsString(), "");
    EXPECT_EQ(valor.AsFloat(), 0.0);
    EXPECT_EQ(texto.Text(), "abc");
    // A month item has no day of its own, so 29 February is stored as the month and comes back as
    // the 1st.
    mes.SetAsDate(Date::FromYMD(2024, 2, 29));
    EXPECT_EQ(mes.AsDate(), Date::FromYMD(2024, 2, 1));
    valor.SetValue("-0,5");
    EXPECT_DOUBLE_EQ(valor.AsFloat(), -0.5);
    // A text item takes any words and is converted when it is read. That is why the bad text below
    // passes SetValue and throws at AsDate.
    texto.SetValue("10/10/2020");
    EXPECT_EQ(texto.AsDate(), Date::FromYMD(2020, 10, 10));
    texto.SetValue("não é data");
    EXPECT_THROW(texto.AsDate(), EnParam);
    TnpqParamItem& filiais = panel.AddParam(Filiais);
    // A float is accepted for a code only if it is whole: 3.0 becomes "3" without decimals, and
    // 1.5 is refused instead of being rounded.
    filiais.SetAsFloat(3.0);
    EXPECT_EQ(filiais.Text(), "3");
    EXPECT_THROW(filiais.SetAsFloat(1.5), EnParam);
}

TEST(ParamPanel, ChangesReevaluateEnablingAndFireOnlyForRealChanges) {
    TnpqPowerParam panel;
    panel.AddParam(Combo);
    TnpqParamItem& arquivo = panel.AddParam({.Alias = "pArquivo", .Kind = TnParamKind::ArquivoSalvar,
                                             .Filter = "Arquivo Texto(*.txt)|*.txt|Todos|*.*", .Required = true,
                                             .EnabledExpr = "DIFERENTE (PTIPO, 0)"});
    panel.Concluir();
    std::vector<std::string> changes;
    // The handler notes the alias and then whether pArquivo is enabled at that moment. The sign
    // thus shows that the expressions were evaluated again before the event fired.
    panel.OnParamChange = [&](TnpqPowerParam& p, TnpqParamItem& item) {
        changes.push_back(item.Alias() + (p.Param("pArquivo").Enabled() ? "+" : "-"));
    };
    EXPECT_TRUE(arquivo.Enabled()); // empty is different from 0
    // The lookup ignores case, as do the names inside expressions, but the event reports the alias
    // as it was defined: "pTipo", not "PTIPO".
    panel.Param("PTIPO").SetValue("0");
    EXPECT_FALSE(arquivo.Enabled());
    // Required counts only while the item is enabled, so the empty pArquivo no longer stops
    // Validar.
    EXPECT_FALSE(arquivo.Obrigatorio());
    EXPECT_NO_THROW(panel.Validar());
    panel.Param("pTipo").SetValue("Integração Contábil"); // same code: no event
    panel.Param("pTipo").SetValue("1");
    // Three assignments give two events: "0" disables the file, the caption of the same code
    // changes nothing, and "1" enables it again.
    EXPECT_EQ(changes, (std::vector<std::string>{"pTipo-", "pTipo+"}));
    // With code 1 the expression is true, so the empty file name is required once more.
    EXPECT_THROW(panel.Validar(), EnParam);
    // State set from code combines with the expression.
    arquivo.SetEnabled(false);
    // The expression still holds here, yet the item is disabled: both the expression and the state
    // set from code must allow it.
    EXPECT_FALSE(arquivo.Enabled());
    EXPECT_NO_THROW(panel.Validar());
}

TEST(ParamPanel, FileToOpenMustExist) {
    TnpqPowerParam panel;
    TnpqParamItem& arquivo = panel.AddParam({.Alias = "pArquivo", .Kind = TnParamKind::ArquivoAbrir});
    // The assignment stands outside the try because it must succeed: a path is stored as given,
    // and the disk is looked at in Validar.
    arquivo.SetValue("/nao/existe/arquivo.txt");
    try {
        panel.Validar();
        FAIL() << "a missing file was accepted";
    } catch (const EnParam& e) {
        EXPECT_EQ(e.ParamName(), "pArquivo");
        EXPECT_NE(e.Message().find("/nao/existe/arquivo.txt"), std::string::npos);
    }
}

} // namespace
} // namespace kestro::test
