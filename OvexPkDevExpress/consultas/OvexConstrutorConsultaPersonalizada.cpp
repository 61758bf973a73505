/*
 * Keeps one list of the registers offered to custom queries and feeds it to the query builder. The
 * constructor adds each row, and the join hook later looks up three of those registers to link
 * fiscal documents to people and to assets. The class names in the hook must therefore match the
 * rows of the list.
 */
#include "consultas/OvexConstrutorConsultaPersonalizada.h"

namespace ovex {

const std::vector<TTabelaOferecida>& TabelasConsultaPersonalizada() {
    // Built on the first call and shared by reference afterwards. The third field is filled only
    // for the fiscal documents, and the constructor passes it on as the table.
    static const std::vector<TTabelaOferecida> tabelas{
        {"TOvexDMPATBEM", "Cadastros", ""},
        {"TOvexDMPATBEMCONTACONTABIL", "Cadastros", ""},
        {"TOvexDMPATCFGBEM", "Cadastros", ""},
        {"TOvexDMPATCFGDACON", "Cadastros", ""},
        {"TOvexDMPATBEMDOCUMENTOFISCAL", "Cadastros", "PATBEMDOCUMENTOFISCALCOMP"},
        {"TOvexDMPATCFGBEMUNIDADEPRODUZIDA", "Cadastros", ""},
        {"TnGornDMPessoa", "Cadastros", ""},
        {"TRuloDMPlanoEspec", "Cadastros", ""},
        {"TOvexDMPATTABELACTB", "Cadastros", ""},
        {"TOvexDMPATENCCONTACONTABIL", "Movimento", ""},
        {"TOvexDMPATAGLUTINACAO", "Movimento", ""},
        {"TOvexDMPatBaixaBemContaContabil", "Movimento", ""},
        {"TOvexDMPATREAVALIACAO", "Movimento", ""},
    };
    return tabelas;
}

TOvexConstrutorConsultaPersonalizada::TOvexConstrutorConsultaPersonalizada(kestro::app::Context& context)
    : TnConstrutorConsultaPersonalizada(context) {
    // The runner reads the same registers the designer offered.
    for (const TTabelaOferecida& t : TabelasConsultaPersonalizada()) AddTabela(t.Classe, t.Grupo, "Cadastro", t.Tabela);
}

void TOvexConstrutorConsultaPersonalizada::OnIncluirJoinLigacao(kestro::TnListaJoin& lista, const std::string& tipo) {
    // The base adds its own joins first and these follow. The type is only forwarded, so the two
    // joins below do not depend on it.
    TnConstrutorConsultaPersonalizada::OnIncluirJoinLigacao(lista, tipo);
    // "Cadastro" is the fixed text the constructor gives for each row, not the row's group, which
    // is "Cadastros" or "Movimento".
    const kestro::TnTabelaConsulta* documentos = FindDM("TOvexDMPATBEMDOCUMENTOFISCAL", "Cadastro");
    const kestro::TnTabelaConsulta* pessoas = FindDM("TnGornDMPessoa", "Cadastro");
    const kestro::TnTabelaConsulta* bens = FindDM("TOvexDMPATBEM", "Cadastro");
    // Each join needs both of its registers, so a missing one leaves out only the joins that use
    // it: without people, documents are still linked to assets.
    if (documentos && pessoas)
        lista.Tabelas.push_back({documentos->Classe, pessoas->Classe, {{"CODIGOPESSOA", "CODIGOPESSOA"}}});
    if (documentos && bens) lista.Tabelas.push_back({documentos->Classe, bens->Classe, {{"CODIGOBEM", "CODIGOBEM"}}});
}

} // namespace ovex
