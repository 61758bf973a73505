#pragma once
// The definition of one item of a process's parameter panel, written with designated initialisers:
//   {.Alias = "pDataInicial", .Caption = "Período Inicial", .Kind = TnParamKind::MesAno,
//    .Dictionary = "DICDATAMESANO", .Required = true, .Hint = "Informe o período inicial ..."}
#include <string>

namespace kestro {

enum class TnParamKind {
    Empresa,       // a company code (several with Multiple)
    Estab,         // a branch code (several with Multiple)
    Inteiro,       // an integer (several codes of the dictionary's table with Multiple)
    Float,         // a number, read and shown in the Brazilian form
    Data,          // a date
    MesAno,        // a month: always the month's first day
    Combo,         // one of Items; the value is the item's code
    CheckList,     // several of Items; read as their codes or as one integer bit set
    SimNao,        // yes or no
    ArquivoAbrir,  // a file that must exist
    ArquivoSalvar, // a file to write
    Diretorio,     // a folder
    Texto,         // free text (MaxLength when given)
    Memo,          // long text (MaxLength when given)
};

struct TnParamDef {
    std::string Alias{};   // "pCodigoEmpresa"; unique in the panel, case ignored
    std::string Caption{}; // may be empty: messages then name the dictionary or the alias
    TnParamKind Kind = TnParamKind::Texto;
    std::string Dictionary{}; // the data dictionary entry ("DICDATAMESANO", "CODIGOBEM")
    // Combo and check list: "caption=code;caption=code" ("Normal=LN;Fiscal=LF").
    std::string Items{};
    // File dialogs: "Arquivo Texto(*.txt)|*.txt|Todos|*.*".
    std::string Filter{};
    // Lookups: the lookup register the choices come from ("TOvexDCPATBEM"; empty: the
    // dictionary entry's), and a condition they are restricted by ("SITUACAO <> 3"). The values
    // taken are the rows' column named by the dictionary entry (the alias without its "p" when none).
    std::string LookupClass{};
    std::string LookupFilter{};
    // Lookups: columns of the lookup that must equal other items of the panel, as
    // "CODIGOEMPRESA=pCodigoEmpresa;CODIGOBEM=pCodigoBem" (bound as values, never spliced into SQL);
    // an item left empty restricts nothing.
    std::string LookupParams{};
    std::string Default{}; // as text, converted like a value a person types
    // Company, branch, integer: an interval text of codes ("1-5;8") instead of one code.
    bool Multiple = false;
    bool Required = false;
    bool Hidden = false;
    // An answer only job mode gives ("pConfirmar"): listed by --job CLASS --help and taken on the
    // command line, never drawn in the window, where the person answers the question itself.
    bool SomenteJob = false;
    std::string Hint{};
    int Order = -1; // place on the panel; -1: after the ordered ones, in the order declared
    // Evaluated after every change; parameters are named upper-cased ("DIFERENTE(PTIPOCONTABILIZAR, 0)").
    // A disabled item is not required.
    std::string EnabledExpr{};
    int MaxLength = 0; // text and memo, in characters; 0: no limit
    // A code unique only within its company (a branch, an account): the company item it belongs
    // to when that is not the panel's company ("pCodigoEmpresaDest": the branches of the
    // destination companies). A selection of companies there checks the code among all of them.
    std::string EmpresaParam{};
};

// One choice of a combo or a check list.
struct TnParamOpcao {
    std::string Caption;
    std::string Code;
};

} // namespace kestro
