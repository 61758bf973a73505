#pragma once
// TnFrmConGridInativo: what a lookup's grid needs to set apart inactive rows. A row is inactive
// when its first status field holds one of the values (kind 3: status codes "1;2;7;3"; kind 2: a
// flag, "Baixado" = "1"). The window draws those rows in grey italics and lets the person hide
// them; they stay selectable where the caller allows it.
//
//   form.GridInativo().SetTipo(3);
//   form.GridInativo().SetCampoString("SITUACAO;DATASITUACAO");
//   form.GridInativo().SetFiltroString("1;2;7;3");
#include "kestro/data/Export.h"
#include "kestro/data/GerenteDBGrid.h"

#include <string>
#include <vector>

namespace kestro {

class KESTRO_DATA_API TnFrmConGridInativo {
public:
    void SetTipo(int tipo) { FTipo = tipo; }
    int Tipo() const { return FTipo; }
    // The status fields, joined by ";"; the first one decides.
    void SetCampoString(std::string campos);
    // The values that make a row inactive, joined by ";".
    void SetFiltroString(std::string valores);
    const std::vector<std::string>& Campos() const { return FCampos; }
    const std::vector<std::string>& Valores() const { return FValores; }
    // Whether the grid sets inactive rows apart at all (a status field was given).
    bool Ativo() const { return !FCampos.empty() && !FValores.empty(); }
    bool Inativa(const TnLinhaGrade& linha) const;

private:
    int FTipo = 0;
    std::vector<std::string> FCampos;
    std::vector<std::string> FValores;
};

} // namespace kestro
