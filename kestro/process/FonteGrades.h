#pragma once
// TnFonteGrades: a process whose form shows its own in-memory lists in grids, page by page (the
// per-asset consultations: tabs of grids with their totals grids). The form's grid controls name
// a list by its data set name; the front end asks the process for that list, for the grid's
// manager (columns, colours, totals) and whether a page is shown now (empty tabs are hidden).
#include "kestro/app/Export.h"

#include <string_view>

namespace kestro {

class TnClientDataSet;
class TnDataModule;
class TnGerenteDBGrid;

class KESTRO_APP_API TnFonteGrades {
public:
    virtual ~TnFonteGrades();
    // nullptr when the process has no list of that name.
    virtual TnClientDataSet* DataSetPorNome(std::string_view nome) = 0;
    // The manager of the grid control of that name; nullptr: the grid shows every visible field.
    virtual TnGerenteDBGrid* GerentePorGrade(std::string_view grade) = 0;
    virtual bool PaginaVisivel(std::string_view pagina) const;
};

// The same questions asked of any data module: nullptr, nullptr and true when it is no source.
KESTRO_APP_API TnClientDataSet* DataSetDoForm(TnDataModule& dm, std::string_view nome);
KESTRO_APP_API TnGerenteDBGrid* GerenteDoForm(TnDataModule& dm, std::string_view grade);
KESTRO_APP_API bool AbaVisivelDoForm(TnDataModule& dm, std::string_view pagina);

} // namespace kestro
