#pragma once
// The rows of a classification register (physical locations, asset groups) as a tree: a row
// hangs under the row whose classification is its own without the last level ("1.02.003" under
// "1.02"), or under the nearest one above that exists; rows with no such row are roots. Siblings
// come in classification order. The register window draws it beside the grid when the form asks
// (TnFrmCadastro::SetArvore); picking a node moves the register to its row.
//
//   form.SetArvore({.CampoClassificacao = "CLASSIFLOCALFISICO", .CampoTexto = "DESCRLOCALFISICO"});
#include "kestro/data/Export.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestro {

class TnClientDataSet;

struct TnArvoreCadastro {
    std::string CampoClassificacao{}; // "CLASSIFLOCALFISICO"
    std::string CampoTexto{};         // shown after the classification ("DESCRLOCALFISICO")
    char Separador = '.';
};

struct TnNoArvore {
    std::string Classificacao;
    std::string Texto;  // "1.02 - Almoxarifado"
    int RecNo = 0;      // the row in the data set
    int Pai = -1;       // index of the parent node in the list; -1 for a root
    int Nivel = 1;      // levels of the classification
};

// Nodes in classification order, each after its parent. An unknown field throws EnField.
KESTRO_DATA_API std::vector<TnNoArvore> MontarArvore(const TnClientDataSet& dataSet, const TnArvoreCadastro& arvore);

} // namespace kestro
