#pragma once
// TnFonteGrades: a process whose form shows its own in-memory lists in grids, page by page (the
// per-asset consultations: tabs of grids with their totals grids). The form's grid controls name
// a list by its data set name; the front end asks the process for that list, for the grid's
// manager (columns, colours, totals) and whether a page is shown now (empty tabs are hidden).
// A tree control names a tree of the process (TnTreeView) the same way.
#include "kestro/app/Export.h"

#include <string>
#include <string_view>

namespace kestro {

class TnClientDataSet;
class TnDataModule;
class TnGerenteDBGrid;
class TnTreeView;

class KESTRO_APP_API TnFonteGrades {
public:
    virtual ~TnFonteGrades();
    // nullptr when the process has no list of that name.
    virtual TnClientDataSet* DataSetPorNome(std::string_view nome) = 0;
    // The manager of the grid control of that name; nullptr: the grid shows every visible field.
    virtual TnGerenteDBGrid* GerentePorGrade(std::string_view grade) = 0;
    virtual bool PaginaVisivel(std::string_view pagina) const;
    // The tree of the tree control of that name; nullptr when none.
    virtual TnTreeView* ArvorePorNome(std::string_view nome);
    // Whether the grid control of that name is shown now (a panel the company does not use is not).
    virtual bool GradeVisivel(std::string_view grade) const;
    // A marker drawn in red beside the page's tab while that page is in front ("Baixa Parcial"
    // while the current row is a partial write-off); "" for none now.
    virtual std::string MarcadorPagina(std::string_view pagina) const;
};

// The same questions asked of any data module: nullptr, nullptr and true when it is no source.
KESTRO_APP_API TnClientDataSet* DataSetDoForm(TnDataModule& dm, std::string_view nome);
KESTRO_APP_API TnGerenteDBGrid* GerenteDoForm(TnDataModule& dm, std::string_view grade);
KESTRO_APP_API bool AbaVisivelDoForm(TnDataModule& dm, std::string_view pagina);
KESTRO_APP_API TnTreeView* ArvoreDoForm(TnDataModule& dm, std::string_view nome);
KESTRO_APP_API bool GradeVisivelDoForm(TnDataModule& dm, std::string_view grade);
KESTRO_APP_API std::string MarcadorDoForm(TnDataModule& dm, std::string_view pagina);

} // namespace kestro
